/*
 * Turns failures of the database layer into Error objects that carry a number, a text for the user
 * and an optional source. Engine failures go through ErrorFromSqlite, which picks the number from
 * the SQLite result code and, where the code says too little, from the engine's message text;
 * RaiseSqlite throws what it returns. Failures the layer detects itself go through Raise, which
 * takes its text from DescriptionOf unless the caller supplies one. The message is read from the
 * handle, so the translation has to come before another call on that handle replaces it.
 */
#include "platform/dao/DaoError.h"
#include <QRegularExpression>
#include <sqlite3.h>

namespace tb::dao {

// The text for what_ is built from the members, because the description parameter has already been
// moved from by then. Members are initialised in the order of their declaration, so Number and
// Description must stay declared ahead of what_.
Error::Error(int number, QString description, QString source)
    : Number(number), Description(std::move(description)), Source(std::move(source)),
      what_(QString(QString::number(Number) + QStringLiteral(": ") + Description).toStdString())
{
}

// Gives the standard text of a number. A number without a case here gets the general text, so a
// new error constant still works but says nothing specific until it is added.
QString DescriptionOf(int number)
{
    switch (number) {
    case errNoCurrentRecord: return QStringLiteral("No current record.");
    case errDuplicateKey:
        return QStringLiteral("The changes you requested to the table were not successful because they would "
                              "create duplicate values in the index, primary key, or relationship. Change the data "
                              "in the field or fields that contain duplicate data, remove the index, or redefine "
                              "the index to permit duplicate entries and try again.");
    case errFileNotFound: return QStringLiteral("Could not find file.");
    case errDiskFull: return QStringLiteral("Not enough space on disk.");
    case errReadOnly: return QStringLiteral("Cannot update. Database or object is read-only.");
    case errNoTransaction:
        return QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction.");
    case errDiskIO: return QStringLiteral("Disk or network error.");
    case errCorrupt: return QStringLiteral("The database is corrupt.");
    case errCannotOpen: return QStringLiteral("The database engine cannot open the file.");
    case errTooFewParameters: return QStringLiteral("Too few parameters.");
    case errSelectInExecute: return QStringLiteral("Cannot execute a select query.");
    case errMissingTable: return QStringLiteral("The database engine cannot find the input table or query.");
    case errUndefinedFunction: return QStringLiteral("Undefined function in expression.");
    case errUpdateWithoutEdit: return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case errSyntax: return QStringLiteral("Syntax error in query expression.");
    case errCharactersAfterEnd: return QStringLiteral("Characters found after end of SQL statement.");
    case errFieldTooSmall:
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                              "Try inserting or pasting less data.");
    case errFieldNotUpdatable: return QStringLiteral("Field can't be updated.");
    case errRecordDeleted: return QStringLiteral("Record is deleted.");
    case errDatabaseExists: return QStringLiteral("Database already exists.");
    case errInvalidOperation: return QStringLiteral("Invalid operation.");
    case errLocked: return QStringLiteral("Couldn't update; currently locked.");
    case errItemNotFound: return QStringLiteral("Item not found in this collection.");
    case errRequiredNull: return QStringLiteral("The field cannot contain a Null value.");
    case errValidationRule: return QStringLiteral("One or more values are prohibited by the validation rule.");
    case errUnrecognizedFormat: return QStringLiteral("Unrecognized database format.");
    case errNumericOverflow: return QStringLiteral("Numeric field overflow.");
    case errObjectInvalid: return QStringLiteral("Object invalid or no longer set.");
    case errTypeMismatch: return QStringLiteral("Data type mismatch in criteria expression.");
    default: return QStringLiteral("Database error.");
    }
}

// An empty description means the standard text of the number, so the thrown error never has an
// empty text.
[[noreturn]] void Raise(int number, const QString &description)
{
    throw Error(number, description.isEmpty() ? DescriptionOf(number) : description);
}

namespace {

// Our schema names its CHECK constraints "size_<column>", "type_<column>" and "req_<column>",
// so a refused value maps to the same number as a refused field assignment.
Error FromCheck(const QString &msg)
{
    // The first group is lazy, so the name is split at its first underscore: "size_last_name"
    // gives the kind "size" and the column "last_name". A greedy group would give "size_last" and
    // "name".
    static const QRegularExpression named(QStringLiteral("CHECK constraint failed: (\\w+?)_(\\w+)"));
    const auto m = named.match(msg);
    if (m.hasMatch()) {
        const QString kind = m.captured(1), column = m.captured(2);
        if (kind == QLatin1String("size"))
            return Error(errFieldTooSmall, DescriptionOf(errFieldTooSmall) + QStringLiteral(" (") + column + QLatin1Char(')'));
        if (kind == QLatin1String("type"))
            return Error(errTypeMismatch, QStringLiteral("Data type mismatch in field '") + column + QStringLiteral("'."));
        if (kind == QLatin1String("req"))
            return Error(errRequiredNull, QStringLiteral("The field '") + column +
                                              QStringLiteral("' cannot contain a Null value."));
    }
    // Reached by names without an underscore and by names of another kind, such as "range_price".
    // The engine's message is kept in the text because it is the only hint at which rule refused
    // the value.
    return Error(errValidationRule, DescriptionOf(errValidationRule) + QStringLiteral(" (") + msg + QLatin1Char(')'));
}

} // namespace

// Returns the error instead of throwing it, so a caller can look at it first. Expects the code of
// a failed call: a success code would fall to the default case and come out as a general error.
Error ErrorFromSqlite(sqlite3 *db, int rc, const QString &sql)
{
    // Without a handle only the generic text of the code is available, so the cases below that
    // look for a name in the message cannot find one.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // An extended code keeps its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // or 8 * 256 + 19, and 19 is SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(errLocked, DescriptionOf(errLocked));
    case SQLITE_CONSTRAINT:
        // This switch needs the full code. If the caller passes just the primary code 19, a
        // duplicate key or a missing value ends in the default case as a validation error.
        switch (rc) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return Error(errDuplicateKey, DescriptionOf(errDuplicateKey));
        case SQLITE_CONSTRAINT_NOTNULL: {
            // The engine names table and column, as in "NOT NULL constraint failed: Orders.Name";
            // the part after the last dot is "Name".
            const QString column = msg.section(QLatin1Char('.'), -1);
            return Error(errRequiredNull, QStringLiteral("The field '") + column +
                                              QStringLiteral("' cannot contain a Null value."));
        }
        case SQLITE_CONSTRAINT_CHECK:
            return FromCheck(msg);
        default:
            return Error(errValidationRule, DescriptionOf(errValidationRule) + QStringLiteral(" (") + msg + QLatin1Char(')'));
        }
    case SQLITE_TOOBIG:
        return Error(errFieldTooSmall, DescriptionOf(errFieldTooSmall));
    case SQLITE_MISMATCH:
        return Error(errTypeMismatch, DescriptionOf(errTypeMismatch));
    case SQLITE_FULL:
        return Error(errDiskFull, DescriptionOf(errDiskFull));
    case SQLITE_IOERR:
        return Error(errDiskIO, DescriptionOf(errDiskIO));
    case SQLITE_CORRUPT:
        return Error(errCorrupt, DescriptionOf(errCorrupt));
    case SQLITE_NOTADB:
        return Error(errUnrecognizedFormat, DescriptionOf(errUnrecognizedFormat));
    case SQLITE_READONLY:
        // The file was renamed over or removed under the open connection (a restore, compact or
        // recovery on another workstation): its writes would go to a file nobody else sees.
        if (rc == SQLITE_READONLY_DBMOVED)
            return Error(errReadOnly, QStringLiteral("The database was replaced by another workstation; close and start again."));
        return Error(errReadOnly, DescriptionOf(errReadOnly));
    case SQLITE_CANTOPEN:
        return Error(errCannotOpen, DescriptionOf(errCannotOpen));
    // SQLITE_ERROR covers many different mistakes, so only the message tells them apart. The
    // comparisons depend on the engine's exact English wording; a message worded differently ends
    // as a general error with its text unchanged.
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table: ")) || msg.startsWith(QLatin1String("no such view: "))) {
            // Takes everything after the first ": ", so a schema prefix stays: "no such table:
            // main.Orders" gives "main.Orders".
            const QString name = msg.section(QLatin1String(": "), 1);
            return Error(errMissingTable, QStringLiteral("The database engine cannot find the input table or query '") +
                                              name + QStringLiteral("'. Make sure it exists and that its name is spelled correctly."));
        }
        // An unknown column counts as a missing parameter, as in DAO, where a name the query
        // cannot resolve is taken for a parameter.
        if (msg.startsWith(QLatin1String("no such column: ")))
            return Error(errTooFewParameters, QStringLiteral("Too few parameters. Unknown field '") +
                                                  msg.section(QLatin1String(": "), 1) + QStringLiteral("'."));
        if (msg.startsWith(QLatin1String("no such function: ")) || msg.startsWith(QLatin1String("wrong number of arguments")))
            return Error(errUndefinedFunction, QStringLiteral("Undefined function in expression (") + msg + QStringLiteral(")."));
        // Searched for anywhere in the text, since the engine puts the offending word first, as
        // in: near "FORM": syntax error. This is the one branch that shows the statement, so an
        // empty sql leaves empty quotes here and changes nothing elsewhere.
        if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
            return Error(errSyntax, QStringLiteral("Syntax error (") + msg + QStringLiteral(") in query expression '") +
                                        sql + QStringLiteral("'."));
        return Error(errGeneral, msg);
    default:
        return Error(errGeneral, msg);
    }
}

[[noreturn]] void RaiseSqlite(sqlite3 *db, int rc, const QString &sql)
{
    throw ErrorFromSqlite(db, rc, sql);
}

} // namespace tb::dao
