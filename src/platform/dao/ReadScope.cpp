#include "platform/dao/ReadScope.h"
#include "platform/dao/Connection.h"
#include "platform/system/Clock.h"
#include <sqlite3.h>

namespace tb::dao {

ReadScope::ReadScope(const Database &db) : conn_(db.SharedConnection())
{
    if (conn_) conn_->BeginRead();
}

ReadScope::~ReadScope() { Release(); }

void ReadScope::Renew()
{
    if (conn_) conn_->RenewRead(kHoldMs);
}

void ReadScope::Release()
{
    if (const std::shared_ptr<Connection> c = std::move(conn_)) c->EndRead();
}

ReadsPaused::ReadsPaused(const Database &db) : conn_(db.SharedConnection())
{
    if (conn_) conn_->PauseReads();
}

ReadsPaused::~ReadsPaused()
{
    if (conn_) conn_->EndReadPause();
}

void Connection::BeginRead()
{
    ++readDepth_;
    ResumeRead();
}

void Connection::EndRead()
{
    if (readDepth_ == 0) return;
    if (--readDepth_ == 0) SuspendRead();
}

void Connection::RenewRead(int64_t maxHoldMs)
{
    if (readDepth_ != 1 || !readOpen_ || depth_ != 0) return;
    if (sys::CurrentClock().MonotonicMs() - readSince_ < maxHoldMs) return;
    SuspendRead();
    ResumeRead();
}

// Ends the read transaction of the scopes (it wrote nothing, so its COMMIT only lets go of the
// shared lock). A COMMIT that fails leaves it to ROLLBACK, so no transaction stays open.
void Connection::SuspendRead()
{
    if (!readOpen_) return;
    readOpen_ = false;
    if (depth_ != 0 || sqlite3_get_autocommit(db_)) return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Begins the read transaction again while scopes are open outside any write transaction. A
// deferred BEGIN takes no lock (the first read does); should it fail, the reads simply run in
// autocommit as they would without a scope.
void Connection::ResumeRead()
{
    if (readDepth_ == 0 || readOpen_ || readPaused_ != 0 || depth_ != 0 || !sqlite3_get_autocommit(db_)) return;
    readOpen_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (readOpen_) readSince_ = sys::CurrentClock().MonotonicMs();
}

} // namespace tb::dao
