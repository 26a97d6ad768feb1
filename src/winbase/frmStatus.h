#pragma once
// The desktop program's status window of long operations, driven by zModStatus through
// StatusSink: the shared window body, captioned "Status", whose status-bar text goes to the main
// window's PERCENT pane. It is never destroyed while the program runs: its close box hides it.
#include "status_window/frmStatusBody.h"

namespace tb {

class frmStatus : public frmStatusBody {
    Q_OBJECT
public:
    frmStatus();
    void SetPaneText(const QString &text) override;
};

} // namespace tb
