#include "core/Transaction.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModLog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tb {
namespace {
// The lines waiting for their commit, each with the transaction level it now belongs to.
struct HeldLine {
    int level;
    QString message;
};
std::vector<HeldLine> &HeldLines()
{
    static std::vector<HeldLine> held;
    return held;
}

// After a commit or rollback on wsMain: what the scope left to `level` takes over, or drops.
void SettleHeldLines(bool committed, int level)
{
    std::vector<HeldLine> &held = HeldLines();
    if (committed) {
        for (HeldLine &h : held) h.level = std::min(h.level, level);
    } else {
        std::erase_if(held, [&](const HeldLine &h) { return h.level > level; });
    }
    if (level > 0 || held.empty()) return;
    std::vector<HeldLine> stored;
    stored.swap(held);
    for (const HeldLine &h : stored) IgnoreErrors([&] { LogHistory(h.message); });
}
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
    if (ws_ == wsMain) SettleHeldLines(true, ws_->TransactionLevel());
    Ended();
}

void Transaction::Rollback()
{
    if (!active_) return;
    active_ = false;
    IgnoreErrors([this] { ws_->Rollback(); });   // a failed rollback leaves nothing more to undo here
    if (ws_ == wsMain) SettleHeldLines(false, ws_->TransactionLevel());
    Ended();
}

void LogHistoryOnCommit(const QString &message)
{
    if (!wsMain || !wsMain->InTransaction()) {
        LogHistory(message);
        return;
    }
    HeldLines().push_back({wsMain->TransactionLevel(), message});
}

void Transaction::Ended()
{
    if (ws_ == wsMain) IgnoreErrors([] { ShowDeferredMessages(); });
}

} // namespace tb
