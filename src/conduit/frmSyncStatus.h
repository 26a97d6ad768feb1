#pragma once
// TB_Conduit's status window "Sync Status": the shared status window body with the conduit's
// caption and default hint. One instance for the run, created on first use; an error of the sync
// turns it red for the rest of the run.
#include "status_window/frmStatusBody.h"

namespace tb::TB_Conduit {

class frmSyncStatus : public frmStatusBody {
    Q_OBJECT
public:
    frmSyncStatus();
    // Pure red (colour value 255); nothing sets it back.
    void MarkError();
    bool Marked() const { return marked_; }

private:
    bool marked_ = false;
};

} // namespace tb::TB_Conduit
