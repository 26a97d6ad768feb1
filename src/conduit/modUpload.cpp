#include "conduit/modUpload.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modSyncSummary.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbStrings.h"
#include <QCryptographicHash>
#include <QHash>
#include <optional>
#include <vector>

namespace tb {
namespace {

KillPointHook g_killHook;

constexpr int kKeepUploadedDays = 90;

struct UploadRun {
    QString table;
    double created = 0;
    std::vector<hotsync::AdapterRecord> records;
    int32_t synced = 0;
    int32_t alreadyUploaded = 0;
    int32_t kept = 0;           // refused records, left on the handheld for the next sync
    int32_t skipped = 0;        // records a check refused (each with its HotSync error line)
};

// The digest kept with a record's mark: a record of the same identity is the same record only
// when its bytes are the same.
QString RecordDigest(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

void MarkHandled(const UploadRun &run, int32_t recordID, const QString &digest, const QDateTime &now)
{
    dbMain.Execute(QStringLiteral("INSERT OR REPLACE INTO Ze18HandheldUpload (HotSyncUser, TableName, DBCreated, RecordUID, "
                                  "DateUploaded, RecordDigest) VALUES (?, ?, ?, ?, ?, ?)"),
                   {strHotSyncUser, run.table, run.created, recordID, now, digest});
}

// " (record 3, product P1)": which record of the table a line is about.
QString RecordNamed(const UploadRun &run, int32_t number, const QByteArray &data)
{
    const QString subject = RecordSubject(run.table, data);
    return QStringLiteral(" (record ") + QString::number(number) + (subject.isEmpty() ? QString() : QStringLiteral(", ") + subject) +
           QLatin1Char(')');
}

// A record's refusal, once its savepoint is rolled back: logged with the record it was, and left
// unmarked on the handheld.
void Refused(UploadRun &run, const RecordKept &refusal, int32_t number, const QByteArray &data)
{
    HotSyncLogError(refusal.Line.isEmpty() ? QStringLiteral("Error syncing ") + run.table + QStringLiteral(" - ") +
                                                 refusal.Description + RecordNamed(run, number, data)
                                           : refusal.Line);
    ++run.kept;
}

// One record in its own savepoint. A refusal of this record alone (a check's, or an error the
// database raised for its values) rolls the savepoint back and is handed back; any other failure,
// or one that ended the upload's transaction, goes on to roll the whole upload back.
std::optional<RecordKept> HandleInSavepoint(const RecordHandler &handler, const QByteArray &data, RecordOutcome &outcome)
{
    Transaction savepoint(QStringLiteral("RunUpload"));
    int32_t number = 0;
    QString description;
    try {
        if (CatchDBError([&] { outcome = handler(data); }, number, description)) {
            savepoint.Commit();
            return std::nullopt;
        }
    } catch (const RecordKept &e) {
        return e;
    }
    if (!IsRecordRefusal(number) || dao::TransactionEnded()) throw dao::Error(number, description);
    return RecordKept{description, QString()};
}

struct Mark {
    QString digest;       // Null for a mark made before digests were kept
    QDateTime uploaded;
};

// Runs the upload scope's begin or commit. Both go through the retry rule already (RetryDB), so
// a failure there ends the upload at once instead of being judged a second time.
template <class F>
void JudgedStep(F &&step)
{
    int32_t number = 0;
    QString description;
    if (!CatchDBError(step, number, description)) throw UploadAbandoned{description};
}

// One attempt at the whole upload inside one transaction; raises what the retry rule is to judge.
void UploadInOneTransaction(UploadRun &run, const RecordHandler &handler, const UploadPreparation &prepare)
{
    run.synced = 0;
    run.alreadyUploaded = 0;
    run.kept = 0;
    run.skipped = 0;
    std::optional<Transaction> upload;
    JudgedStep([&] { upload.emplace(QStringLiteral("RunUpload")); });
    const QDateTime now = sys::Now();
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18HandheldUpload WHERE DateUploaded < ?"), {now.addDays(-kKeepUploadedDays)});
    // Record ID -> the digest of the record marked with it (Null for marks made before digests
    // were kept: those still pass over their record by its identity alone).
    QHash<int32_t, Mark> done;
    {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT RecordUID, RecordDigest, DateUploaded FROM Ze18HandheldUpload WHERE HotSyncUser = ? AND "
                           "TableName = ? AND DBCreated = ?"),
            {strHotSyncUser, run.table, run.created});
        for (; !rs.EOF(); rs.MoveNext()) {
            const vb::Variant digest = rs.Fields(1).Value();
            const vb::Variant uploaded = rs.Fields(2).Value();
            done.insert(rs.Fields(0).Value().ToLong(), Mark{digest.IsNull() ? QString() : digest.ToString(),
                                                            uploaded.IsNull() ? QDateTime() : uploaded.ToDate()});
        }
    }
    if (prepare) prepare();
    std::vector<QByteArray> data;
    data.reserve(run.records.size());
    for (const hotsync::AdapterRecord &record : run.records) data.push_back(record.Data);
    const UploadLookups lookups(run.table, data);
    int32_t number = 0;
    const UserLogBatch batch;
    for (const hotsync::AdapterRecord &record : run.records) {
        ConduitKillPoint(run.table + QLatin1Char(':') + QString::number(++number));
        const QString digest = RecordDigest(record.Data);
        if (const auto mark = done.constFind(record.RecordID); mark != done.constEnd()) {
            if (mark->digest.isNull() || mark->digest == digest) {
                // Said for each record, so a repeated count left unbooked is never a silent one.
                ++run.alreadyUploaded;
                const QString subject = RecordSubject(run.table, record.Data);
                HotSyncLog(QStringLiteral("PDA file ") + run.table + QStringLiteral(": record ") + QString::number(number) +
                           (subject.isEmpty() ? QString() : QStringLiteral(" (") + subject + QLatin1Char(')')) +
                           QStringLiteral(" skipped - already uploaded on ") +
                           (mark->uploaded.isValid() ? vb::DateToString(mark->uploaded) : QStringLiteral("an earlier sync")));
                continue;
            }
            HotSyncLog(QStringLiteral("PDA file ") + run.table + QStringLiteral(": record ") + QString::number(record.RecordID) +
                       QStringLiteral(" differs from the record uploaded before under the same ID - uploaded as a new record"));
        }
        RecordOutcome outcome = RecordOutcome::Skipped;
        if (const std::optional<RecordKept> refusal = HandleInSavepoint(handler, record.Data, outcome)) {
            Refused(run, *refusal, number, record.Data);
            continue;
        }
        MarkHandled(run, record.RecordID, digest, now);
        done.insert(record.RecordID, Mark{digest, now});
        if (outcome == RecordOutcome::Written) {
            ++run.synced;
            SetStatusProgress(run.synced);
        } else if (outcome == RecordOutcome::Skipped) {
            ++run.skipped;
        }
    }
    JudgedStep([&] { upload->Commit(); });
}

void DeleteHandheldTable(const QString &table)
{
    // The line below is written either way.
    IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
    ConduitLogExtended(QStringLiteral("Deleted PDA file ") + table);
}

} // namespace

void SetKillPointHook(KillPointHook hook) { g_killHook = std::move(hook); }

void ConduitKillPoint(const QString &where)
{
    if (g_killHook) g_killHook(where);
}

void RunUpload(const QString &table, const RecordHandler &handler, const UploadPreparation &prepare)
{
    ConduitLogExtended(QStringLiteral("Staring sync: ") + table);
    UploadRun run;
    run.table = table;
    std::unique_ptr<hotsync::RecordAdapter> adapter;
    try {
        adapter = ConduitHotSyncDB().Open(table);
        run.created = double(adapter->CreationDate());
        adapter->Position(0);
        hotsync::AdapterRecord record;
        while (adapter->ReadNext(record)) run.records.push_back(record);
    } catch (const hotsync::FormatError &e) {
        // A damaged table stays on the handheld as it is; nothing of it is booked.
        HotSyncLogError(QStringLiteral("PDA file ") + table + QStringLiteral(" is damaged - ") + e.Description);
        NoteTable(TableOutcome::Refused, table);
        return;
    } catch (const hotsync::RefusedFile &) {
        // A link or folder in the table's place: the handheld reported it; nothing is booked and
        // it stays where it is.
        NoteTable(TableOutcome::Refused, table);
        return;
    } catch (...) {
        ConduitLogExtended(QStringLiteral("PDA file ") + table + QStringLiteral(" is missing"));
        return;
    }
    adapter.reset();      // read only: nothing to write back

    if (run.records.empty()) {
        ConduitLogExtended(QStringLiteral("PDA file ") + table + QStringLiteral(" is empty"));
        DeleteHandheldTable(table);
        return;
    }
    ConduitLogExtended(QString::number(run.records.size()) + QStringLiteral(" records on PDA"));
    SetStatusProgressRange(0, double(run.records.size()));

    for (;;) {
        QString description;
        int32_t number = 0;
        try {
            if (CatchDBError([&] { UploadInOneTransaction(run, handler, prepare); }, number, description)) break;
        } catch (const UploadAbandoned &e) {
            HotSyncLogError(QStringLiteral("Error syncing ") + table + QStringLiteral(" - ") + e.Description);
            NoteTable(TableOutcome::Refused, table);
            ResetStatusProgress();
            return;
        }
        if (!ConduitDBErrorHandler(number, description)) {
            HotSyncLogError(QStringLiteral("Error syncing ") + table + QStringLiteral(" - ") + description);
            NoteTable(TableOutcome::Refused, table);
            ResetStatusProgress();
            return;
        }
    }

    ConduitKillPoint(table + QStringLiteral(":commit"));
    if (run.synced > 0) blnDataUploaded = true;
    if (run.kept > 0 || run.skipped > 0) NoteTable(TableOutcome::Refused, table);
    if (run.alreadyUploaded > 0) NoteTable(TableOutcome::SkippedAsUploaded, table);
    if (run.alreadyUploaded > 0)
        ConduitLogExtended(QStringLiteral("PDA file ") + table + QStringLiteral(": ") + QString::number(run.alreadyUploaded) +
                           QStringLiteral(" records already uploaded"));
    HotSyncLogStatus(QStringLiteral("Finished syncing ") + table + QStringLiteral(" (") + QString::number(run.synced) +
                     QStringLiteral(" records synced)"));
    // What was not stored stays on the handheld: the table comes back with the next sync, its
    // stored records passed over by their marks.
    if (run.kept > 0)
        ConduitLog(QStringLiteral("PDA file ") + table + QStringLiteral(" kept on the handheld: ") + QString::number(run.kept) +
                   QStringLiteral(" records not stored"));
    else
        DeleteHandheldTable(table);
    ResetStatusProgress();
}

void UploadPODetail()
{
    // A line of an order new to the desktop goes in with its header from the handheld; a header
    // table that is missing or damaged gives none, and those lines wait on the handheld.
    std::vector<QByteArray> headers;
    IgnoreErrors([&] {
        std::unique_ptr<hotsync::RecordAdapter> adapter = ConduitHotSyncDB().Open(QStringLiteral("Ze18POHeader"));
        adapter->Position(0);
        hotsync::AdapterRecord record;
        std::vector<QByteArray> read;
        while (adapter->ReadNext(record)) read.push_back(record.Data);
        headers = std::move(read);
    });
    SetHandheldPOHeaders(headers);
    RunUpload(QStringLiteral("Ze18PODetail"), &HandlePODetail);
    SetHandheldPOHeaders({});
}

void UploadPOHeader()
{
    // The lines still on the handheld, read as the lines upload left them: a header whose lines
    // were not stored stays with them.
    const QString linesTable = QStringLiteral("Ze18PODetail");
    double created = 0;
    std::vector<hotsync::AdapterRecord> lines;
    bool unreadable = false;
    try {
        std::unique_ptr<hotsync::RecordAdapter> adapter = ConduitHotSyncDB().Open(linesTable);
        created = double(adapter->CreationDate());
        adapter->Position(0);
        hotsync::AdapterRecord record;
        while (adapter->ReadNext(record)) lines.push_back(record);
    } catch (const hotsync::FormatError &) {
        unreadable = true;
    } catch (const hotsync::RefusedFile &) {
        unreadable = true;
    } catch (...) {
        lines.clear();      // no lines table: no line waits
    }
    RunUpload(QStringLiteral("Ze18POHeader"), &HandlePOHeader, [&] {
        QSet<QString> waiting;
        if (!unreadable && !lines.empty()) {
            QHash<int32_t, QString> stored;      // record ID -> digest of its mark (Null: any bytes)
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT RecordUID, RecordDigest FROM Ze18HandheldUpload WHERE HotSyncUser = ? AND TableName = ? "
                               "AND DBCreated = ?"),
                {strHotSyncUser, linesTable, created});
            for (; !rs.EOF(); rs.MoveNext()) {
                const vb::Variant digest = rs.Fields(1).Value();
                stored.insert(rs.Fields(0).Value().ToLong(), digest.IsNull() ? QString() : digest.ToString());
            }
            for (const hotsync::AdapterRecord &line : lines) {
                const auto mark = stored.constFind(line.RecordID);
                if (mark != stored.constEnd() && (mark->isNull() || *mark == RecordDigest(line.Data))) continue;
                if (const QString po = IgnoreErrorsOr(QString(), [&] { return POIDOfLine(line.Data); }); !po.isEmpty())
                    waiting.insert(po);
            }
        }
        SetWaitingPOLines(waiting, unreadable);
    });
    SetWaitingPOLines({}, false);
}
void UploadRODetail() { RunUpload(QStringLiteral("Ze18RODetail"), &HandleRODetail); }
void UploadROHeader() { RunUpload(QStringLiteral("Ze18ROHeader"), &HandleROHeader); }
void UploadPhysical() { RunUpload(QStringLiteral("Ze18Physical"), &HandlePhysical); }

void ClearSyncLog()
{
    if (!IgnoreErrorsOr(false, [] { ConduitHotSyncDB().Delete(QStringLiteral("Ze18SyncLog")); return true; })) return;
    ConduitLogExtended(QStringLiteral("Deleted PDA file ") + QStringLiteral("Ze18SyncLog"));
}

} // namespace tb
