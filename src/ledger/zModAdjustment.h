#pragma once
// The inventory ledger: every change of a product's on-hand quantity, cost or list price is
// booked here as one Ze18Adjustment row, and nothing else writes that table.
//
// Each booking (the product's change together with its ledger row) is atomic: it runs inside the
// caller's transaction on wsMain when there is one, else in a transaction of its own, and a failure
// leaves neither half behind. The on-hand change is made by one UPDATE under the database's write
// lock, so the desktop and the handheld conduit never lose each other's updates. A ledger row is
// unique on (ProductID, AdjDate to the second, AdjType): a second booking of the same kind in the
// same second is stamped with the next free second, without waiting.
//
// Every routine returns true when its ledger row was written. It reports its own failures: a
// missing product as an error line only, a database error the retry rule gives up on as an error
// line and an "Internal Error" message box (inside a transaction on wsMain the box waits for the
// end of the outermost Transaction scope). While an AdjustmentFailuresToCaller scope lives inside
// such a transaction, it only logs the line and leaves it to the caller (LastAdjustmentFailure),
// which rolls back and shows it in a message of its own.
#include "platform/vb/Currency.h"
#include <QString>
#include <cstdint>

namespace tb {

// "Error in <routine> - <description>" of the last booking that failed; empty after one that
// was written.
QString LastAdjustmentFailure();
class AdjustmentFailuresToCaller {
public:
    AdjustmentFailuresToCaller();
    ~AdjustmentFailuresToCaller();
    AdjustmentFailuresToCaller(const AdjustmentFailuresToCaller &) = delete;
    AdjustmentFailuresToCaller &operator=(const AdjustmentFailuresToCaller &) = delete;
};

// Ze18Adjustment.AdjType; the names are ZE18AdjustmentType.AdjName.
enum AdjType : int32_t {
    adjUnknown = 0,
    adjNewProduct = 1,
    adjCostChange = 2,
    adjListPriceChange = 3,
    adjPhysicalInventory = 4,   // every direct change of the on-hand quantity
    adjROUsage = 5,             // AdjQty is the quantity taken; NewQty = OldQty - AdjQty
    adjPOReceipt = 6,           // AdjQty is the signed change; returns to vendor are negative
    adjMonthlyOnHand = 7,
};

// Type 1, for a product just added; the product row is not read.
bool CreateNewProductAdjustment(const QString &productID, vb::Currency cost, vb::Currency listPrice, float qty,
                                const QString &vendorID, const QString &comment);
// Type 7, one per active product by the monthly snapshot; the product row is not read.
bool CreateMonthlyOnHandAdjustment(const QString &productID, vb::Currency cost, vb::Currency listPrice, float qty,
                                   const QString &comment);
// Type 4 with the caller's old and new quantity; sets OnHandQty to newQty only when asked. A
// missing product is logged and the row is still booked with cost and list price 0.
bool CreateOnHandQtyAdjustment(const QString &productID, float oldQty, float newQty, const QString &comment,
                               bool updateProduct);
// Type 4: OnHandQty changes by the signed amount (returns to inventory).
bool CreateOnHandQtyAdjustmentChange(const QString &productID, float change, const QString &comment);
// Type 4: OnHandQty becomes the counted quantity (physical counts, handheld counts).
bool CreateOnHandQtyAdjustmentReplace(const QString &productID, float counted, const QString &comment);

// Type 5: OnHandQty drops by the quantity used, whatever its sign.
bool CreateROUsageAdjustment(const QString &productID, float qtyUsed, const QString &roID, int32_t billID,
                             vb::Currency unitCost, vb::Currency unitList, const QString &useLocationID,
                             const QString &comment);
// Type 6: OnHandQty rises by the order units times the units per order unit (below 1 counts as 1).
bool CreatePOReceiptAdjustment(const QString &productID, float qtyReceived, float unitsPerOrderUnit,
                               const QString &poID, const QString &vendorID, vb::Currency unitCost,
                               vb::Currency unitList, const QString &comment);
// Type 6 with a negative quantity: |qty| order units of the product's ReorderQty (0 or less counts
// as 1) leave stock; the row carries the product's own cost and list price and no POID.
bool CreateReturnToVendorAdjustment(const QString &productID, float qty, const QString &vendorID,
                                    const QString &comment);
// Types 2 and 3: the product's Cost / ListCost is written only when asked; the row is booked even
// for a missing product.
bool CreateCostAdjustment(const QString &productID, vb::Currency newCost, const QString &comment, bool updateProduct);
bool CreateListAdjustment(const QString &productID, vb::Currency newList, const QString &comment, bool updateProduct);

} // namespace tb
