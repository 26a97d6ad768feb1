#pragma once
// The product label set-up window: a label stock from the catalogue fills the page and label
// measurements, which the user may adjust; the font size, the fields, the labels to skip and the
// copies per product; then the marked products are laid out on the labels and previewed, and the
// print marks may be cleared. The cabinet label window (frmLabelCabinetSetup) is its twin.
// The preview and the closing question are in frmLabelSetupPreview.cpp.
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"
#include <cstdint>
#include <memory>

namespace tb {

class arLabelBase;

class frmLabelSetup : public forms::Form, public HeaderBar, public LabelSetupWindow {
    Q_OBJECT
public:
    frmLabelSetup();

    // LabelType: LabelSetupWindow.
    void InitForm() override;
    void RefreshAvery();
    void SaveLabelDetails();
    void LoadLabelDetails();

    // The page values SetValues keeps for the preview (twips, single precision).
    struct PageValues {
        float Top = 0, Bottom = 0, Left = 0, Right = 0, LabelHeight = 0, LabelWidth = 0, VSpacing = 0, HSpacing = 0,
              PrintWidth = 0;
        int32_t Orientation = 0;   // 0 portrait, 1 landscape
        int16_t Columns = 0, FontSize = 0;
    };
    const PageValues &Page() const { return page_; }
    bool Loading() const { return loading_; }

    // The design (valid while loaded).
    forms::ComboBox *cmbStyle = nullptr, *cmbFont = nullptr;
    forms::TextBox *txtValue[8] = {};
    forms::TextBox *txtColumns = nullptr;
    forms::OptionButton *optOrientation[2] = {};
    forms::Frame *fraPage = nullptr, *fraOrientation = nullptr, *fraLabel = nullptr, *fraSettings = nullptr,
                 *fraFields = nullptr;
    forms::Label *lblFont = nullptr, *lblSkip = nullptr, *lblRepeat = nullptr, *lblInstructions = nullptr;
    forms::UpDown *updSkip = nullptr, *updRepeat = nullptr;
    forms::CheckBox *chkDesc = nullptr, *chkItemID = nullptr, *chkPrice = nullptr, *chkBarcode = nullptr,
                    *chkBarcode2 = nullptr, *chkReferenceID = nullptr, *chkPicture = nullptr, *chkColorLine = nullptr;
    forms::CommandButton *cmdPreview = nullptr, *cmdCancel = nullptr;

protected:
    explicit frmLabelSetup(const QString &name);
    // What the cabinet twin changes.
    virtual QString Title() const { return QStringLiteral("Label Setup"); }
    virtual QString ExpectedType() const { return QStringLiteral("productlabel"); }
    virtual std::unique_ptr<arLabelBase> CreateLayout() const;
    // The stock's barcode size, font size and field widths (the cabinet layout keeps its design).
    virtual void AdaptLayout(arLabelBase &layout) const;

    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    void SetValues(bool recalc);
    bool ValidateText(forms::TextBox *box);
    double BoxInches(int box) const;
    // The room rule of the label boxes: a label's height and width are more than 0, each with the
    // spacing beside it more than 0 (else the labels of a row or column would stand on one
    // another), and no wider or taller than the page's print area; a margin is 0 or more. Every
    // box is checked where it is typed, the margins too (a margin that squeezes the label off the
    // page is named, not the label's size beside it, which may not even be typed into). The
    // message naming the value that breaks it (`box`: the box just typed, -1: any), or empty.
    QString RoomProblem(int box) const;
    void PreviewLabels();
    void ClearPrintChecks();
    void cmbFont_Click();
    void cmbStyle_Click();
    void cmdCancel_Click();
    void cmdPreview_Click();
    void optOrientation_Click();
    void txtValue_Validate(forms::TextBox *box, bool &Cancel);
    QString ChosenStockID() const;
    void Fail(const QString &what, const QString &description, const QString &title = QStringLiteral("Preview Error"));

    dao::Database catalogue_;
    bool loading_ = false;
    PageValues page_;
};

} // namespace tb
