#pragma once
// Turning a document into its printed state, each in one transaction on wsMain that holds the
// database's write lock from its start: closing a repair-order bill (a new bill number, status
// Printed, one usage booking per line) and opening a purchase order (status Open, back orders set).
// Each one's history line is written once its change is committed: inside a caller's transaction
// (the editor's technician check around the close), at that transaction's commit.
#include <QString>
#include <cstdint>

namespace tb {

// Closes the bill (roID, billID) and returns its new bill number, or 0 on any failure (then
// nothing has changed). A bill already closed (billID > 0) is returned as it is unless `force`.
// The bill number is drawn inside the transaction, so two workstations never draw the same one.
int32_t CloseRepairOrder(const QString &roID, int32_t billID, bool force);

// Marks the purchase order Open (status 10) with its print date, and every line's back order
// becomes what is still to come: ordered minus received (never below 0); received quantities
// stay. True also when it was open already (then nothing changes); false on any failure.
bool OpenPurchaseOrder(const QString &poID);

} // namespace tb
