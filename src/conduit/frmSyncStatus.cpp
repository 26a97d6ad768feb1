/*
 * Gives the shared status window body the sync's caption and hint, and lets an error colour it and
 * record that.
 */
#include "conduit/frmSyncStatus.h"

#include <QColor>

namespace tb::TB_Conduit {

frmSyncStatus::frmSyncStatus()
    : frmStatusBody(QStringLiteral("Sync Status"), QStringLiteral("Please wait for this window to disappear before continuing your work."))
{
}

void frmSyncStatus::MarkError()
{
    EnsureLoaded();
    SetBackColor(QColor(255, 0, 0));
    marked_ = true;
}

} // namespace tb::TB_Conduit

#include "moc_frmSyncStatus.cpp"
