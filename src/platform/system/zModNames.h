#pragma once
// The computer name and the name of the user running the program, from the OS.
#include <QString>

namespace tb {

QString GetLocalComputerName();
QString GetWindowsUserName();

} // namespace tb
