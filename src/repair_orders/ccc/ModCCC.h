#pragma once
// The CCC estimating system's exchange, all in the program folder: the repair-order list
// "CCC/rolist.csv" it leaves for us, the scratch database "ccc.mdb" that holds the active CCC
// list, and the export pair of each printed bill.
#include <QString>
#include <cstdint>

namespace tb {

// The scratch database of the active CCC list: "ccc.mdb" in the program folder.
QString CCCScratchPath();

// Creates "ccc.mdb" with its table Table1 (roid, caryear, carmake, carmodel); raises when the file
// already exists, which then stays unchanged.
void CreateCCCTable();
// Deletes every row of Table1 when "ccc.mdb" exists; otherwise does nothing. Raises on failure.
void ClearCCCTable();

// Reads "CCC/rolist.csv" into the repair-order headers and, when "ccc.mdb" exists, into Table1.
// Silent: a refused value, line or mirror row is skipped alone with a warning line.
void ImportCCCROList();

// Writes the export pair of the printed bill when the CCC option is on; raises on a file failure.
void ExportROToCCC(const QString &roID, int32_t billID, const QString &insuranceName);

} // namespace tb
