#pragma once
// Another workstation on the same database file: a connection of its own, outside the database
// layer, so a test can hold locks, read in a transaction or delete rows behind the layer's back.
#include <QString>
#include <sqlite3.h>

namespace tb::test {

struct OtherProcess {
    sqlite3 *h = nullptr;
    explicit OtherProcess(const QString &path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~OtherProcess() { sqlite3_close_v2(h); }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;
    int Run(const char *sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
};

} // namespace tb::test
