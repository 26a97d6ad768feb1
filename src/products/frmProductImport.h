#pragma once
// The product import window: reads a tab-separated product file into a preview grid, lets the
// user choose which values of existing products it may overwrite, and saves the grid in one
// transaction with the ledger rows, classes and vendors it needs. Opened modally by the product
// list's Import button and by the start-up import of "NewProducts.txt" (AutoImport).
//
// The save (Accept, SaveGridToDB, the status pass and the removal of emptied classes) is in
// frmProductImportSave.cpp.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Variant.h"
#include "winbase/ModMainForms.h"
#include <QSet>
#include <cstdint>

namespace tb {

class frmProductImport : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmProductImport();

    // The grid's columns, in file order.
    enum Column : int {
        colProductID, colProductName, colBarcode, colManufacturer, colReorderUnit, colReorderQty, colCost,
        colListPrice, colClass, colBillable, colVendorID, colOnHandQty, colMinimumQty, colIncluded, colBarcode2,
        colReferenceID, kColumns
    };

    // The user's column choices as last copied from the check boxes: 0 not ticked, 1 ticked.
    int16_t ProductNameCkd = 0, BarcodeCkd = 0, ManufacturerCkd = 0, ReorderUnitCkd = 0, ReorderQtyCkd = 0,
            CostCkd = 0, ListPriceCkd = 0, ClassCkd = 0, BillableCkd = 0, VendorIDCkd = 0, OnHandQtyCkd = 0,
            MinimumQtyCkd = 0, IncludedCkd = 0, Barcode2Ckd = 0, ReferenceIDCkd = 0;

    // The start-up road: shows the window modally with the name already in txtFilename, then reads
    // the file once more into the (hidden) window. True when the file could be read, whatever the
    // user did with it; the window is unloaded then.
    bool AutoImport(const QString &fileName);
    void BrowseForImportFile();
    // Fills the grid from the file; true when the file was read to its end.
    bool ImportToGrid(const QString &fileName);
    // -1 copies each check box into its flag; any other value copies the flags back.
    void RestoreUserImportSelections(int16_t Update);
    // Writes the grid to the database in one transaction; true when it was committed.
    bool SaveGridToDB();
    // The file-open dialog; the old name back and Cancelled true when the user cancels.
    QString SelectImportFile(const QString &oldFileName, int16_t &Cancelled);
    // The cell's text (cell 0 is the first), number signs, quotes and grave accents removed, trimmed.
    static QString GetImportCell(const QString &line, int16_t cell);
    // Positions at which `find` begins in the item (overlapping, case matters); 0 for null or empty.
    static int32_t CountChars(const vb::Variant &item, const QString &find);
    // Active products the save would mark inactive (their barcode is not in the grid's Barcode
    // column), counted before the save's transaction begins.
    int32_t CountProductsToDeactivate();

    bool Busy() const { return busy_; }

    // The design (valid while loaded).
    forms::Label *Label2 = nullptr, *Label9 = nullptr, *Label1 = nullptr, *Label6 = nullptr, *Label8 = nullptr,
                 *Label4 = nullptr, *lblFile = nullptr, *lblRecCountCaption = nullptr, *lblRecCount = nullptr,
                 *lblSkippedCaption = nullptr, *lblSkipped = nullptr;
    forms::TextBox *txtFilename = nullptr;
    forms::MultiLineTextBox *statusText = nullptr;
    forms::CommandButton *cmdBrowse = nullptr, *cmdPreview = nullptr, *cmdAccept = nullptr, *cmdClose = nullptr,
                         *cmdSelectAll = nullptr, *cmdClearAll = nullptr;
    forms::Frame *fraImportItems = nullptr;
    forms::CheckBox *chkProductName = nullptr, *chkBarcode = nullptr, *chkManufacturer = nullptr,
                    *chkReorderUnit = nullptr, *chkReorderQty = nullptr, *chkCost = nullptr, *chkListPrice = nullptr,
                    *chkClass = nullptr, *chkBillable = nullptr, *chkVendorID = nullptr, *chkOnHandQty = nullptr,
                    *chkMinimumQty = nullptr, *chkIncluded = nullptr, *chkBarcode2 = nullptr,
                    *chkReferenceID = nullptr;
    grid::FlexGrid *grdData = nullptr;

    // One column choice: its check box, flag, caption and the grid column and database column it
    // stands for. In the order of the check boxes.
    struct Choice {
        forms::CheckBox *frmProductImport::*box;
        int16_t frmProductImport::*flag;
        const char *name, *caption;
        int column;
        const char *field;
    };
    static const Choice kChoices[15];

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    void InitImportGrid();
    void EnableImportChoices(bool enable);
    void SetImportChoices(int value);
    void ShowGridMessage(const QString &text, bool show);
    void EnableButtons(bool enable);
    void cmdPreview_Click();
    void cmdBrowse_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdAccept_Click();
    void cmdClose_Click();
    void txtFilename_KeyDown(int &KeyCode, int Shift);
    // The save's parts (frmProductImportSave.cpp).
    struct SaveState;
    void SaveRow(SaveState &state, int row);
    void MarkActiveInactive(SaveState &state);
    void RemoveEmptiedClasses(SaveState &state);
    // The barcodes of the grid's rows, letter case folded; rows the save left out do not count.
    QSet<QString> GridBarcodes(const QSet<int> &leftOut = {}) const;
    // A grid without a product row: "no products to import" logged and shown; true then.
    bool RefuseEmptyGrid();

    bool busy_ = false;          // a load or a save runs: no second one starts
    bool autoImporting_ = false; // the start-up road has the window: its unload must not end the program
};

} // namespace tb
