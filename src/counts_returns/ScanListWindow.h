#pragma once
// The one window of every scanned product list that is saved with one button: the physical count,
// the two returns and the kit editor. Products come in through the scan box, the product picker or
// the product editor (both hand them back through ProductSelected under the window's caller tag);
// each line's quantity changes with the buttons, the grid's keys, "/C" codes or the member's
// quantity dialog; "/B" codes press Save and Exit. Nothing is stored until the save, which books
// every line through the ledger in one transaction (all or nothing) and then prints the member's
// document from the still-filled window. The kit editor saves its lines as a kit instead (its own
// SaveItem).
//
// A member gives its settings (columns, which column is key, quantity and name, whether a line
// goes at 0 or only below 0, its dialog, words and captions) and overrides the few steps that
// differ: its own fields, checks, how a line is filled and booked, the document.
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Currency.h"
#include "winbase/BookingTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"
#include "winbase/ScanBox.h"
#include <QStringList>

namespace tb {

class LineQtyDialog;

struct ScanListSettings {
    QString windowName;     // "frmPhysical"; lower case + "product" is the caller tag
    QString caption;        // window caption and header
    QStringList headers;    // grid columns in order
    QList<int> leftColumns; // left-aligned columns
    QList<int> hiddenColumns;
    int keyCol = 0, qtyCol = 1, nameCol = 2;
    int commentCol = -1;    // the line's own comment (the physical count)
    bool removeAtZero = false;   // the returns: a line goes at 0; the count keeps a line at 0
    QString saveCaption, saveTip;
    QString saveWord;       // "Physical Count": "Unable to save Physical Count information - "
    QString addWord;        // "Physical Count": "Unable to add product to the Physical Count - "
    int fieldRows = 0;      // rows of the member's own fields above the scan box
    bool requiresLogIn = false;   // its launcher asks for the technician whatever the settings
};

class ScanListWindow : public forms::Form, public HeaderBar, public ProductSelectedCaller, public UnsavedWorkWindow {
    Q_OBJECT
public:
    // 1. Public state.
    bool KeepWindowOpen = false;
    QString CallingWindow;
    // 2.-12. The family's members in their order.
    void ClearWindow();
    bool ValidateItem(bool DoSound);
    virtual bool SaveItem(bool DoSound);
    void AddNewProduct();
    void ProductSelected(const QString &ItemID, const QString &vendorID = QString(),
                         const QString &vendorUOM = QString()) override;
    bool AddProduct(const QString &ItemID, const QString &barcode, bool DoSound, bool OnFly);
    void DeleteProduct();
    void UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace);
    void DisplayProductDetail();
    void GetNewQty();
    bool ProcessBarcode(const QString &barcode);

    const ScanListSettings &Settings() const { return settings_; }
    QString CallerTag() const { return settings_.windowName.toLower() + QStringLiteral("product"); }
    // A quantity as the grid writes it: 2, 2.5, 1.01.
    static QString QtyText(vb::Currency q);
    // The numeric value of a cell (the number at its start; none reads as 0).
    static vb::Currency CellQty(const QString &text);

    forms::Label *lblBarcode = nullptr, *lblMessage = nullptr, *lblComment = nullptr, *lblHelp = nullptr;
    forms::TextBox *txtBarcode = nullptr, *txtComment = nullptr;
    forms::CommandButton *cmdBrowseProduct = nullptr, *cmdAdd = nullptr, *cmdDelete = nullptr,
                         *cmdQtyMinus = nullptr, *cmdQtyPlus = nullptr, *cmdDetail = nullptr, *cmdSave = nullptr,
                         *cmdCancel = nullptr;
    forms::Frame *fraProducts = nullptr;
    grid::FlexGrid *grdData = nullptr;

protected:
    explicit ScanListWindow(ScanListSettings settings);
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

    // ---- What a member adds or changes.
    // Its own fields, laid out in the rows above the scan box (first row at `top`).
    virtual void CreateFieldControls(int top) { (void)top; }
    virtual void ClearFields() {}
    // Its checks before the list check (the vendor); false after telling the user.
    virtual bool ValidateFields(bool DoSound) { (void)DoSound; return true; }
    // Where the focus goes when the list is empty at save.
    virtual forms::Control *EmptyListFocus();
    // Fills the member's other columns of a new line from the product row.
    virtual void FillLine(int row, dao::Recordset &product) { (void)row; (void)product; }
    // Books one line inside the save's transaction; false when the ledger refused it.
    virtual bool BookLine(int row) = 0;
    virtual void PrintDocument() = 0;
    // The scan of a product code (the return to inventory asks when several rows share it).
    virtual bool ScanProduct(const QString &code);
    // The product editor's Display of the selected line.
    virtual void ShowLineDetail(forms::Form *editor, int row);
    virtual LineQtyDialog *QtyDialog() = 0;

    // ---- For members.
    // The selected line, or 0 after telling the user `message` ("Select Row").
    int SelectedLine(const QString &message);
    // Appends a line (key, 1, FillLine) or raises the line `match` finds; fits the columns, makes
    // it current and scrolls to it.
    void AddOrRaise(int found, const QString &productID, dao::Recordset &product);
    // Opens the product editor for the add or activate paths under the caller tag.
    // The inactive product's question and editor; always false.
    bool OfferActivation(const QString &productID, const QString &barcode, bool DoSound);
    void ReportAddFailure(const QString &description);
    void FocusScanBox();
    void FocusGrid();
    // Every "txt" box made safe before the checks.
    void CleanTextBoxes();
    QString CellText(int row, int col) const { return grdData->TextMatrix(row, col); }
    int LineCount() const { return grdData->Rows() - 1; }

    ScanListSettings settings_;

private:
    void CreateLineControls(int top);
    void cmdSave_Click();
    void cmdCancel_Click();
    // Exit's question when the list has lines ("Exit Now?"): also asked before a tool closes the
    // database and with it this window.
    bool LetWorkGo() override;
    void grdData_KeyDown(int &KeyCode, int Shift);
    void grdData_KeyPress(int &KeyAscii);
    void UnloadIfLoaded(const QString &name);
    ScanBoxWiring scanBox_;
    BookingTechnician technician_;   // the save books: never without the technician it opened with
};

} // namespace tb
