#pragma once
// Reading a database file that may be damaged, for the recovery: its tables from the schema alone,
// their rows in rowid order around damaged pages, a salvage copy of a file cut short, and the
// yardsticks (the file's own row counts, else the last whole backup's) the recovered rows are
// weighed against. Nothing here ever writes the file it reads.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>

namespace tb {

// A table or column name (from the template, never from the file read), quoted for SQL text.
QString QuotedName(const QString &name);

// The rows of one table of a database that may be damaged, in rowid order. A batch the engine
// cannot read is read again row by row; where a row cannot be reached the reader steps over the
// damage: it probes ever further ahead for a rowid it can read from, then back towards the damage,
// so that only the rows on pages that are really gone are lost, never the rest of the table.
class RowidReader {
public:
    // `table` is quoted already (QuotedName).
    RowidReader(dao::Database &db, const QString &table) : db_(db), table_(table) {}
    // The next rows into `out`; false when the table is done. Damaged stretches stepped over are
    // reported.
    bool Next(dao::Recordset &out, const std::function<void(const QString &)> &damaged);

private:
    static constexpr int kBatch = 512;

    // 1: a row at or after `from` can be read; 0: the table has none; -1: the engine cannot reach it.
    int Probe(int64_t from);
    // The smallest rowid after `bad` from which the table reads again; false when nothing after it does.
    bool FindReadable(int64_t bad, int64_t &resume);

    dao::Database &db_;
    QString table_;
    int64_t from_ = std::numeric_limits<int64_t>::min();
    int batch_ = kBatch;
    bool done_ = false;
};

// The rows of `table` in `db`, or -1 when they cannot be counted (a damaged table).
int64_t CountRows(dao::Database &db, const QString &table);
// The database to recover, opened as itself, or, when the engine calls it damaged, through a
// salvage copy of its backup (removed by RemoveSalvageCopy).
dao::Database OpenForRecovery(const QString &path, const QString &backup);
void RemoveSalvageCopy();
// The tables of the database to recover, read from the schema alone: the table list also counts
// each table's rows, which a damaged table fails, and one damaged table must not keep the others
// from being recovered.
QStringList TableNames(dao::Database &db);
// The newest whole backup of the database in the backup folder other than `except` (the recovery's
// own copy of the damaged file); empty when there is none.
QString LastWholeBackup(const QString &dbPath, const QString &except);
// The version row of a database opened for recovery; 0 when it cannot be read.
int32_t SourceVersion(dao::Database &db);

} // namespace tb
