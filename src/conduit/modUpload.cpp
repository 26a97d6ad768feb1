#include "conduit/modUpload.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHotSyncLog.h"
#include "core/ModDB.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include <QSet>
#include <vector>

namespace tb {
namespace {

KillPointHook g_killHook;

constexpr int kKeepUploadedDays = 90;

// Rolls wsMain back to the level it had before the upload began, errors passed over.
void RollbackTo(int level)
{
    while (wsMain->TransactionLevel() > level) {
        try {
            wsMain->Rollback();
        } catch (...) {
            return;
        }
    }
}

struct UploadRun {
    QString table;
    double created = 0;
    std::vector<hotsync::AdapterRecord> records;
    int32_t synced = 0;
    int32_t alreadyUploaded = 0;
};

void MarkHandled(const UploadRun &run, int32_t recordID, const QDateTime &now)
{
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18HandheldUpload (HotSyncUser, TableName, DBCreated, RecordUID, DateUploaded) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {strHotSyncUser, run.table, run.created, recordID, now});
}

// One attempt at the whole upload inside one transaction; raises what the retry rule is to judge.
void UploadInOneTransaction(UploadRun &run, const RecordHandler &handler)
{
    run.synced = 0;
    run.alreadyUploaded = 0;
    wsMain->BeginTrans();
    const QDateTime now = sys::Now();
    dbMain.Execute(QStringLiteral("DELETE FROM Ze18HandheldUpload WHERE DateUploaded < ?"), {now.addDays(-kKeepUploadedDays)});
    QSet<int32_t> done;
    {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT RecordUID FROM Ze18HandheldUpload WHERE HotSyncUser = ? AND TableName = ? AND DBCreated = ?"),
            {strHotSyncUser, run.table, run.created});
        for (; !rs.EOF(); rs.MoveNext()) done.insert(rs.Fields(0).Value().ToLong());
    }
    int32_t number = 0;
    const UserLogBatch batch;
    for (const hotsync::AdapterRecord &record : run.records) {
        ConduitKillPoint(run.table + QLatin1Char(':') + QString::number(++number));
        if (done.contains(record.RecordID)) {
            ++run.alreadyUploaded;
            continue;
        }
        RecordOutcome outcome = RecordOutcome::Skipped;
        wsMain->BeginTrans();     // the record's savepoint
        try {
            outcome = handler(record.Data);
            wsMain->CommitTrans();
        } catch (const dao::Error &e) {
            wsMain->Rollback();
            if (!IsRecordRefusal(e.Number)) throw;
            HotSyncLogError(QStringLiteral("Error syncing ") + run.table + QStringLiteral(" - ") + e.Description);
        } catch (const vb::Error &e) {
            wsMain->Rollback();
            if (!IsRecordRefusal(e.Number)) throw;
            HotSyncLogError(QStringLiteral("Error syncing ") + run.table + QStringLiteral(" - ") + e.Description);
        } catch (...) {
            wsMain->Rollback();
            throw;
        }
        MarkHandled(run, record.RecordID, now);
        done.insert(record.RecordID);
        if (outcome == RecordOutcome::Written) {
            ++run.synced;
            SetStatusProgress(run.synced);
        }
    }
    wsMain->CommitTrans();
}

void DeleteHandheldTable(const QString &table)
{
    try {
        ConduitHotSyncDB().Delete(table);
    } catch (...) {
        // The line below is written either way.
    }
    ConduitLogExtended(QStringLiteral("Deleted PDA file ") + table);
}

} // namespace

void SetKillPointHook(KillPointHook hook) { g_killHook = std::move(hook); }

void ConduitKillPoint(const QString &where)
{
    if (g_killHook) g_killHook(where);
}

void RunUpload(const QString &table, const RecordHandler &handler)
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
        return;
    } catch (const hotsync::RefusedFile &) {
        // A link or folder in the table's place: the handheld reported it; nothing is booked and
        // it stays where it is.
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

    const int level = wsMain->TransactionLevel();
    for (;;) {
        QString description;
        int32_t number = 0;
        try {
            if (CatchDBError([&] { UploadInOneTransaction(run, handler); }, number, description)) break;
        } catch (const UploadAbandoned &e) {
            RollbackTo(level);
            HotSyncLogError(QStringLiteral("Error syncing ") + table + QStringLiteral(" - ") + e.Description);
            ResetStatusProgress();
            return;
        }
        RollbackTo(level);
        if (!ConduitDBErrorHandler(number, description)) {
            HotSyncLogError(QStringLiteral("Error syncing ") + table + QStringLiteral(" - ") + description);
            ResetStatusProgress();
            return;
        }
    }

    ConduitKillPoint(table + QStringLiteral(":commit"));
    if (run.synced > 0) blnDataUploaded = true;
    if (run.alreadyUploaded > 0)
        ConduitLogExtended(QStringLiteral("PDA file ") + table + QStringLiteral(": ") + QString::number(run.alreadyUploaded) +
                           QStringLiteral(" records already uploaded"));
    HotSyncLogStatus(QStringLiteral("Finished syncing ") + table + QStringLiteral(" (") + QString::number(run.synced) +
                     QStringLiteral(" records synced)"));
    DeleteHandheldTable(table);
    ResetStatusProgress();
}

void UploadPODetail() { RunUpload(QStringLiteral("Ze18PODetail"), &HandlePODetail); }
void UploadPOHeader() { RunUpload(QStringLiteral("Ze18POHeader"), &HandlePOHeader); }
void UploadRODetail() { RunUpload(QStringLiteral("Ze18RODetail"), &HandleRODetail); }
void UploadROHeader() { RunUpload(QStringLiteral("Ze18ROHeader"), &HandleROHeader); }
void UploadPhysical() { RunUpload(QStringLiteral("Ze18Physical"), &HandlePhysical); }

void ClearSyncLog()
{
    try {
        ConduitHotSyncDB().Delete(QStringLiteral("Ze18SyncLog"));
    } catch (...) {
        return;
    }
    ConduitLogExtended(QStringLiteral("Deleted PDA file ") + QStringLiteral("Ze18SyncLog"));
}

} // namespace tb
