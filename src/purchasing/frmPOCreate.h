#pragma once
// The purchase-order editor "PO Create": a new purchase order, or one still in Creation, written
// line by line from scans, the product picker or the product editor, then saved for later or
// saved and ordered at once. The window, its lines and totals are in frmPOCreate.cpp; adding
// products and the scan box in frmPOCreateAdd.cpp; opening, checking and saving in
// frmPOCreateSave.cpp.
#include "core/DocumentStatus.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/vb/Currency.h"
#include "purchasing/POListWindow.h"
#include "winbase/VendorField.h"
#include "winbase/CallBacks.h"
#include "winbase/LoadedRows.h"
#include "winbase/ModMainForms.h"
#include <cstdint>
#include <set>
#include <QHash>
#include <vector>

namespace tb {
namespace grid { class FlexGrid; }

class frmPOCreate : public forms::Form, public HeaderBar, public ProductSelectedCaller, public POWindow, public UnsavedWorkWindow {
    Q_OBJECT
public:
    frmPOCreate();

    // The grid's columns.
    enum Column : int {
        colProductID, colProductName, colOnHand, colMinimum, colPrior, colOrderUOM, colUnitSize, colQty,
        colUnitCost, colExtCost, colDetailID, kCols
    };

    void InitForm(const QString &POID) override;
    bool ValidateItem(bool DoSound);
    void ClearWindow();
    void AddNewProduct();
    void ProductSelected(const QString &ItemID, const QString &vendorID = QString(),
                         const QString &vendorUOM = QString()) override;
    bool AddProduct(const QString &ItemID, const QString &barcode, bool DoSound, bool OnFly);
    void RefreshRow(int arow);
    bool HeaderFieldsOK(bool DoSound, bool DisplayMessage);
    void CalculateTotals();
    bool ProcessBarcode(const QString &barcode);
    void DeleteProduct();
    void UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace);
    void DisplayProductDetail();
    void SetupGrid();
    void DropDownVendor();

    bool Changed() const { return blnChanged; }
    bool Saved() const { return blnSaved; }
    bool ExistingPO() const { return blnExistingPO; }

    // The design (valid while loaded).
    forms::TextBox *txtPOID = nullptr, *txtVendorID = nullptr, *txtBarcode = nullptr;
    forms::Label *lblVendorName = nullptr, *lblVendorEvent = nullptr, *lblDate = nullptr, *lblTechID = nullptr,
                 *lblTotalCost = nullptr, *lblMessage = nullptr, *lblInstructions = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr, *cmdBrowseProduct = nullptr, *cmdAdd = nullptr,
                         *cmdDelete = nullptr, *cmdClose = nullptr, *cmdSave = nullptr, *cmdOpen = nullptr,
                         *cmdDetail = nullptr;
    grid::FlexGrid *grdData = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    void CreateHeaderFields();
    void CreateButtons();
    void cmdClose_Click();
    // Exit's question while the listed items are not saved ("Cancel Now?"): also asked before a
    // tool closes the database and with it this window.
    bool LetWorkGo() override;
    void cmdSave_Click();
    void cmdOpen_Click();
    void txtPOID_GotFocus();
    void txtPOID_LostFocus();
    void txtBarcode_KeyPress(int &KeyAscii);
    void txtBarcode_LostFocus();
    void grdData_KeyDown(int &KeyCode, int Shift);
    void grdData_ValidateEdit(int Row, int Col, bool &Cancel);
    void grdData_AfterEdit(int Row, int Col);
    void VendorLookedUp(bool found);
    void FocusScanBox();
    // Takes what the scan box holds, empties it, then acts on it (so the boxes of what follows
    // find it empty).
    void TakeScanBox();
    // Refuses a save: the alert when asked, the focus, the message.
    bool Refuse(bool DoSound, QWidget *focus, const QString &text, const QString &title, int style);
    // The product row a line is made of.
    struct ProductRow {
        bool Found = false;
        QString ProductID, ProductName, VendorID;
        vb::Variant ReorderUnit, ReorderQty, OnHandQty, MinimumQty, Cost, ListCost;
        int32_t Status = kProductActive;
    };
    static ProductRow ReadProduct(const QString &condition, const dao::Params &params);
    // The products of these IDs in a few queries, by dao::NoCaseKey of their ID; an ID not found
    // has no entry.
    static QHash<QString, ProductRow> ReadProducts(const std::vector<QString> &ids);
    static ProductRow ProductOf(const dao::Recordset &rs);
    // The product of an ID, else of a scanned code by barcode, then by ID or second barcode.
    static ProductRow FindProduct(const QString &ItemID, const QString &code);
    void OpenProductEditor(const QString &ItemID, const QString &barcode, bool activate);
    bool SavePO(int32_t status);

    VendorField vendor_;
    bool blnExistingPO = false;
    bool blnChanged = false;
    bool blnSaved = false;
    QString strFindText;
    // The stored purchase order as InitForm read it: a save refuses when another workstation has
    // saved it since, and deletes only lines that were loaded here.
    LoadedRows loaded_;
    std::set<int32_t> loadedLines_;
};

} // namespace tb
