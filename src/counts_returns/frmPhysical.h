#pragma once
// The physical count: the counted quantities replace the products' on-hand quantities, one
// physical-inventory row in the ledger per line, then the document "Physical Count Adjustments".
// A line keeps the cost and list price of its product when it was listed (hidden columns) and its
// own comment, the comment box's text when it was added.
#include "counts_returns/ScanListWindow.h"

namespace tb {

class frmPhysical : public ScanListWindow {
    Q_OBJECT
public:
    frmPhysical();
    enum Column : int { colProductID = 0, colQty, colUnitCost, colListPrice, colProductName, colComment };

protected:
    void FillLine(int row, dao::Recordset &product) override;
    bool BookLine(int row) override;
    void PrintDocument() override;
    LineQtyDialog *QtyDialog() override;
};

} // namespace tb
