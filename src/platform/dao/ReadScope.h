#pragma once
// A run of reads on one database that should see one state of the file and take SQLite's shared
// lock once instead of once per statement (the lookups of a report line). While the scope lives
// its connection keeps a deferred read transaction: it blocks no writer of another station until
// the first read, and only their commit waits while it is held, so keep a scope short (one line's
// lookups, not a whole report). Scopes nest; inside a Workspace transaction they add nothing, and
// a write or BeginTrans inside one ends the read transaction first and begins it again after.
// The scope's end lets go of the lock, also when an error leaves it.
//
// A scope over many short units of reads (every line of a long report) calls Renew() between two
// units: once it has held the lock for kHoldMs it lets go and begins afresh, so the lock is taken
// once per hold instead of once per unit and a waiting commit waits one hold at most. Each hold
// sees one state; the next may see what others committed in between. Release() ends the scope
// early: an owner that outlives its reads (a report layout kept by its preview) lets go at the
// run's end and on its error path, not only when it is destroyed.
#include "platform/dao/Database.h"
#include <cstdint>
#include <memory>

namespace tb::dao {

class ReadScope {
public:
    // Long enough that taking the lock again is a small part of the reads (a monthly summary line
    // takes ~0.1 ms), short enough that another station's booking, which waits out a held lock,
    // never feels it.
    static constexpr int64_t kHoldMs = 50;

    explicit ReadScope(const Database &db);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

    // Between two units of reads: lets go of the lock and begins again once it has been held for
    // kHoldMs (program clock). Does nothing inside an outer scope or a write transaction.
    void Renew();
    // Ends this scope now; later calls and the destructor do nothing.
    void Release();

private:
    std::shared_ptr<Connection> conn_;
};

// While it lives, the read scopes open on `db` hold no lock: their reads run in autocommit and the
// scopes take it again at its end. For a message box or any other wait on the user inside a scope
// (another station's booking must not wait on a box left open).
class ReadsPaused {
public:
    explicit ReadsPaused(const Database &db);
    ~ReadsPaused();
    ReadsPaused(const ReadsPaused &) = delete;
    ReadsPaused &operator=(const ReadsPaused &) = delete;

private:
    std::shared_ptr<Connection> conn_;
};

} // namespace tb::dao
