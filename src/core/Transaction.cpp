#include "core/Transaction.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"

namespace tb {
namespace {
dao::Workspace &MainWorkspace()
{
    if (!wsMain || !blnDBOpen) dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
    return *wsMain;
}
} // namespace

Transaction::Transaction(const QString &routine) : Transaction(routine, MainWorkspace()) {}

Transaction::Transaction(const QString &routine, dao::Workspace &workspace) : routine_(routine), ws_(&workspace)
{
    RetryDB(routine_, [this] { ws_->BeginTrans(); });
    active_ = true;
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit()
{
    if (!active_) return;
    // A transaction the engine ended by itself has nothing left to commit: the scope unwinds and
    // raises the error that ended it, once, without a retry.
    if (const std::optional<dao::Error> ended = ws_->EndedTransaction()) {
        Rollback();
        throw dao::Error(ended->Number, ended->Description, routine_);
    }
    RetryDB(routine_, [this] { ws_->CommitTrans(); });
    active_ = false;
    Ended();
}

void Transaction::Rollback()
{
    if (!active_) return;
    active_ = false;
    IgnoreErrors([this] { ws_->Rollback(); });   // a failed rollback leaves nothing more to undo here
    Ended();
}

void Transaction::Ended()
{
    if (ws_ == wsMain) IgnoreErrors([] { ShowDeferredMessages(); });
}

} // namespace tb
