#pragma once
// The conduit's reach into the shop database: open and close (the core's dbMain, so the shared
// ledger routines work on the same connection), a small query, and the retry rule of its
// database statements.
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>

namespace tb {

// True when the database strDBFile is open. Already open: true without a line. A missing file,
// one that cannot be opened, or one older than the conduit (without Ze18HandheldUpload or its
// RecordDigest column: the desktop program updates it at its next start): an error line and
// false, never retried.
bool ConduitOpenDB();
// Closes dbMain, every error passed over.
void ConduitCloseDB();

// The field of the first row of `table` that meets `condition` ("ProductID = ?", its values
// bound from `params`); Empty when there is none, the database is closed or a name is blank.
vb::Variant get_db_field(const QString &table, const QString &condition, const QString &field,
                         const dao::Params &params = {});
// The next counter of a table is the core's GetNextCounter (core/ModDB.h), which the desktop
// program draws its line numbers from too.

// True: the caller runs the failed statement again. A database error (3000 and up) is retried
// after a 2-second wait that keeps window events running; the same error (number and
// description) ten times in a row, and its eleventh arrival gives the error line "Multiuser or
// other error: n - description" and false, as does each later arrival until another error comes
// between (a success does not reset the count). A refused value (3022 duplicate key, 3163 too
// long, 3314 required, 3317 validation, 3349 numeric overflow, 3464 type mismatch) and every
// error that is not a database error (decoding, conversion, file format) answer false at once:
// waiting cannot cure them. Those leave the remembered error as it was.
bool ConduitDBErrorHandler(int32_t number, const QString &description);
void ResetConduitDBErrorHandler();

// The last error ConduitDBErrorHandler answered false, taken (and forgotten) by the caller that
// must tell a refused record from a give-up after a routine that traps its own errors (the count
// booking) answered false. Number 0: no refusal since the last take.
struct ConduitRefusal {
    int32_t Number = 0;
    QString Description;
    bool RefusedValue = false;     // a value or decoding refusal, not a give-up after retries
};
ConduitRefusal TakeLastRefusal();
// Errors that no wait can cure: decoding and conversion (below 3000) and refused values.
bool IsRecordRefusal(int32_t number);

// Makes RetryDB (the shared ledger routines' statements) ask ConduitDBErrorHandler.
void InstallConduitRetryRule();

} // namespace tb
