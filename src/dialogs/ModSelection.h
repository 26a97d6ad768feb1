#pragma once
// The modal picker for one kind of record in one call: ID in and out (left as it was when the
// user leaves with Exit), Cancelled out, AllowAll shows Select All. They report nothing.
#include <QString>

namespace tb {

void SelectUseLocation(QString &ID, bool &Cancelled, bool AllowAll);
void SelectProduct(QString &ID, bool &Cancelled, bool AllowAll);
void SelectVendor(QString &ID, bool &Cancelled, bool AllowAll);

} // namespace tb
