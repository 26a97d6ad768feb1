#pragma once
// Files the program looks for under fixed names ("OnTheWeb.htm", "Program Scanner 5385.pdf") were
// named on a file system that ignores letter case; Linux does not. The lookup takes the exact name
// first and otherwise the one entry of the folder whose name matches without regard to case.
#include <QString>

namespace tb::sys {

// The path of `name` inside `folder`, spelled as the folder holds it; the exact path when nothing
// matches (so a caller's "not found" message names what was looked for).
QString FindFixedName(const QString &folder, const QString &name);
// A path: its last part looked up case-blind in its folder.
QString FindFixedPath(const QString &path);

// The device of serial port COM<port>: `configured` when not empty (the settings file's
// [SerialPorts] COM<n>), else /dev/ttyS<port-1>.
QString ComPortDevice(int port, const QString &configured);

} // namespace tb::sys
