#pragma once
// A run of reads on one database that should see one state of the file and take SQLite's shared
// lock once instead of once per statement (the lookups of a report line). While the scope lives
// its connection keeps a deferred read transaction: it blocks no writer of another station until
// the first read, and only their commit waits while it is held, so keep a scope short (one line's
// lookups, not a whole report). Scopes nest; inside a Workspace transaction they add nothing, and
// a write or BeginTrans inside one ends the read transaction first and begins it again after.
// The scope's end lets go of the lock, also when an error leaves it.
#include "platform/dao/Database.h"
#include <memory>

namespace tb::dao {

class ReadScope {
public:
    explicit ReadScope(const Database &db);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    std::shared_ptr<Connection> conn_;
};

} // namespace tb::dao
