#include "conduit/modConduitStatus.h"
#include "conduit/modConduitLog.h"
#include "core/zModLog.h"

namespace tb {

void ShowWorking(const QString &, const QString &) {}

void ResetStatusWindow() {}

namespace TB_Conduit {
void StatusLog(const QString &message, bool alsoLog)
{
    try {
        if (!alsoLog) return;
        if (message.isEmpty()) LogBlankLine();
        else ConduitLog(message);
    } catch (...) {
        // A status line never stops the sync.
    }
}
} // namespace TB_Conduit

} // namespace tb
