#include "core/ModDBDamagedFile.h"

#include "core/ErrorTrap.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBBackup.h"
#include "core/ModSettings.h"
#include "core/ModDBRecovery.h"
#include "core/SqliteFileHeader.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tb {

QString QuotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool RowidReader::Next(dao::Recordset &out, const std::function<void(const QString &)> &damaged)
{
    while (!done_) {
        try {
            dao::Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT rowid, * FROM ") + table_ +
                                                      QStringLiteral(" WHERE rowid >= ? ORDER BY rowid LIMIT ?"),
                                                  {vb::Variant(from_), vb::Variant(int32_t(batch_))});
            if (rs.EOF()) {
                done_ = true;
                break;
            }
            rs.MoveLast();
            const int64_t last = rs.Fields(0).Value().ToLongLong();
            const int rows = rs.RecordCount();
            rs.MoveFirst();
            // Fewer rows than asked for: the table ends here.
            if (last == std::numeric_limits<int64_t>::max() || rows < batch_) done_ = true;
            else from_ = last + 1;
            batch_ = std::min(kBatch, batch_ * 2);
            out = std::move(rs);
            return true;
        } catch (const std::exception &e) {
            if (batch_ > 1) {
                batch_ = 1;     // find the very row that cannot be read
                continue;
            }
            const int64_t bad = from_;
            int64_t resume = 0;
            const bool more = FindReadable(bad, resume);
            damaged(QStringLiteral("the rows from rowid ") + (bad == std::numeric_limits<int64_t>::min() ? QStringLiteral("the start") : QString::number(bad)) +
                    (more ? QStringLiteral(" up to rowid ") + QString::number(resume - 1) : QStringLiteral(" to the end of the table")) +
                    QStringLiteral(" could not be read - ") + ErrorDescription(e));
            if (!more) done_ = true;
            from_ = resume;
        }
    }
    return false;
}

int RowidReader::Probe(int64_t from)
{
    try {
        dao::Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT rowid FROM ") + table_ +
                                                  QStringLiteral(" WHERE rowid >= ? ORDER BY rowid LIMIT 1"),
                                              {vb::Variant(from)});
        return rs.EOF() ? 0 : 1;
    } catch (const std::exception &) {
        return -1;
    }
}

bool RowidReader::FindReadable(int64_t bad, int64_t &resume)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t lo = bad, good = 0, step = 1;
    for (;;) {
        const int64_t x = lo > kMax - step ? kMax : lo + step;
        const int p = Probe(x);
        if (p == 0) return false;
        if (p == 1) {
            good = x;
            break;
        }
        if (x == kMax) return false;
        lo = x;
        if (step <= kMax / 2) step *= 2;
    }
    while (good - lo > 1) {
        const int64_t mid = lo + (good - lo) / 2;
        if (Probe(mid) == 1) good = mid;
        else lo = mid;
    }
    resume = good;
    return true;
}

int64_t CountRows(dao::Database &db, const QString &table)
{
    try {
        const StatusPaintedWhileRunning painted(db.Handle());   // the ledger holds millions of rows
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + QuotedName(table));
        return rs.Fields(0).Value().ToLongLong();
    } catch (const std::exception &) {
        return -1;
    }
}

namespace {

QString SalvageCopyPath() { return RecoveryFilePath() + QStringLiteral(".source"); }

// A copy of the file cut to whole pages, its header telling the pages it really has: a file cut
// short (a copy that stopped, a full disk) claims more pages than it holds, which the engine
// refuses as damaged before it reads a single table. In the copy the pages that are there can be
// read; a table whose pages are gone fails on its own. The database file itself is never touched.
QString SalvageCopy(const QString &from)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return {};
    namespace hdr = sqlite_header;
    QByteArray head = in.read(hdr::kSize);
    if (head.size() < hdr::kSize || !head.startsWith(hdr::kMagic)) return {};
    const qint64 pageSize = hdr::PageSize(head);
    if (pageSize < 512) return {};
    const qint64 pages = in.size() / pageSize;
    if (pages == 0) return {};     // not one whole page: nothing to read
    hdr::PutU32(head, hdr::kPageCount, uint32_t(pages));
    // The page count counts only while the "valid for" number equals the change counter.
    hdr::PutU32(head, hdr::kValidFor, hdr::U32(head, hdr::kChangeCounter));
    const QString copy = SalvageCopyPath();
    QFile::remove(copy);
    QFile out(copy);
    if (!sys::OpenFile(out, QIODevice::WriteOnly) || out.write(head) != head.size()) return {};
    // The rest a megabyte at a time, up to the last whole page: a damaged shop file can be larger
    // than the memory to spare, and the windows stay painted meanwhile.
    qint64 left = pages * pageSize - head.size();
    while (left > 0) {
        const QByteArray chunk = in.read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) return {};
        left -= chunk.size();
        KeepStatusPainted();
    }
    return copy;
}

} // namespace

void RemoveSalvageCopy() { QFile::remove(SalvageCopyPath()); }

dao::Database OpenForRecovery(const QString &path, const QString &backup)
{
    try {
        return dao::OpenDatabase(path);
    } catch (const dao::Error &e) {
        if (e.Number != dao::errCorrupt) throw;
        const QString copy = SalvageCopy(backup);
        if (copy.isEmpty()) throw;
        LogHistory(QStringLiteral("The database is damaged (") + e.Description +
                   QStringLiteral(") - recovering what can be read from a copy of its backup"));
        return dao::OpenDatabase(copy);
    }
}

QStringList TableNames(dao::Database &db)
{
    QStringList names;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    for (; !rs.EOF(); rs.MoveNext()) names << rs.Fields(0).Value().ToString();
    return names;
}

QString LastWholeBackup(const QString &dbPath, const QString &except)
{
    const QString folder = zModGeneral::EnsureTrailing(strBackupFolder, QStringLiteral("/"));
    const QString prefix = QFileInfo(dbPath).completeBaseName() + QLatin1Char('-');
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo &f : files) {
        if (!f.fileName().startsWith(prefix, Qt::CaseInsensitive) || !IsBackupCopyName(f.fileName())) continue;
        if (!f.fileName().endsWith(QLatin1String(".mdb_backup"), Qt::CaseInsensitive)) continue;
        if (f.absoluteFilePath() == QFileInfo(except).absoluteFilePath()) continue;
        if (IsWholeProgramDatabase(f.absoluteFilePath())) return f.absoluteFilePath();
    }
    return QString();
}

int32_t SourceVersion(dao::Database &db)
{
    try {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DBVersion FROM Ze18Version"));
        return rs.EOF() ? 0 : rs.Fields(0).Value().ToLong();
    } catch (const std::exception &e) {
        LogHistory(QStringLiteral("The version of the database to recover could not be read - ") + ErrorDescription(e));
        return 0;
    }
}

} // namespace tb
