#pragma once
// The one way a purchase order's rows are written: its header and its lines, for the editor's
// save, the automatic order and the handheld upload alike. Each caller keeps its own checks,
// prompts and stale-window rule; what goes into which column, the status and the detail IDs are
// decided here.
//
// A header is added with the status it is given (a handheld's or the automatic order's is in
// Creation; the editor's is in Creation or Open). A new line takes the next PODetailID from
// GetNextCounter (the table's highest plus one); a writer that adds several lines in one
// transaction draws the counter once and counts on from it, since the transaction's write lock
// keeps every other writer out until it ends. A handheld line merges: the order's line of the
// same product is raised by its quantity and takes its product values.
//
// The routines write inside the caller's transaction (they open none of their own), so the
// caller decides what else is stored with the rows and rolls it all back on a failure. Their
// statements go through RetryDB; a failure raises to the caller.
#include "core/DocumentStatus.h"
#include "ledger/LedgerCommon.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tb {

struct PurchaseOrderHeader {
    QString POID;
    vb::Variant PODate;
    QString TechID, VendorID;
    POStatus Status = kPOCreation;
    vb::Variant DateUploaded;         // the handheld's upload; not written when Empty
    vb::Variant DatePrinted;          // an ordering save's; not written when Empty
    QDateTime DateUpdated;
};

void AddPurchaseOrderHeader(const PurchaseOrderHeader &header, const ledger::ColumnCheck &check = {});
// The editor's save of a stored header: vendor, date, technician, status and DateUpdated, and
// DatePrinted when given (an unordered save keeps the one stored). False when there is none.
bool ReplacePurchaseOrderHeader(const PurchaseOrderHeader &header, const ledger::ColumnCheck &check = {});

struct PurchaseOrderLine {
    QString POID, ProductID;
    float Qty = 0;                    // ordered (order units); on a merged line, what is added
    int32_t PODetailID = 0;           // 0: the next counter; else the ID the caller keeps for the line
    bool MergeProduct = false;        // the handheld's: the order's line of this product is raised
    // What the line is made of: the product's values on a new line; on a merged line they replace
    // the stored ones.
    vb::Variant ProductName, ProductUnitCost, ProductUnitList, ProductReorderUnit, ProductReorderQty, ProductCost,
        ProductList;
    vb::Variant QtyReceived;          // the desktop's lines start at 0 received; Empty: not written
    QDateTime DateUpdated;
};

struct AddedPurchaseOrderLine {
    int32_t PODetailID = 0;
    bool Merged = false;              // an existing line was raised
};

// The lines of one transaction of one caller.
class PurchaseOrderLines {
public:
    explicit PurchaseOrderLines(ledger::ColumnCheck check = {}) : check_(std::move(check)) {}
    AddedPurchaseOrderLine Add(const PurchaseOrderLine &line);
    // The editor's save of a line it loaded: the quantity ordered and back-ordered, nothing
    // received. False when the order holds no such line (the caller then adds it).
    bool ReplaceQuantity(const QString &poID, int32_t detailID, const QString &productID, float qty,
                         const QDateTime &updated);

private:
    int32_t NextDetailID();
    ledger::ColumnCheck check_;
    int32_t next_ = 0;                // the counter after this writer's last new line; 0: draw it
};

// One line in a transaction of its own caller's (a handheld record's savepoint).
AddedPurchaseOrderLine AddPurchaseOrderLine(const PurchaseOrderLine &line, const ledger::ColumnCheck &check = {});

} // namespace tb
