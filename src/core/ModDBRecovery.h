#pragma once
// The recovery's row copy: a fresh copy of the empty template ("Recover.mdb" in the program
// folder) receives every row that can be read of every table both files have, column by column
// for the columns both have, converting the rows of older layouts on the way. It serves the
// version update and the user's Recover command alike (ModDBUpdate.h), which decide whether the
// copy takes the database's place.
#include <QString>
#include <cstdint>
#include <vector>

namespace tb {

QString RecoveryFilePath();        // strAppPath + "Recover.mdb"

// The recovery itself: backup, fresh template copy, rows copied around damaged pages. The run's
// error count. Leaves the main connection closed and never writes the source file.
int32_t RunRecovery(const QString &sourcePath, QString &recoveryPath, QString &backupPath);

// One table of the last recovery: the rows copied, against the rows the damaged file counts or,
// where it cannot count them, the last whole backup holds (-1: unknown; `claimedFrom` says which).
struct RecoveredTable {
    QString table;
    int64_t recovered = 0;
    int64_t claimed = -1;
    QString claimedFrom;
};
const std::vector<RecoveredTable> &LastRecoveryCounts();
// The lines of the recovery question: one per table of the damaged file (its rows recovered, what
// it held, how many are lost, and plainly when it comes back empty), the tables empty on both
// sides named together on one line.
QString RecoveryCountsText(const std::vector<RecoveredTable> &counts);

} // namespace tb
