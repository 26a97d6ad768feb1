#pragma once
// The conduit's status window "Sync Status". The window itself comes with the conduit's status
// window work; until then the window routines do nothing, and StatusLog writes only its log line.
#include <QString>

namespace tb {

// Sets the two status lines ("-" keeps a line, empty shows its default) and shows the window.
void ShowWorking(const QString &first, const QString &second);
// Hides, empties and collapses the window and resets its progress bar.
void ResetStatusWindow();

namespace TB_Conduit {
// A line in the window's status log; with alsoLog also a conduit log line (ConduitLog), or a
// blank main-log line for an empty message.
void StatusLog(const QString &message, bool alsoLog);
} // namespace TB_Conduit

} // namespace tb
