/*
 * Keeps weak references to the opened connections and a stack of transaction levels, each listing
 * the connections begun in it. OpenDatabase fills the list BeginTrans walks, while CommitTrans and
 * Rollback take the top level, so a database opened later joins no level already open. Connections
 * destroyed meanwhile are skipped.
 */
#include "platform/dao/Workspace.h"
#include "platform/dao/Connection.h"
#include "platform/vb/ErrorText.h"
#include <algorithm>

namespace tb::dao {

Workspace &DefaultWorkspace()
{
    static Workspace ws;
    return ws;
}

Database Workspace::OpenDatabase(const QString &path)
{
    std::shared_ptr<Connection> c = Connection::Get(path, false);
    std::erase_if(databases_, [](const std::weak_ptr<Connection> &w) { return w.expired(); });
    // A connection listed twice would be begun twice for one level.
    const bool known = std::any_of(databases_.begin(), databases_.end(),
                                   [&](const std::weak_ptr<Connection> &w) { return w.lock() == c; });
    if (!known) databases_.push_back(c);
    return Database(c);
}

std::optional<Error> Workspace::EndedTransaction() const
{
    for (const auto &level : levels_)
        for (const auto &w : level)
            if (auto c = w.lock(); c && c->TransactionEnded()) return c->EndedError();
    return std::nullopt;
}

void Workspace::BeginTrans()
{
    std::vector<std::weak_ptr<Connection>> begun;
    for (const auto &w : databases_) {
        auto c = w.lock();
        if (!c) continue;
        try {
            c->Begin();
        } catch (...) {
            // If the third database fails to begin, the first two are rolled back, and their own
            // errors are dropped so the original one reaches the caller.
            for (const auto &b : begun)
                if (auto bc = b.lock()) IgnoreErrors([&] { bc->Rollback(); });
            throw;
        }
        begun.push_back(c);
    }
    // Pushed even when empty, so the matching CommitTrans or Rollback still finds its level.
    levels_.push_back(std::move(begun));
}

void Workspace::CommitTrans()
{
    if (levels_.empty()) throw Error(errNoTransaction, DescriptionOf(errNoTransaction));
    auto &level = levels_.back();
    // A lock conflict at commit leaves the level open so the caller can retry the commit.
    // A connection whose transaction the engine has already dropped leaves the level too, so the
    // workspace never claims a transaction that no longer exists.
    while (!level.empty()) {
        if (auto c = level.front().lock()) {
            // With A and B in the level and B locked, A is committed and erased; B's depth stays
            // 1, so it remains in front and a retry starts there.
            const int before = c->depth();
            try {
                c->Commit();
            } catch (...) {
                if (c->depth() < before) {
                    level.erase(level.begin());
                    if (level.empty()) levels_.pop_back();
                }
                throw;
            }
        }
        level.erase(level.begin());
    }
    levels_.pop_back();
}

void Workspace::Rollback()
{
    if (levels_.empty()) throw Error(errNoTransaction, DescriptionOf(errNoTransaction));
    std::vector<std::weak_ptr<Connection>> level = std::move(levels_.back());
    // Popped before the rollbacks run, so the level is closed even when one fails; the rest are
    // still tried.
    levels_.pop_back();
    std::exception_ptr first;
    for (const auto &w : level) {
        auto c = w.lock();
        if (!c || c->depth() == 0) continue;
        try { c->Rollback(); } catch (...) { if (!first) first = std::current_exception(); }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace tb::dao
