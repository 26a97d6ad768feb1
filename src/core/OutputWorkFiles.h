#pragma once
// The work files of the printed outputs that a killed run leaves behind, and their removal at the
// next start, as the backups' are removed (ModDBLifecycle.h).
//
// Every output is written beside its name and renamed over it once whole (zModSafeFile.h): a PDF
// or JPEG as "<name>.pdf.part" / "<name>.jpg.part", a CSV copy and the CCC pair as
// "<name>.csv.tmp<hex>" / "<name>.txt.tmp<hex>". A run killed on the way leaves those files for
// good, some as big as the report. RemoveLeftOutputWorkFiles looks through the output folders of
// the settings (the PDF and JPEG folders of the three groups), the CCC folder and the folder the
// CSV copies are offered in; a CSV copy saved anywhere else is journaled ("csv", RunJournal.h)
// with its path before it is written, and the work files of a path a killed run journaled are
// removed too.
//
// Other workstations may write into the same folders (a shared invoice folder) while this one
// starts, so nothing in use is removed: a run that stages its files in a folder holds that
// folder's marker ".tallybay-outputs.lock" shared for the whole run (OutputFolderInUse), and the
// clean-up passes by a folder whose marker it cannot take alone; a single file being written holds
// its own use lock (ModDBFileLock.h), which the clean-up probes file by file.
#include "core/ModDBFileLock.h"
#include <QString>
#include <QStringList>

namespace tb {

// Whether a file name is one of an output's work files ("x.pdf.part", "x.csv.tmp3fa9").
bool IsOutputWorkFileName(const QString &fileName);

// Holds a folder's marker shared while a run stages its outputs in it; waits up to two seconds
// (the program clock) while a clean-up has it, then goes on without.
class OutputFolderInUse {
public:
    explicit OutputFolderInUse(const QString &folder);

private:
    DBUseLock held_;
};

// The journal kind of a CSV copy's path; one entry {"path": <the chosen path>}.
inline const QString kCsvJournal = QStringLiteral("csv");

// The journal kind of one output's JPEG pages, written before the first of them is renamed into
// place; one entry {"pages": [<every page's final path>]}.
inline const QString kJpegSetJournal = QStringLiteral("jpeg");

// Removes what killed runs left in the folders above and at the journaled CSV paths, with one log
// line per folder: "Removed <n> unfinished output file(s) left in <folder> by an interrupted run".
// The pages of a JPEG set a kill cut among its renames go too, so no folder shows the first pages
// of an output without the rest; a set whose pages all made it stays.
void RemoveLeftOutputWorkFiles();

} // namespace tb
