/*
 * Passes the status text of long operations on to the main window, and drops it when there is no
 * status bar or no such pane.
 */
#include "winbase/frmStatus.h"

#include "platform/toolbar/StatusBar.h"
#include "winbase/ModMainForms.h"

namespace tb {

frmStatus::frmStatus() : frmStatusBody(QStringLiteral("Status"), DefaultStatusHint()) {}

void frmStatus::SetPaneText(const QString &text)
{
    toolbar::StatusBar *bar = MainStatusBar();
    if (auto *pane = bar ? bar->Panes(QStringLiteral("PERCENT")) : nullptr)
        pane->SetText(text);
}

} // namespace tb

#include "moc_frmStatus.cpp"
