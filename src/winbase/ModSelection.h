#pragma once
// The modal picker for one kind of record in one call, from any window library: ID in and out
// (left as it was when the user leaves with Exit), Cancelled out, AllowAll shows Select All. They
// report nothing; without a registered picker nothing changes.
#include <QString>

namespace tb {

void SelectUseLocation(QString &ID, bool &Cancelled, bool AllowAll);
void SelectProduct(QString &ID, bool &Cancelled, bool AllowAll);
void SelectVendor(QString &ID, bool &Cancelled, bool AllowAll);

} // namespace tb
