#pragma once
// Products taken back into stock, with the repair order they came from as a reference kept only in
// the ledger comment ("Ref Invoice #: <reference> <comment>"): each line raises its product's
// on-hand quantity by the line's quantity, then the document "Return to Inventory Adjustments". A
// line stands for one product row, with that row's vendor (and its name) and order unit.
#include "counts_returns/ScanListWindow.h"

namespace tb {

class frmReturnToInventory : public ScanListWindow {
    Q_OBJECT
public:
    frmReturnToInventory();
    enum Column : int { colProductID = 0, colQty, colProductName, colVendorID, colVendorName, colReorderUnit };

    void ProductSelected(const QString &ItemID, const QString &VendorID = QString(),
                         const QString &vendoruom = QString()) override;
    bool AddProduct(const QString &ItemID, const QString &VendorID, const QString &vendoruom, const QString &barcode,
                    bool DoSound, bool OnFly);
    // The comment each ledger row gets.
    QString SaveComment() const;

    forms::Label *lblROID = nullptr;
    forms::TextBox *txtROID = nullptr;

protected:
    void CreateFieldControls(int top) override;
    void Form_Load() override;
    void ClearFields() override;
    forms::Control *EmptyListFocus() override;
    bool BookLine(int row) override;
    void PrintDocument() override;
    bool ScanProduct(const QString &code) override;
    void ShowLineDetail(forms::Form *editor, int row) override;
    LineQtyDialog *QtyDialog() override;

private:
    // The modal picker for a code that several product rows share; a choice is added. True when
    // the choice made or raised a line.
    bool ChooseAmong(const QString &code);
};

} // namespace tb
