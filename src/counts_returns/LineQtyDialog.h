#pragma once
// The modal dialog in which one line of a scan list gets a new quantity (and in the physical count
// also its comment). The caller loads it, sets ProductName, Qty (and Comment), shows it modal and,
// when OKPressed, reads Qty (and Comment); then it unloads it. Save and Exit hide it; the close box
// ends it as Exit does. It touches no table.
#include "platform/forms/Form.h"
#include "platform/vb/Currency.h"
#include "winbase/ModMainForms.h"

namespace tb {

class LineQtyDialog : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    vb::Currency Qty;
    QString ProductName;
    QString Comment;        // the physical dialog only
    bool OKPressed = false;

    bool ValidateItem(bool DoSound);
    bool SaveItem(bool DoSound);
    void QtyDecrement();
    void QtyIncrement();
    bool HasComment() const { return hasComment_; }

    forms::Label *Label10 = nullptr, *lblProductName = nullptr, *lblQty = nullptr, *lblComment = nullptr;
    forms::TextBox *txtQty = nullptr, *txtComment = nullptr;
    forms::CommandButton *cmdQtyMinus = nullptr, *cmdQtyPlus = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;

protected:
    // name: the window's name; header: the header bar's caption; qtyCaption: the box's label;
    // validateWord: "Physical Quantity" in "Unable to validate Physical Quantity - ".
    LineQtyDialog(const QString &name, const QString &caption, const QString &header, const QString &qtyCaption,
                  const QString &validateWord, bool hasComment);
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;

private:
    void cmdSave_Click();
    void cmdCancel_Click();
    bool BoxNumber(double *v) const;
    QString shownQty_;   // the line's quantity as Form_Activate showed it
    void RefuseQty(const QString &message, int icon);
    QString caption_, header_, qtyCaption_, validateWord_;
    bool hasComment_;
};

class frmPhysicalProductQty : public LineQtyDialog {
    Q_OBJECT
public:
    frmPhysicalProductQty();
};

class frmReturnToVendorProductQty : public LineQtyDialog {
    Q_OBJECT
public:
    frmReturnToVendorProductQty();
};

} // namespace tb
