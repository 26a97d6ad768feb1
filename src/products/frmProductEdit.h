#pragma once
// The record window of one product: shows a product (Display), adds one (Add) or changes one
// (Edit). The product record rules and the save, with the ledger rows of the changes and the
// hand-back to the window that asked, are in frmProductEditSave.cpp.
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "winbase/BookingTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/LoadedRows.h"
#include "winbase/ModMainForms.h"
#include "winbase/VendorField.h"
#include <cstdint>
#include <map>
#include <vector>

namespace tb {

class frmProductEdit : public forms::Form, public HeaderBar, public RecordEditor, public ModeWindow {
    Q_OBJECT
public:
    frmProductEdit();

    enum Mode : int { modeEdit = 1, modeAdd = 2, modeDisplay = 3 };

    // KeepWindowOpen and CallingWindow: RecordEditor.
    void PopulateClass();
    void ShowItem(const QString &ItemID, const QString &VendorID = QString(), const QString &vendoruom = QString()) override;
    void SetWindowMode(int winmode) override;
    void ClearWindow();
    void PopulateWindow(dao::Recordset &rs);
    void SetClassCombo(int32_t ClassID);
    bool ValidateItem();
    bool SaveItem();
    void ReorderQtyDecrement();
    void ReorderQtyIncrement();
    void MinimumQtyDecrement();
    void MinimumQtyIncrement();
    void OnHandQtyDecrement();
    void OnHandQtyIncrement();
    void DropDownVendor() { vendor_.DropDownVendor(); }

    // The number boxes, in the order the save checks them, with the words their messages name them
    // by. Each box's rule is its mask's (whole numbers, never negative, either sign); every box of
    // the editor with a mask is here.
    struct NumberField {
        forms::TextBox *box;
        QString name;
    };
    std::vector<NumberField> NumberFields() const;

    int WindowMode() const override { return windowMode_; }
    bool Editable() const { return editable_; }
    const QString &LoadedID() const { return loadedID_; }
    int AddedCount() const { return addedCount_; }
    int EditedCount() const { return editedCount_; }

    // The design (valid while loaded).
    forms::Label *lblWindowMode = nullptr, *lblStatus = nullptr, *lblSuggestBarcode = nullptr,
                 *lblVendorName = nullptr, *lblVendorEvent = nullptr;
    forms::TextBox *txtItemID = nullptr, *txtReferenceID = nullptr, *txtProductName = nullptr, *txtBarcode = nullptr,
                   *txtBarcode2 = nullptr, *txtVendorID = nullptr, *txtManufacturer = nullptr, *txtReOrderUnit = nullptr,
                   *txtReorderQty = nullptr, *txtMinimumQty = nullptr, *txtOnHandQty = nullptr, *txtCostPrice = nullptr,
                   *txtListPrice = nullptr;
    forms::CommandButton *cmdDropVendorID = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
    forms::CheckBox *chkBillable = nullptr, *chkIncluded = nullptr, *chkActive = nullptr;
    forms::ComboBox *cboClass = nullptr;
    forms::TabStrip *TabMain = nullptr;
    forms::PictureBox *PicPicture = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_KeyPress(int &KeyAscii) override;
    void Form_Unload(int &Cancel) override;

private:
    void CreateDetails(QWidget *page);
    void cmdSave_Click();
    void cmdCancel_Click();
    void lblSuggestBarcode_DblClick();
    void txtItemID_LostFocus();
    void EnterMovesOn(int &KeyAscii);
    void QuantityKeyDown(int &KeyCode, forms::TextBox *box);
    void Step(forms::TextBox *box, int direction);
    void ShowPicture(const QString &productID);
    // The record rules and the save's hand-back (frmProductEditSave.cpp).
    bool Refuse(const QString &message, const QString &title, QWidget *focus, bool keepTab = false);
    QString NumberRefusal(const NumberField &f) const;
    bool HandBack(const QString &productID, const QString &vendorID, const QString &orderUnit);
    // The stored row of the loaded product as the save would write it back, and the quantity and
    // price boxes as they were shown: a save that finds the row changed elsewhere writes nothing,
    // and a box the user left alone books nothing and keeps its stored value.
    void TakeLoaded();

    QString loadedID_;
    int windowMode_ = modeAdd;
    bool editable_ = false;
    BookingTechnician technician_;
    LoadedRows loaded_;
    // The number boxes' texts as PopulateWindow wrote them, while the loaded product shows.
    std::map<const forms::TextBox *, QString> shown_;
    bool Untouched(const forms::TextBox *box) const;
    bool modeSet_ = false;
    int addedCount_ = 0;
    int editedCount_ = 0;
    VendorField vendor_;
};

} // namespace tb
