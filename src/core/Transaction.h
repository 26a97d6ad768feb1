#pragma once
// The one transaction scope of the program. Begin and commit go through the retry rule under the
// routine's name; a scope left without Commit rolls back, ignoring errors of the rollback itself.
// Scopes nest: inside an open transaction a scope is a savepoint of it. When the outermost scope on
// wsMain ends, the error boxes that waited for it are shown (ErrorTrap.h).
#include "platform/dao/Workspace.h"
#include <QString>

namespace tb {

class Transaction {
public:
    // On wsMain; raises dao::Error 3420 when the database is not open.
    explicit Transaction(const QString &routine);
    // On another workspace (the update's own copy of a database).
    Transaction(const QString &routine, dao::Workspace &workspace);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void Commit();
    void Rollback();
    bool Active() const { return active_; }

private:
    void Ended();
    QString routine_;
    dao::Workspace *ws_ = nullptr;
    bool active_ = false;
};

// A history line that reports a stored change ("User has closed Repair Order ..."): the log never
// claims a change that was rolled back. Outside a transaction on wsMain it is written at once;
// inside one it waits for the outermost commit, and a rollback of the scope it was logged in (or
// of any scope around it) drops it. So a caller's transaction around a routine that commits its
// own scope decides, and a kill before that commit leaves neither the change nor its line.
void LogHistoryOnCommit(const QString &message);

} // namespace tb
