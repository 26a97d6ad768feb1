/*
 * Adapts the shared scan list window to a stock count. PhysicalSettings gives the base class its
 * captions and column roles once, in the constructor. FillLine then copies product fields and the
 * current comment into a grid row, and BookLine later reads that row back, so each line can carry
 * its own comment into the ledger.
 */
#include "counts_returns/frmPhysical.h"

#include "counts_returns/LineQtyDialog.h"
#include "ledger/zModAdjustment.h"
#include "platform/forms/Controls.h"
#include "winbase/DocumentPrinting.h"

namespace tb {

namespace {

ScanListSettings PhysicalSettings()
{
    ScanListSettings s;
    s.windowName = QStringLiteral("frmPhysical");
    s.caption = QStringLiteral("Physical Count");
    // The order must match the Column enum, because the settings below and the cell calls both
    // address columns by position.
    s.headers = {QStringLiteral("Product ID"), QStringLiteral("Quantity"), QStringLiteral("Unit Cost"),
                 QStringLiteral("List Price"), QStringLiteral("Product Name"), QStringLiteral("Comment")};
    s.leftColumns = {0, 4, 5};
    s.hiddenColumns = {2, 3};
    s.keyCol = 0;
    s.qtyCol = 1;
    s.nameCol = 4;
    s.commentCol = 5;
    // Zero is a meaningful count here, since booking sets the stock figure instead of changing it.
    s.removeAtZero = false;
    s.saveCaption = QStringLiteral("&Save Physical Counts");
    s.saveTip = QStringLiteral("Create Physical Inventory adjustments");
    s.saveWord = QStringLiteral("Physical Count");
    s.addWord = QStringLiteral("Physical Count");
    return s;
}
} // namespace

frmPhysical::frmPhysical() : ScanListWindow(PhysicalSettings()) {}

void frmPhysical::FillLine(int row, dao::Recordset &product)
{
    grdData->SetTextMatrix(row, colUnitCost, vb::NzText(product.Value(QStringLiteral("Cost"))));
    grdData->SetTextMatrix(row, colListPrice, vb::NzText(product.Value(QStringLiteral("ListCost"))));
    grdData->SetTextMatrix(row, colProductName, vb::NzText(product.Value(QStringLiteral("ProductName"))));
    grdData->SetTextMatrix(row, colComment, txtComment->Text());
}

bool frmPhysical::BookLine(int row)
{
    // The counted figure replaces the stock: with 12 on hand and 9 counted, the result is 9, not
    // 21.
    return CreateOnHandQtyAdjustmentReplace(CellText(row, colProductID),
                                            static_cast<float>(CellQty(CellText(row, colQty)).ToDouble()),
                                            CellText(row, colComment).trimmed());
}

void frmPhysical::PrintDocument() { Documents().PrintPhysical(1, 0); }

LineQtyDialog *frmPhysical::QtyDialog() { return forms::Forms::Instance<frmPhysicalProductQty>(); }

} // namespace tb

#include "moc_frmPhysical.cpp"
