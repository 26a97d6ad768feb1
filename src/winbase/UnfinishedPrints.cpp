/*
 * Logs the warning before asking, so the log has it whatever the answer.
 */
#include "winbase/UnfinishedPrints.h"

#include "core/zModLog.h"
#include "platform/vb/Interaction.h"

namespace tb {

bool RemindOfUnfinishedPrint(const QString &text, const QString &subject)
{
    LogWarning(text);
    // Tested against No rather than Yes, so any other result keeps the reminder.
    if (vb::MsgBox(text + QStringLiteral("\r\n\r\nRemind me of it at the next start?"), vb::vbYesNo | vb::vbExclamation,
                   QStringLiteral("Printing Not Finished")) != vb::vbNo)
        return true;
    LogHistory(QStringLiteral("User chose not to be reminded of ") + subject + QStringLiteral(" again"));
    return false;
}

} // namespace tb
