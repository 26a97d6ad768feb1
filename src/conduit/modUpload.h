#pragma once
// The record uploads: the handheld tables that the handheld program fills (purchase-order lines
// and headers, repair-order lines and headers, physical counts) are stored in the shop database,
// in that order, and then removed from the handheld.
//
// Each upload is one transaction: the handheld table is read whole, every record is handled inside
// one wsMain transaction together with a Ze18HandheldUpload row that marks it as handled, the
// transaction commits, and only then is the handheld table deleted. A record already marked
// (the same user, table, handheld creation time and record ID, and the same bytes: the mark keeps
// their digest) is passed over, so a sync cut off after its commit, or a table offered twice,
// books nothing twice; a record of the same identity with other bytes is a new record and is
// uploaded, with a line saying so. A record the database refuses (its data ends early, a value
// does not fit its column, a quantity is no finite number in range, the line of a header that is
// refused) is rolled back on its own with an error line, left unmarked, and its table stays on
// the handheld for the next sync; an error the retry rule gives up on rolls the whole upload back
// and leaves the table on the handheld too. Both levels are Transaction scopes: the upload's own,
// and a savepoint per record; the scope's begin and commit are retried by the retry rule in
// place, and their failure ends the upload at once (UploadAbandoned), not judged a second time.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace tb {

void UploadPODetail();
void UploadPOHeader();
void UploadRODetail();
void UploadROHeader();
void UploadPhysical();
// Removes the handheld's sync log table, which the conduit never reads; fails quietly.
void ClearSyncLog();

// What handling one record came to.
enum class RecordOutcome {
    Written,       // stored: counts as synced
    Skipped,       // refused by a check, with its HotSync error line
    PassedOver,    // nothing to do (a header that is already there), no line
};
using RecordHandler = std::function<RecordOutcome(const QByteArray &data)>;

// Runs inside the upload's transaction before its first record, on each attempt.
using UploadPreparation = std::function<void()>;
// The shared upload loop over the handheld table `table`.
void RunUpload(const QString &table, const RecordHandler &handler, const UploadPreparation &prepare = {});

// A handler's refusal of its record in words of its own: rolled back alone, logged as "Error
// syncing <table> - <Description>" with the record's number and product (or, when Line is set,
// as Line alone), and left on the handheld.
struct RecordKept {
    QString Description;
    QString Line;
};

// A purchase order's header and its lines go in together. While the lines upload runs, these are
// the handheld's header records: a line of an order the database does not have yet is stored
// with its header in the line's savepoint, and waits on the handheld when there is none. An empty
// list forgets them.
void SetHandheldPOHeaders(const std::vector<QByteArray> &headers);
// While the header upload runs: the orders whose lines are still on the handheld unstored (or,
// unreadable, all of them). Their headers wait on the handheld with them.
void SetWaitingPOLines(const QSet<QString> &poIDs, bool unreadable);
// The order ID of a handheld purchase-order line; raises when the record ends before it.
QString POIDOfLine(const QByteArray &data);
// What a handheld record is about, for the log lines that name it: "product P1", "product P1 on
// PO ID PO7", "PO ID PO7"; empty when its fields cannot be read.
QString RecordSubject(const QString &table, const QByteArray &data);

// While one lives (inside an upload's transaction, before its first record), the look-ups that no
// record of the upload can change are made once for the whole table instead of once per record:
// - the names of the products its records name (read in a few queries; no upload changes a
//   product);
// - the purchase-order headers already found stored, with their status (nothing in the lines'
//   upload changes a status, and a header once found was stored before the record that found
//   it, so no record's rollback takes it away).
// What a record may have written (a line, the line counter) is read from the database again by
// the ledger's writers. A handler called outside an upload, or for what was not read ahead, looks
// it up in the database as before; so does every record after a read ahead failed.
class UploadLookups {
public:
    UploadLookups(const QString &table, const std::vector<QByteArray> &records);
    ~UploadLookups();
    UploadLookups(const UploadLookups &) = delete;
    UploadLookups &operator=(const UploadLookups &) = delete;
};

// A handler's failure that must roll the whole upload back without asking the retry rule again
// (it has already given up).
struct UploadAbandoned {
    QString Description;
};

// Handheld records of the given table, handled as that table's upload does (tests and the
// benchmark call them one by one inside a transaction of their own).
RecordOutcome HandlePODetail(const QByteArray &data);
RecordOutcome HandlePOHeader(const QByteArray &data);
RecordOutcome HandleRODetail(const QByteArray &data);
RecordOutcome HandleROHeader(const QByteArray &data);
RecordOutcome HandlePhysical(const QByteArray &data);

// Points where a test may stop the process: "<table>:<record number from 1>" before that record
// is handled, "<table>:commit" right after the upload committed; in the download
// "<table>:download" before a list is built and "<table>:queued" once its file is queued, and
// "TBLoad:built" and "TBLoad:queued" once the load archive is built and handed to the install
// queue. Only a test program installs a hook; the delivered program has none.
using KillPointHook = std::function<void(const QString &where)>;
void SetKillPointHook(KillPointHook hook);
void ConduitKillPoint(const QString &where);

} // namespace tb
