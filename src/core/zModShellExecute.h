#pragma once
// Opening a document with the program the desktop associates with its type.
#include <QString>
#include <cstdint>

namespace tb {

// Window styles of the callers: 1 normal, 3 maximised. The desktop decides how the program shows.
void OpenWithAssociation(const QString &path, int32_t windowStyle);

} // namespace tb
