#pragma once
// Database errors with stable, engine-like numbers, so the retry rule and the routines' error
// lines see the same number for the same fault whatever SQLite's own code was.
#include <QString>
#include <exception>
#include <string>

struct sqlite3;

namespace tb::dao {

enum ErrorNumber : int {
    errGeneral = 3000,             // anything without a number of its own
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errDiskFull = 3026,
    errReadOnly = 3027,            // also: updating a recordset over a join
    errNoTransaction = 3034,       // CommitTrans/Rollback without BeginTrans
    errDiskIO = 3043,
    errInvalidPath = 3044,
    errCorrupt = 3049,
    errCannotOpen = 3051,
    errTooFewParameters = 3061,    // placeholders and parameters do not match; unknown column
    errSelectInExecute = 3065,
    errMissingTable = 3078,
    errUndefinedFunction = 3085,
    errUpdateWithoutEdit = 3020,
    errSyntax = 3075,
    errCharactersAfterEnd = 3142,  // more than one statement in Execute/OpenRecordset
    errFieldTooSmall = 3163,
    errFieldNotUpdatable = 3164,   // a calculated column of a recordset
    errRecordDeleted = 3167,
    errDatabaseExists = 3204,
    errInvalidOperation = 3219,    // a recordset over a statement that writes; a typed statement refused
    errLocked = 3260,              // SQLITE_BUSY / SQLITE_LOCKED: another user holds the lock
    errItemNotFound = 3265,        // no field or table of that name
    errRequiredNull = 3314,
    errValidationRule = 3317,      // any other CHECK constraint
    errUnrecognizedFormat = 3343,
    errNumericOverflow = 3349,
    errObjectInvalid = 3420,       // a closed database or recordset
    errTypeMismatch = 3464,
};

struct Error : std::exception {
    int Number;
    QString Description;
    QString Source;            // the routine that gave up on it (set by the retry helper), may be empty
    // Set by the retry helper when the retry rule gave up on it: an enclosing retry passes it on
    // without asking the rule again, so a nested routine's give-up is the caller's too.
    bool Refused = false;

    Error(int number, QString description, QString source = QString());
    const char *what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// The error for a failed SQLite call on `db` (result code `rc`); `sql` names the statement in
// syntax errors.
Error ErrorFromSqlite(sqlite3 *db, int rc, const QString &sql = QString());
[[noreturn]] void Raise(int number, const QString &description);
[[noreturn]] void RaiseSqlite(sqlite3 *db, int rc, const QString &sql = QString());

// The standard descriptions, for tests and for callers that build the same error.
QString DescriptionOf(int number);

} // namespace tb::dao
