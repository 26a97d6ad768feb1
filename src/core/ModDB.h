#pragma once
// The program's one database connection and the routines through which the rest of the program
// reaches it, with the shared retry rule for database errors.
//
// Conditions and statements carry "?" placeholders; their values travel as a parameter list:
//   GetDBField("Ze18Product", "ProductID = ?", "OnHandQty", {id})
//   ExecuteDB("DELETE FROM Ze18Class WHERE ClassID = ?", {classID})
// Table and field names are always the program's own constants.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace tb {

// Set together by OpenDB, cleared by CloseDB. dbMain is a closed handle while the database is
// closed; wsMain is the default workspace.
extern dao::Database dbMain;
extern dao::Workspace *wsMain;
extern bool blnDBOpen;

// The retry rule: true = the wait has been done (2 seconds), run the failed statement again;
// false = give up. Within one operation (one RetryDB call) the same error (number and description)
// is retried ten times in a row and the eleventh refuses with the error line "Multiuser or other
// error: n - description"; a different error starts the count again. The count belongs to the
// operation: the next operation starts afresh, so one give-up never makes later lock conflicts
// fail at once. An error that no wait can clear (text too long for its column, a read-only file, a
// missing table or column, a malformed statement, a value the column refuses) is refused at once
// with the same error line. Outside a transaction the wait lets window events run, so the window
// keeps painting; inside one it is a plain wait. While the rule waits on a lock the status pane
// says "Waiting for another workstation ...", until the operation is through.
bool DBErrorHandler(int32_t number, const QString &description);
// A write that met the database locked while a program backs it up (BackupMark): waits for the
// backup to end, however long, with the status bar saying "Waiting for the database backup to
// finish ...", the windows repainted and no user input taken. A backup holds writers out for the
// whole copy so the copy is one state of the file; a booking that met one must not fail for it.
// True when it waited: the write is then tried again without counting as a try of the retry rule.
bool WaitOutRunningBackup(int32_t number);
// Tell the rule that the statement it let run again has now succeeded (the count starts again).
// RetryDB does this itself; a routine with its own retry loop calls it after the successful rerun.
void DBRetrySucceeded();
// Tests: the rule's memory back to its start (no error seen).
void ResetDBErrorHandler();
// True for an error that waiting cannot clear.
bool IsPermanentDBError(int32_t number);

// One operation of the retry rule: while it lives, DBErrorHandler counts in a memory of its own,
// so the operation's count starts at nothing and ends with it. RetryDB opens one per call; nested
// operations (a routine called from a retried step, an event handler run during a wait) each have
// their own.
class DBRetryOperation {
public:
    DBRetryOperation();
    ~DBRetryOperation();
    DBRetryOperation(const DBRetryOperation &) = delete;
    DBRetryOperation &operator=(const DBRetryOperation &) = delete;
private:
    void *saved_;
};

// A program with a retry rule of its own (the handheld conduit) installs it here; RetryDB then
// asks it instead of DBErrorHandler. An empty rule restores DBErrorHandler.
using RetryRule = std::function<bool(int32_t number, const QString &description)>;
void SetRetryRule(RetryRule rule);
// The installed rule's answer, or DBErrorHandler's when none is installed.
bool AskRetryRule(int32_t number, const QString &description);

// Runs `fn` (one statement, or one step of a routine) and, on a dao::Error or vb::Error, asks
// the retry rule (AskRetryRule): a yes runs `fn` again, a no rethrows the error (as dao::Error,
// with Source set to routineName and marked Refused) for the routine's own failure handling. An
// error the rule already refused inside `fn` (a routine with a retry of its own, such as
// GetNextCounter) is passed on as it is: its retries are spent, and asking again would repeat them.
// Runs `fn`; a dao::Error or vb::Error is caught into number and description (false), any other
// exception goes on to the caller. The one catch every retry loop shares; `refused` receives a
// dao::Error the retry rule already gave up on.
template <class F>
bool CatchDBError(F &&fn, int32_t &number, QString &description, std::optional<dao::Error> *refused = nullptr)
{
    try {
        fn();
        return true;
    } catch (const dao::Error &e) {
        number = e.Number;
        description = e.Description;
        if (refused && e.Refused) refused->emplace(e);
    } catch (const vb::Error &e) {
        number = e.Number;
        description = e.Description;
    }
    return false;
}

template <class F>
auto RetryDB(const QString &routineName, F &&fn) -> decltype(fn())
{
    using Result = decltype(fn());
    DBRetryOperation operation;
    bool retried = false;
    for (;;) {
        int32_t number = 0;
        QString description;
        std::optional<dao::Error> refused;
        const int64_t ended = dao::EndedTransactionEvents();
        if constexpr (std::is_void_v<Result>) {
            if (CatchDBError(fn, number, description, &refused)) {
                if (retried) DBRetrySucceeded();
                return;
            }
        } else {
            static_assert(!std::is_reference_v<Result>, "RetryDB hands back values, not references");
            std::optional<Result> result;
            if (CatchDBError([&] { result.emplace(fn()); }, number, description, &refused)) {
                if (retried) DBRetrySucceeded();
                return std::move(*result);
            }
        }
        // A statement whose failure ended the transaction it ran in is never run again there: the
        // transaction is gone, and every scope above unwinds without committing.
        if (refused) throw *refused;
        if (dao::TransactionEnded() || dao::EndedTransactionEvents() != ended || !AskRetryRule(number, description)) {
            dao::Error error(number, description, routineName);
            error.Refused = true;
            throw error;
        }
        retried = true;
    }
}

// One field of the first row of `table` that satisfies `condition` (without "WHERE"); Null
// stays Null; Empty when there is no such row, the database is closed or a name is blank.
vb::Variant GetDBField(const QString &table, const QString &condition, const QString &field,
                       const dao::Params &params = {});
// Rows of the table; 0 when empty, closed or blank.
int32_t RowCount(const QString &table);
// One action statement, all or nothing; false (and an error line) when it fails. No retry.
bool ExecuteDB(const QString &sql, const dao::Params &params = {});
// The column's maximum plus 1 (1 for an empty table) as a Long; Empty when closed or blank. A
// read that fails (after the retry rule, for a locked table) or a maximum with no next Long logs
// "Error in GetNextCounter.  Table = ..." and raises that error: a counter it could not read is
// never handed out as the first value, which the caller would insert under a key another row may
// hold, or none should.
vb::Variant GetNextCounter(const QString &table, const QString &field, const vb::Variant &firstValue = int32_t(1));
// " WHERE " + condition the first time, " AND " + condition after that.
void AppendCondition(QString &clause, const QString &condition);

} // namespace tb
