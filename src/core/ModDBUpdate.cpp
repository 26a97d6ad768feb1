#include "core/ModDBUpdate.h"

#include "core/ModDB.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMakeDatabase.h"
#include "core/Transaction.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "core/ErrorTrap.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>

namespace tb {

int32_t lngDBVersion = 0;
int32_t lngEmptyDBVersion = 0;

namespace {

// The schema versions the update knows. An update copies every row into a fresh template, so a
// step needs code of its own only where rows change shape on the way.
// Below 500: the vendor named in Vendor, pack sizes of 0 or less and purchase-order lines holding
// one Qty are converted (CopyTable).
constexpr int32_t kVersionVendorSplit = 500;
// 501: the number columns' type checks test null apart (no write builds a temporary table for a
// three-value IN list), and the table of handheld records already stored (Ze18HandheldUpload)
// is new; rows copy unchanged.
constexpr int32_t kVersionTypeChecks = 501;
// 502: the conduit's upload marks keep a digest of the record's bytes (Ze18HandheldUpload's
// RecordDigest); marks copied from an older database have none and still pass over their record.
constexpr int32_t kVersionUploadDigest = 502;
static_assert(kVersionUploadDigest > kVersionTypeChecks && schema::kDBVersion >= kVersionUploadDigest,
              "the template lags behind the update's last step");

QHash<QString, QString> g_fieldList;   // lower-case name -> the target's spelling
QSet<QString> g_skippedColumns;         // "table|column", reported once per run

// Set when an update could not start because another workstation has the database open, or
// (with the text) because a file or folder it must change is read-only.
bool g_updateRefusedInUse = false;
QString g_readOnlyText;

// The database file is this program's alone from before the recovery's backup until the recovery
// file has replaced it: rows another workstation booked meanwhile would be lost with the old file.
bool TakeDatabaseForRecovery(DBUseLock &lock, const QString &path)
{
    // The recovery file is made beside the program and renamed over the database: a read-only
    // file or folder on that way is what stands in the way, not another workstation.
    QString readOnly = ReadOnlyText(path);
    if (readOnly.isEmpty()) readOnly = ReadOnlyFolderText(QFileInfo(RecoveryFilePath()).absolutePath());
    if (!readOnly.isEmpty()) {
        g_readOnlyText = readOnly;
        LogError(QStringLiteral("Unable to recover database - ") + readOnly);
        return false;
    }
    if (lock.AcquireExclusive(path)) return true;
    LogError(QStringLiteral("Unable to recover database - ") + FileInUseText(path) +
             QStringLiteral("  Close ") + strProgramName + QStringLiteral(" on every other workstation and try again."));
    return false;
}

// Puts the complete recovery file in place of the database in one rename, once it is on disk.
bool ReplaceWithRecovery(const QString &recovery, const QString &dbPath)
{
    MarkWorkFileComplete(recovery);
    QString why;
    if (!ReplaceFileDurably(recovery, dbPath, &why)) {
        LogError(QStringLiteral("Unable to replace ") + dbPath + QStringLiteral(" - ") + why);
        return false;
    }
    ClearWorkFileMark(dbPath);
    return true;
}

// A table or column name from the template, quoted for SQL text.
QString Ident(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The progress bar is only a display: its failures never count as lost data.
template <class F> void QuietProgress(F &&f)
{
    IgnoreErrors(f);
}

int32_t WholeNumber(const vb::Variant &v)
{
    if (v.IsNull() || v.IsEmpty()) return 0;
    return v.ToLong();
}

// Reads the version row of `db`; when `repair` is set a missing or non-positive row becomes 1.
int32_t ReadVersionRow(dao::Database &db, bool repair, bool &hadRow)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Version"));
    hadRow = !rs.EOF();
    if (!hadRow) {
        if (!repair) return 0;
        rs.AddNew();
        rs(QStringLiteral("DBVersion")) = int32_t(1);
        rs(QStringLiteral("DateUpdated")) = sys::Now();
        rs.Update();
        return 1;
    }
    int32_t version = WholeNumber(rs(QStringLiteral("DBVersion")).Value());
    if (version < 1 && repair) {
        rs.Edit();
        rs(QStringLiteral("DBVersion")) = int32_t(1);
        rs(QStringLiteral("DateUpdated")) = sys::Now();
        rs.Update();
        version = 1;
    }
    return version;
}

// The recovery's error lines: the same text twice in a row is logged once.
class RecoveryLog {
public:
    QString table, field;
    void Error(const std::exception &e)
    {
        const QString text = QStringLiteral("Error recovering database - Table: ") + table + QStringLiteral(", Field: ") +
                             field + QStringLiteral(" - ") + ErrorDescription(e);
        if (text == last_) return;
        last_ = text;
        LogError(text);
    }
private:
    QString last_;
};

bool IsLookupOrVersionTable(const QString &table)
{
    const QString u = table.toUpper();
    return u.startsWith(QStringLiteral("MSYS")) || u == QStringLiteral("ZE18VERSION") ||
           u == QStringLiteral("ZE18POSTATUS") || u == QStringLiteral("ZE18ROSTATUS") ||
           u == QStringLiteral("ZE18PRODUCTSTATUS") || u == QStringLiteral("ZE18ADJUSTMENTTYPE");
}

// The rows of one table of a database that may be damaged, in rowid order. A batch the engine
// cannot read is read again row by row; where a row cannot be reached the reader steps over the
// damage: it probes ever further ahead for a rowid it can read from, then back towards the damage,
// so that only the rows on pages that are really gone are lost, never the rest of the table.
class RowidReader {
public:
    RowidReader(dao::Database &db, const QString &table) : db_(db), table_(table) {}
    // The next rows into `rs`; false when the table is done. Damaged stretches stepped over are
    // reported.
    bool Next(dao::Recordset &out, const std::function<void(const QString &)> &damaged)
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

private:
    static constexpr int kBatch = 512;

    // 1: a row at or after `from` can be read; 0: the table has none; -1: the engine cannot reach it.
    int Probe(int64_t from)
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

    // The smallest rowid after `bad` from which the table reads again; false when nothing after it does.
    bool FindReadable(int64_t bad, int64_t &resume)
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

    dao::Database &db_;
    QString table_;
    int64_t from_ = std::numeric_limits<int64_t>::min();
    int batch_ = kBatch;
    bool done_ = false;
};

// The rows of `table` in `db`, or -1 when they cannot be counted (a damaged table).
int64_t CountRows(dao::Database &db, const QString &table)
{
    try {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + Ident(table));
        return rs.Fields(0).Value().ToLongLong();
    } catch (const std::exception &) {
        return -1;
    }
}

// Copies every row of one table of `src` that can be read into the same table of `dst`; the rows
// copied, or -1 for a table that is not copied. `expected` (or -1) only sizes the progress bar.
int64_t CopyTable(dao::Database &src, dao::Database &dst, dao::Workspace &dstWs, const QString &table, RecoveryLog &log,
                  int64_t expected)
{
    if (IsLookupOrVersionTable(table)) {
        LogHistory(QStringLiteral("Table ") + table + QStringLiteral(" recovery skipped - not needed"));
        return -1;
    }
    zModStatus::StatusLog(QStringLiteral("Recovering data from ") + table, true);
    // Names in SQL text come from the template, never from the file being recovered.
    const QString target = dst.TableDefs()(table.trimmed()).Name;
    // The columns from the schema alone; the rows come in rowid order, around damaged pages.
    dao::Recordset shape = src.OpenRecordset(QStringLiteral("SELECT * FROM ") + Ident(target) + QStringLiteral(" WHERE 0"));
    RowidReader reader(src, Ident(target));
    auto damaged = [&](const QString &what) {
        LogError(QStringLiteral("Error recovering database - Table: ") + table + QStringLiteral(" - ") + what);
    };
    dao::Recordset in;
    if (!reader.Next(in, damaged)) {
        zModStatus::StatusLog(QStringLiteral("   0 rows in source table"), true);
        return 0;
    }
    // One transaction per table: fast, and a failure part-way leaves the template's rows of it.
    Transaction undo(QStringLiteral("CopyTable"), dstWs);
    dst.Execute(QStringLiteral("DELETE FROM ") + Ident(target));
    BuildFieldList(dst, target);
    dao::Recordset out = dst.OpenRecordset(QStringLiteral("SELECT * FROM ") + Ident(target) + QStringLiteral(" WHERE 0"));

    QuietProgress([&] { SetStatusProgressRange(0, static_cast<double>(std::max<int64_t>(expected, 1))); });

    const bool old = lngDBVersion < kVersionVendorSplit;
    const QString u = target.toUpper();
    const bool isProduct = old && u == QStringLiteral("ZE18PRODUCT");
    const bool isPOHeader = old && u == QStringLiteral("ZE18POHEADER");
    const bool isPODetail = old && u == QStringLiteral("ZE18PODETAIL");

    // Per source column: the target column it lands in, or empty (reported once per run).
    struct Map { QString source, target; };
    std::vector<Map> columns;
    for (int c = 0; c < shape.FieldCount(); ++c) {
        const QString name = shape.Fields(c).Name();
        QString to = FieldListName(name);
        if (to.isEmpty()) {
            const bool converted = (isProduct && (name.compare(QStringLiteral("Vendor"), Qt::CaseInsensitive) == 0)) ||
                                   (isPODetail && name.compare(QStringLiteral("Qty"), Qt::CaseInsensitive) == 0);
            const QString key = target.toLower() + QLatin1Char('|') + name.toLower();
            if (!converted && !g_skippedColumns.contains(key)) {
                g_skippedColumns.insert(key);
                LogHistory(QStringLiteral("Field ") + name + QStringLiteral(" in table ") + table +
                           QStringLiteral(" recovery skipped - field does not exist in the target database"));
            }
        }
        columns.push_back({name, to});
    }

    int64_t saved = 0, handled = 0;
    auto assign = [&](const QString &column, const vb::Variant &value) {
        const QString to = FieldListName(column);
        if (!to.isEmpty()) out(to) = value;
    };
    for (;;) {
        log.field.clear();
        try {
            out.AddNew();
            if (isPOHeader) assign(QStringLiteral("VendorID"), QStringLiteral("PRIMARY"));
            for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
                const Map &m = columns[static_cast<size_t>(c)];
                log.field = m.source;
                try {
                    const vb::Variant value = in.Fields(c + 1).Value();    // field 0 is the rowid
                    if (isProduct && m.source.compare(QStringLiteral("Vendor"), Qt::CaseInsensitive) == 0) {
                        assign(QStringLiteral("Manufacturer"), value);
                        assign(QStringLiteral("VendorID"), QStringLiteral("PRIMARY"));
                    } else if (isProduct && m.source.compare(QStringLiteral("ReorderQty"), Qt::CaseInsensitive) == 0) {
                        const bool notPositive = value.IsNull() || value.IsEmpty() || value.ToDouble() <= 0;
                        assign(QStringLiteral("ReorderQty"), notPositive ? vb::Variant(1.0f) : value);
                    } else if (isPODetail && m.source.compare(QStringLiteral("Qty"), Qt::CaseInsensitive) == 0) {
                        assign(QStringLiteral("QtyOrdered"), value);
                        const vb::Variant status = GetDBFieldSource(src, QStringLiteral("Ze18POHeader"),
                                                                    QStringLiteral("POID = ?"), QStringLiteral("Status"),
                                                                    {in(QStringLiteral("POID")).Value()});
                        const bool pending = status.IsEmpty() || status.IsNull() || status.ToDouble() == 0;
                        assign(pending ? QStringLiteral("QtyBackOrder") : QStringLiteral("QtyReceived"), value);
                    } else if (!m.target.isEmpty()) {
                        out(m.target) = value;
                    }
                } catch (const std::exception &e) {
                    log.Error(e);     // this column of the row is lost
                }
            }
            log.field.clear();
            out.Update();
            ++saved;
        } catch (const std::exception &e) {
            log.Error(e);             // the row is lost
            IgnoreErrors([&] { out.CancelUpdate(); });
        }
        ++handled;
        QuietProgress([&] { SetStatusProgress(static_cast<double>(std::min(handled, std::max<int64_t>(expected, 1)))); });
        LetEventsRun();
        in.MoveNext();
        if (in.EOF() && !reader.Next(in, damaged)) break;
    }
    undo.Commit();
    ClearFieldList();
    zModStatus::StatusLog(QStringLiteral("   ") + QString::number(saved) + QStringLiteral(" rows recovered"), true);
    return saved;
}

} // namespace

QString RecoveryFilePath()
{
    return zModGeneral::EnsureTrailing(strAppPath, QStringLiteral("/")) + QStringLiteral("Recover.mdb");
}

int32_t GetDBVersion(int32_t *failure)
{
    if (failure) *failure = 0;
    try {
        if (!blnDBOpen && !OpenDB(false)) return 0;
        return RetryDB(QStringLiteral("GetDBVersion"), [] {
            bool hadRow = false;
            return ReadVersionRow(dbMain, true, hadRow);
        });
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to get database version - ") + ErrorDescription(e));
        if (failure) {
            if (auto *d = dynamic_cast<const dao::Error *>(&e)) *failure = d->Number;
            else if (auto *v = dynamic_cast<const vb::Error *>(&e)) *failure = v->Number;
            else *failure = -1;
        }
        return 0;
    }
}

int32_t GetEmptyDBVersion()
{
    const QString t = EmptyTemplatePath();
    try {
        if (!FileExists(t)) {
            LogError(QStringLiteral("The empty database does not exist - ") + t);
            return 0;
        }
        bool hadRow = false;
        const int32_t version = RetryDB(QStringLiteral("GetEmptyDBVersion"), [&] {
            dao::Database db = dao::OpenDatabase(t);
            const int32_t v = ReadVersionRow(db, false, hadRow);
            db.Close();
            return v;
        });
        if (!hadRow) {
            LogError(QStringLiteral("The empty database does not contain a row in the Ze18Version table - ") + t);
            return 0;
        }
        if (version <= 0) {
            LogError(QStringLiteral("The empty database contains a version of 0 - ") + t);
            return 0;
        }
        return version;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unable to get empty database version - ") + ErrorDescription(e));
        return 0;
    }
}

vb::Variant GetDBFieldSource(dao::Database &db, const QString &table, const QString &condition, const QString &field,
                             const dao::Params &params)
{
    if (table.trimmed().isEmpty()) {
        LogError(QStringLiteral("Blank table name passed to GetDBFieldSource"));
        return {};
    }
    if (field.trimmed().isEmpty()) {
        LogError(QStringLiteral("Blank field name passed to GetDBFieldSource"));
        return {};
    }
    try {
        return RetryDB(QStringLiteral("GetDBFieldSource"), [&]() -> vb::Variant {
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + Ident(field) + QStringLiteral(" FROM ") +
                                                     Ident(table) + QStringLiteral(" WHERE ") + condition,
                                                 params);
            if (rs.EOF()) return {};
            return rs.Fields(0).Value();
        });
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Database error - unable to reterive field data from source database.  Table = ") + table +
                 QStringLiteral(", field = ") + field + QStringLiteral(".  ") + ErrorDescription(e));
        return {};
    }
}

bool TableExists(const dao::Database &db, const QString &table)
{
    try {
        return db.TableDefs().Contains(table.trimmed());
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error checking for table existance in database - Table: ") + table + QStringLiteral(" - ") +
                 ErrorDescription(e));
        return false;
    }
}

void BuildFieldList(const dao::Database &db, const QString &table)
{
    g_fieldList.clear();
    try {
        const dao::TableDefs tables = db.TableDefs();
        for (const dao::FieldDef &f : tables(table.trimmed()).Fields)
            g_fieldList.insert(f.Name.toLower(), f.Name);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Error building fields list for table - Table: ") + table + QStringLiteral(" - ") +
                 ErrorDescription(e));
    }
}

// Without regard to case: the engine matches names that way, so an old file's "reorderqty" is the
// template's "ReorderQty".
bool FieldInList(const QString &field) { return g_fieldList.contains(field.toLower()); }

QString FieldListName(const QString &field) { return g_fieldList.value(field.toLower()); }

void ClearFieldList() { g_fieldList.clear(); }

namespace {

// A copy of the file cut to whole pages, its header telling the pages it really has: a file cut
// short (a copy that stopped, a full disk) claims more pages than it holds, which the engine
// refuses as damaged before it reads a single table. In the copy the pages that are there can be
// read; a table whose pages are gone fails on its own. The database file itself is never touched.
QString SalvageCopy(const QString &from)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = in.readAll();
    if (bytes.size() < 100 || !bytes.startsWith("SQLite format 3")) return {};
    const auto *h = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int pageSize = (h[16] << 8 | h[17]) == 1 ? 65536 : (h[16] << 8 | h[17]);
    if (pageSize < 512) return {};
    const qsizetype pages = bytes.size() / pageSize;
    bytes.truncate(pages * pageSize);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (24 - 8 * i));
    };
    put32(28, uint32_t(pages));
    // The page count counts only while the "valid for" number equals the change counter.
    for (int i = 0; i < 4; ++i) bytes[92 + i] = bytes[24 + i];
    const QString copy = RecoveryFilePath() + QStringLiteral(".source");
    QFile::remove(copy);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    return copy;
}

// The database to recover, opened as itself, or, when the engine calls it damaged, through a
// salvage copy of its backup.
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

// The tables of the database to recover, in the order the table list gives them, read from the
// schema alone: the table list also counts each table's rows, which a damaged table fails, and
// one damaged table must not keep the others from being recovered.
QStringList TableNames(dao::Database &db)
{
    QStringList names;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    for (; !rs.EOF(); rs.MoveNext()) names << rs.Fields(0).Value().ToString();
    return names;
}

// The newest whole backup of the database in the backup folder other than `except` (the recovery's
// own copy of the damaged file); empty when there is none.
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

// The version row of a database opened for recovery; 0 when it cannot be read.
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

std::vector<RecoveredTable> g_lastCounts;

} // namespace

const std::vector<RecoveredTable> &LastRecoveryCounts() { return g_lastCounts; }

int32_t RunRecovery(const QString &sourcePath, QString &recoveryPath, QString &backupPath)
{
    // Its own errors, whatever the status bar's count does meanwhile (a clear, the view's cap).
    const int64_t startErrors = ErrorsLogged();
    g_lastCounts.clear();
    RecoveryLog log;
    IgnoreErrors([] { ShowStatus(QStringLiteral("Performing database recovery"), QString(), QString()); });
    LogHistory(QStringLiteral("Starting database recovery"));
    g_skippedColumns.clear();
    recoveryPath = RecoveryFilePath();

    dao::Database src, dst;
    dao::Workspace dstWs;
    try {
        QString backup;
        // The file's bytes, not a copy through the engine: a damaged file is what recovery is for.
        if (!BackupDBForRecovery(sourcePath, backup)) {
            LogError(QStringLiteral("Unable to recover database - backup of database file failed - ") + sourcePath +
                     QStringLiteral(" to ") + backup);
        } else {
            backupPath = backup;
            src = OpenForRecovery(sourcePath, backup);
            const QStringList sourceTables = TableNames(src);
            if (!sourceTables.contains(QStringLiteral("Ze18Version"), Qt::CaseInsensitive)) {
                // Another program's file: nothing of it belongs in a database of this program.
                LogError(QStringLiteral("Unable to recover database - ") + sourcePath + QStringLiteral(" is not a ") +
                         ProductName() + QStringLiteral(" database (it has no version table)"));
                recoveryPath.clear();
            } else if (!MakeDatabase(recoveryPath)) {
                LogError(QStringLiteral("Unable to recover database - Copy of empty database failed - ") + recoveryPath);
                recoveryPath.clear();
            } else {
                // A database that could not be opened (a damaged one) left its version unknown: its
                // own version row decides the old-layout conversions, and an unreadable one counts
                // as current, never as a version that would have its columns converted.
                if (lngDBVersion <= 0) {
                    const int32_t own = SourceVersion(src);
                    lngDBVersion = own > 0 ? own : GetEmptyDBVersion();
                }
                dst = dstWs.OpenDatabase(recoveryPath);
                // What the damaged file claims for a table it can still count, else what the last
                // whole backup holds: the yardstick the user weighs the recovered rows against.
                dao::Database last;
                bool lastOpened = false, haveLast = false;
                auto claimed = [&](const QString &table, RecoveredTable &row) {
                    row.claimed = CountRows(src, table);
                    row.claimedFrom = QStringLiteral("the damaged file");
                    if (row.claimed >= 0) return;
                    if (!lastOpened) {
                        lastOpened = true;
                        const QString path = LastWholeBackup(sourcePath, backupPath);
                        if (!path.isEmpty()) IgnoreErrors([&] {
                            last = dao::OpenDatabase(path);
                            haveLast = true;
                        });
                    }
                    row.claimed = haveLast ? CountRows(last, table) : -1;
                    row.claimedFrom = row.claimed >= 0 ? QStringLiteral("the last backup") : QString();
                };
                for (const QString &name : sourceTables) {
                    log.table = name;
                    log.field.clear();
                    try {
                        LogExtended(QStringLiteral("Looking at recovering ") + name);
                        if (!TableExists(dst, name))
                            LogHistory(QStringLiteral("Table ") + name +
                                       QStringLiteral(" recovery skipped - table does not exist in the target database"));
                        else
                        {
                            RecoveredTable row;
                            row.table = dst.TableDefs()(name.trimmed()).Name;
                            if (!IsLookupOrVersionTable(row.table)) claimed(row.table, row);
                            const int64_t copied = CopyTable(src, dst, dstWs, name, log, row.claimed);
                            if (copied >= 0) {
                                row.recovered = copied;
                                g_lastCounts.push_back(row);
                            }
                        }
                    } catch (const std::exception &e) {
                        log.Error(e);
                    }
                    ClearFieldList();
                }
                log.table.clear();
            }
        }
    } catch (const std::exception &e) {
        log.Error(e);
    }
    IgnoreErrors([&] {
        dst.Close();
        src.Close();
    });
    g_skippedColumns.clear();
    QFile::remove(RecoveryFilePath() + QStringLiteral(".source"));
    return int32_t(std::min<int64_t>(ErrorsLogged() - startErrors, std::numeric_limits<int32_t>::max()));
}

int32_t UpdateDatabaseViaRecovery(QString &backupPath)
{
    QString step;
    int32_t r = 0;
    DBUseLock exclusive;
    g_updateRefusedInUse = false;
    g_readOnlyText.clear();
    try {
        step = QStringLiteral("Closing Database");
        CloseDB();
        if (!TakeDatabaseForRecovery(exclusive, strDBFile)) {
            g_updateRefusedInUse = true;
            return 1;
        }
        step = QStringLiteral("Recovery");
        QString recovery;
        r = RunRecovery(strDBFile, recovery, backupPath);
        step = QStringLiteral("Post Recovery");
        if (recovery.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - recovery file name is blank.");
            LogError(msg);
            ++r;
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
        } else if (backupPath.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - backup file name is blank.");
            LogError(msg);
            ++r;
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
        } else if (r > 0) {
            // Rows or columns were lost on the way: the old database stays in use and the recovery
            // file stays beside the program for a look at what went wrong.
            MarkWorkFileKept(recovery);
            LogError(QStringLiteral("The database was not replaced because the recovery had ") + QString::number(r) +
                     QStringLiteral(" errors - the recovery file ") + recovery + QStringLiteral(" was kept for inspection"));
        } else {
            CloseDB();
            step = QStringLiteral("Deleting and renaming recovery file");
            if (ReplaceWithRecovery(recovery, strDBFile)) {
                LogHistory(QStringLiteral("Your database has been updated from version ") + QString::number(lngDBVersion) +
                           QStringLiteral(" - please check the log for any recovery errors as data may have been lost "
                                          "during this process."));
            } else {
                LogError(QStringLiteral("There was an error renaming the recovery file ") + recovery + QStringLiteral(" to ") +
                         strDBFile);
                ++r;
                // The replace leaves the old file in place when it fails; the backup is only
                // needed when the file is gone all the same.
                if (!FileExists(strDBFile) && !CopyFileOK(backupPath, strDBFile)) {
                    LogError(QStringLiteral("Error restoring your backup file.  The recovery caused your data to be erased.  "
                                            "You will need to manually restore the backup file ") +
                             kCrLf + kCrLf + backupPath);
                    r = -1;
                }
            }
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - UpdateDatabaseViaRecovery ") + ErrorDescription(e));
        if (r == 0) r = 1;       // an update that stopped on an error did not succeed
    }
    exclusive.Release();
    if (r > 0)
        LogError(QStringLiteral("Update from ") + QString::number(lngDBVersion) + QStringLiteral(" completed with ") +
                 QString::number(r) + QStringLiteral(" errors."));
    else if (r == 0)
        LogHistory(QStringLiteral("Update from ") + QString::number(lngDBVersion) + QStringLiteral(" completed without error"));
    return r;
}

bool UpdateDatabase(const QString &dbPath)
{
    const QString tail = QStringLiteral("  ") + strProgramName +
                         QStringLiteral(" won't function properly until the database can be updated.");
    bool result = false;
    QString step;
    QString backup;
    int32_t r = -1;
    try {
        ShowStatus(QStringLiteral("Updating database, this may take a few minutes."), QString(),
                   QStringLiteral("Updating Database"));
        zModStatus::StatusLog(QStringLiteral("Starting Database Update"), true);
        r = UpdateDatabaseViaRecovery(backup);
        if (r < 0) {
            const QString msg =
                QStringLiteral("DB Update Failed - Unable to update the database via recovery - fatal errors - check log.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (g_updateRefusedInUse && !g_readOnlyText.isEmpty()) {
            const QString msg = QStringLiteral("DB Update Failed - ") + g_readOnlyText +
                                QStringLiteral("  Make it writable, then start ") + strProgramName +
                                QStringLiteral(" again.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (g_updateRefusedInUse) {
            const QString msg = QStringLiteral("DB Update Failed - ") + FileInUseText(dbPath) +
                                QStringLiteral("  Close ") + strProgramName +
                                QStringLiteral(" on every other workstation, then start it again here.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else if (r > 0) {
            const QString msg = QStringLiteral("DB Update Failed - ") + QString::number(r) +
                                QStringLiteral(" errors were found while recovering your data, so the database was not "
                                               "updated.  The recovery file ") +
                                RecoveryFilePath() + QStringLiteral(" was kept for inspection.") + tail;
            LogError(msg);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Update Failed"));
        } else {
            zModStatus::StatusLog(QStringLiteral("Completed Database Update - please review your data"), true);
            result = true;
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e));
    }
    try {
        if (!FileExists(dbPath) || r < 0) {
            LogError(QStringLiteral("DB Update failed - post update - original database no longer exists or fatal errors "
                                    "detected.") +
                     tail);
            step = QStringLiteral("Restoring backup file since update failed");
            if (!backup.isEmpty()) CopyFileOK(backup, dbPath);
            result = false;
        }
        OpenDB(true);
        Wait(3);
        HideStatus();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("DB Update failed - ") + step + QStringLiteral(" - ") + ErrorDescription(e));
    }
    return result;
}

QString RecoveryCountsText(const std::vector<RecoveredTable> &counts)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QString text = QStringLiteral("Rows recovered per table:") + kCrLf;
    int shown = 0;
    for (const RecoveredTable &t : counts) {
        if (t.recovered == 0 && t.claimed <= 0) continue;
        ++shown;
        text += QStringLiteral("    ") + t.table + QStringLiteral(": ") + locale.toString(qlonglong(t.recovered));
        if (t.claimed >= 0)
            text += QStringLiteral(" of ") + locale.toString(qlonglong(t.claimed)) + QStringLiteral(" (") + t.claimedFrom +
                    QStringLiteral(")");
        else
            text += QStringLiteral(" (the damaged file cannot count its rows and no backup holds them)");
        if (t.claimed >= 0 && t.recovered < t.claimed)
            text += QStringLiteral(" - ") + locale.toString(qlonglong(t.claimed - t.recovered)) + QStringLiteral(" lost");
        text += kCrLf;
    }
    if (shown == 0) text += QStringLiteral("    (no rows)") + kCrLf;
    return text;
}

void RecoverDatabase()
{
    DBUseLock exclusive;
    try {
        CloseDB();
        g_readOnlyText.clear();
        if (!TakeDatabaseForRecovery(exclusive, strDBFile)) {
            const QString msg = QStringLiteral("Error recoverying database - ") +
                                (g_readOnlyText.isEmpty() ? FileInUseText(strDBFile) : g_readOnlyText);
            vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
            OpenDB(true);
            return;
        }
        ShowStatus(QStringLiteral("Recovering the database.  Please wait..."), QString(), QStringLiteral("Recovering"));
        QString recovery, backup;
        const int32_t r = RunRecovery(strDBFile, recovery, backup);
        Wait(3);
        HideStatus();
        auto problem = [](const QString &msg, int icon) {
            vb::MsgBox(msg, vb::vbOKOnly | icon, QStringLiteral("Recovery Error"));
        };
        bool accept = false;
        if (recovery.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - recovery file name is blank.");
            LogError(msg);
            problem(msg, vb::vbExclamation);
        } else if (backup.trimmed().isEmpty()) {
            const QString msg = QStringLiteral("There was an error during recovery - backup file name is blank.");
            LogError(msg);
            problem(msg, vb::vbExclamation);
        } else if (r > 0) {
            // The user weighs what came back, table by table, before the damaged file is let go.
            const int answer = vb::MsgBox(QStringLiteral("Recovery completed with ") + QString::number(r) +
                                              QStringLiteral(" errors.") + kCrLf + kCrLf +
                                              RecoveryCountsText(LastRecoveryCounts()) + kCrLf +
                                              QStringLiteral("Do you want to accept the recovered data?"),
                                          vb::vbYesNo, QStringLiteral("Accept Recovery?"));
            if (answer == vb::vbYes)
                accept = true;
            else
                KillFile(recovery);
        } else if (r < 0) {
            const QString msg =
                QStringLiteral("Your database could not be recovered - please contact your vendor for support.");
            LogHistory(msg);
            problem(msg, vb::vbInformation);
        } else {
            accept = true;
        }
        if (accept) {
            CloseDB();
            if (ReplaceWithRecovery(recovery, strDBFile)) {
                const QString msg = QStringLiteral("Your database has been recovered - please check the log for any recovery "
                                                   "errors as data may have been lost during this process.");
                LogHistory(msg);
                vb::MsgBox(msg, vb::vbOKOnly | vb::vbInformation, QStringLiteral("Finished"));
            } else {
                const QString msg = QStringLiteral("There was an error renaming the recovery file ") + recovery +
                                    QStringLiteral(" to ") + strDBFile;
                LogError(msg);
                problem(msg, vb::vbExclamation);
                if (!FileExists(strDBFile) && !CopyFileOK(backup, strDBFile)) {
                    const QString lost = QStringLiteral("Error restoring your backup file.  The recovery caused your data to "
                                                        "be erased.  You will need to manually restore the backup file ") +
                                         kCrLf + kCrLf + backup;
                    LogError(lost);
                    problem(lost, vb::vbExclamation);
                }
            }
        }
    } catch (const std::exception &e) {
        const QString msg = QStringLiteral("Error recoverying database - ") + ErrorDescription(e);
        LogError(msg);
        vb::MsgBox(msg, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Recovery Error"));
    }
    exclusive.Release();
    OpenDB(true);
}

} // namespace tb
