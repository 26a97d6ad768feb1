#pragma once
// Starting an outside program and waiting for it to end while the windows stay responsive.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tb {

// The program and its arguments travel separately, never through a shell, so a path with blanks
// or quotes is passed as it is. Returns the process ID, 0 when it could not be started.
// *exitCode gets the program's exit code (-1 when it did not start or ended abnormally).
int64_t ShellAndWait(const QString &program, const QStringList &arguments, int32_t windowStyle,
                     int *exitCode = nullptr);

} // namespace tb
