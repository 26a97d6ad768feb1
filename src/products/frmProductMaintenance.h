#pragma once
// The product list: every product in Product ID order, the filter frame, find (Ctrl+F, F3), the
// buttons that open the product editor, delete and import, and the print marks of the label
// printing (the Print column, Select All / None, the "&Print" menu, Print Labels).
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"
#include "winbase/VendorField.h"
#include <cstdint>
#include <vector>

namespace tb {
namespace grid { class FlexGrid; class BoundDataSource; }

class frmProductMaintenance : public forms::Form, public HeaderBar, public ProductList {
    Q_OBJECT
public:
    frmProductMaintenance();

    // Grid columns.
    enum Column : int {
        colProductID = 0, colProductName, colPrint, colBarcode, colOnHand, colMinimum, colVendorID,
        colManufacturer, colIncluded, colStatus, colStatusID, colBarcode2, colClassID, colReferenceID,
    };

    void RefreshGrid(const QString &HighlightID) override;
    void AddItem();
    void EditItem();
    void DeleteItem();
    void ToggleToPrint(int32_t arow, int16_t process);
    // Marks every shown active row; rows that fail are summed up in one box at the end, never one
    // box a row (a list of thousands whose database was replaced elsewhere).
    void SetToPrint(int16_t process);
    void SelectAll();
    void UnSelectAll();
    void PrintProductLabels();
    void DropDownVendor() { vendor_.DropDownVendor(); }
    void MarkFilterChanged(bool changed);
    // The print mark of one row written: 1 written, 0 the product is gone, -1 failed (the error's
    // description in `error`).
    int WritePrintMark(int row, const QString &id, int16_t process);
    QString lastPrintMarkError_;

    bool FilterOn() const { return blnFilterOn; }
    // True while the window unloads: the editor it closes then neither refreshes nor shows it.
    bool Closing() const { return closing_; }

    // The design (valid while loaded).
    forms::Frame *fraFilter = nullptr, *fraStatus = nullptr, *fraBillable = nullptr, *fraIncluded = nullptr;
    forms::ComboBox *comboBoxColSelections = nullptr, *comboBoxClass = nullptr;
    forms::TextBox *txtFilterDesc = nullptr, *txtVendorID = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr;
    forms::Label *lblVendorName = nullptr, *lblVendorEvent = nullptr, *lblNumRecords = nullptr, *lblHelp = nullptr;
    forms::OptionButton *OptActive = nullptr, *OptInactive = nullptr, *optStatusAll = nullptr;
    forms::OptionButton *optBillable = nullptr, *optNonBillable = nullptr, *optBillAll = nullptr;
    forms::OptionButton *optIncluded = nullptr, *OptNonIncluded = nullptr, *optIncludeAll = nullptr;
    forms::CommandButton *cmdApplyFilter = nullptr, *cmdShowAll = nullptr;
    forms::CommandButton *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr, *cmdDuplicate = nullptr,
                         *cmdImport = nullptr, *cmdPrint = nullptr, *cmdSelectAll = nullptr, *CmdSelectNone = nullptr,
                         *cmdFind = nullptr, *cmdKits = nullptr, *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;
    grid::BoundDataSource *DataSelect = nullptr;
    forms::MenuItem *mnuPrint = nullptr, *mnuPrintToggle = nullptr, *mnuPrintSelectAll = nullptr,
                    *mnuPrintUnselectAll = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    void CreateFilterFrame();
    void CreateButtons();
    void CreateMenus();
    void PopulateColSelections();
    void PopulateClasses();
    QString ListQuery(std::vector<vb::Variant> &params) const;
    // The On Hand Qty colour of one row, as the grid reaches it.
    void ColourRow(int row);
    void Find(bool askForText);
    void OpenEditor(const QString &productID, bool duplicate);
    bool SelectedProduct(const QString &verb, QString &productID) const;
    void cmdShowAll_Click();
    void cmdDuplicate_Click();
    void cmdImport_Click();
    void cmdKits_Click();
    void txtFilterDesc_LostFocus();
    void grdData_Click();
    void grdData_DblClick();
    void grdData_KeyDown(int &KeyCode, int Shift);
    void grdData_KeyPress(int &KeyAscii);

    bool blnFilterOn = false;
    QString strFindText;
    VendorField vendor_;
    bool closing_ = false;
};

} // namespace tb
