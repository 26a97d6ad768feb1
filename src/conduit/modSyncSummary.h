#pragma once
// What the HotSync log's last line tells the user. A sync that handled every table ends "no
// errors detected"; any other ends with the error count and the count of the tables that were not
// wholly handled, each of them named on a line of its own above the last one, as an error line
// unless the only tables not wholly handled were skipped as already uploaded:
//
// - refused: an upload stored not every record of its table (a check or the database refused
//   one, the table is damaged or no regular file, the upload failed as a whole);
// - skipped as already uploaded: records of the table were passed over because an earlier sync
//   had stored them (a table offered twice, a sync cut off after its commit);
// - not sent: a master list did not reach the install queue (too many records, a file that
//   could not be built, an archive that could not be built or queued).
//
// A list not sent ends the conduit with exitListsNotSent, so the caller sees that the handheld
// keeps old lists.
#include <QString>

namespace tb {

enum class TableOutcome { Refused, SkippedAsUploaded, NotSent };

// Notes the table once per outcome, in the order met.
void NoteTable(TableOutcome outcome, const QString &table);
void ResetSyncSummary();
bool ListNotSent();
// The named tables and the last line of the HotSync log.
void WriteSyncSummary();

} // namespace tb
