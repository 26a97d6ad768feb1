#pragma once
// The one way a product becomes a line of a repair order's bill, for the repair-order editor (a
// scanned or picked product) and for the handheld upload (a handheld line) alike.
//
// A bill holds one line per product and usage location: a product that already has a line on the
// bill at that location gets its quantity raised, anything else becomes a new line with the next
// RODetailID (the table's highest plus one). Locations are compared as text, and "no location"
// is one value whether it was stored as empty text or as Null; a new line always stores empty
// text for it, never Null.
//
// The routine writes inside the caller's transaction (it opens none of its own), so the caller
// decides what else is stored with the line and rolls it all back on a failure. Its statements go
// through RetryDB; a failure raises to the caller.
#include "ledger/LedgerCommon.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tb {

struct RepairOrderLine {
    QString ROID;
    int32_t BillID = 0;
    QString ProductID;
    QString UseLocationID;            // "" for no location
    float Qty = 1;                    // the new line's quantity, or what is added to the line there
    QString TechID;                   // written on a new line only
    // Copied onto a new line; onto a line that is raised only when RefreshProduct is set (the
    // handheld sends its own cost and list price with every line; the editor keeps the line's).
    vb::Variant ProductName, ProductCost, ProductList, Billable;
    bool RefreshProduct = false;
    QDateTime DateUpdated;
};

// Each value on its way to its column: the caller's own checks (ledger::ColumnCheck).
using RepairOrderLineCheck = ledger::ColumnCheck;

struct AddedRepairOrderLine {
    vb::Variant RODetailID;
    bool Merged = false;              // an existing line was raised
};

AddedRepairOrderLine AddRepairOrderLine(const RepairOrderLine &line, const RepairOrderLineCheck &check = {});

} // namespace tb
