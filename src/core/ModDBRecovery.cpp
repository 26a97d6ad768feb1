#include "core/ModDBRecovery.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModDBDamagedFile.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModDBVersion.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include "schema/Schema.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <limits>

namespace tb {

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

// The progress bar is only a display: its failures never count as lost data.
template <class F> void QuietProgress(F &&f)
{
    IgnoreErrors(f);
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

// One column of the first row of `table` in `db` meeting `condition` (with "?" values); Empty
// when there is none or on failure.
vb::Variant GetDBFieldSource(dao::Database &db, const QString &table, const QString &condition, const QString &field,
                             const dao::Params &params = {})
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
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + QuotedName(field) + QStringLiteral(" FROM ") +
                                                     QuotedName(table) + QStringLiteral(" WHERE ") + condition,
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

// The table exists in `db` (trimmed, without regard to case).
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

// The field list: the columns of one table of the target, matched without regard to case.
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

// The field's name as the target spells it; empty when it is not in the list. Without regard to
// case: the engine matches names that way, so an old file's "reorderqty" is the template's
// "ReorderQty".
QString FieldListName(const QString &field) { return g_fieldList.value(field.toLower()); }

void ClearFieldList() { g_fieldList.clear(); }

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
    dao::Recordset shape = src.OpenRecordset(QStringLiteral("SELECT * FROM ") + QuotedName(target) + QStringLiteral(" WHERE 0"));
    RowidReader reader(src, QuotedName(target));
    bool unreadable = false;
    auto damaged = [&](const QString &what) {
        unreadable = true;
        LogError(QStringLiteral("Error recovering database - Table: ") + table + QStringLiteral(" - ") + what);
    };
    dao::Recordset in;
    if (!reader.Next(in, damaged)) {
        // A table whose rows are on pages that are gone is not an empty table: the log must not
        // say so where the question says it comes back empty.
        zModStatus::StatusLog(unreadable ? QStringLiteral("   0 rows could be read from the damaged source table")
                                         : QStringLiteral("   0 rows in source table"),
                              true);
        return 0;
    }
    // One transaction per table: fast, and a failure part-way leaves the template's rows of it.
    Transaction undo(QStringLiteral("CopyTable"), dstWs);
    dst.Execute(QStringLiteral("DELETE FROM ") + QuotedName(target));
    BuildFieldList(dst, target);
    dao::Recordset out = dst.OpenRecordset(QStringLiteral("SELECT * FROM ") + QuotedName(target) + QStringLiteral(" WHERE 0"));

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

std::vector<RecoveredTable> g_lastCounts;

} // namespace

QString RecoveryFilePath()
{
    return zModGeneral::EnsureTrailing(strAppPath, QStringLiteral("/")) + QStringLiteral("Recover.mdb");
}

const std::vector<RecoveredTable> &LastRecoveryCounts() { return g_lastCounts; }

QString RecoveryCountsText(const std::vector<RecoveredTable> &counts)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QString text = QStringLiteral("Rows recovered per table:") + kCrLf;
    QStringList emptyBoth;
    for (const RecoveredTable &t : counts) {
        // A table empty in the damaged file and after the recovery has nothing to weigh: it is
        // named on one line with the others like it.
        if (t.recovered == 0 && t.claimed == 0) {
            emptyBoth << t.table;
            continue;
        }
        text += QStringLiteral("    ") + t.table + QStringLiteral(": ") + locale.toString(qlonglong(t.recovered));
        if (t.claimed >= 0)
            text += QStringLiteral(" of ") + locale.toString(qlonglong(t.claimed)) + QStringLiteral(" (") + t.claimedFrom +
                    QStringLiteral(")");
        else
            text += QStringLiteral(" (the damaged file cannot count its rows and no backup holds them)");
        if (t.claimed >= 0 && t.recovered < t.claimed)
            text += QStringLiteral(" - ") + locale.toString(qlonglong(t.claimed - t.recovered)) + QStringLiteral(" lost");
        // Not one row of it could be read: Yes leaves the table empty, and the question says so.
        if (t.recovered == 0) text += QStringLiteral(" - this table comes back EMPTY");
        text += kCrLf;
    }
    if (!emptyBoth.isEmpty())
        text += QStringLiteral("    Empty in the damaged file too: ") + emptyBoth.join(QStringLiteral(", ")) + kCrLf;
    if (counts.empty()) text += QStringLiteral("    (no tables)") + kCrLf;
    return text;
}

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
                            if (!IsLookupOrVersionTable(row.table)) {
                                claimed(row.table, row);
                                // Listed whatever the copy does: a table it could not read at all
                                // comes back with 0 rows, and the question must show that.
                                g_lastCounts.push_back(row);
                            }
                            const int64_t copied = CopyTable(src, dst, dstWs, name, log, row.claimed);
                            if (copied >= 0 && !g_lastCounts.empty() && g_lastCounts.back().table == row.table)
                                g_lastCounts.back().recovered = copied;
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
    RemoveSalvageCopy();
    return int32_t(std::min<int64_t>(ErrorsLogged() - startErrors, std::numeric_limits<int32_t>::max()));
}

} // namespace tb
