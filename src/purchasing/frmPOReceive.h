#pragma once
// The receiving window "PO Receipt": what arrived against an Open purchase order, line by line,
// by grid edits, clicks on the ordered quantity, product scans and the "/C" and "/B" scan
// commands; the save books each line's receipt since the last save and closes the order or keeps
// its back orders open. The window, its events and Exit are in frmPOReceive.cpp; the lines,
// receive steps and scans in frmPOReceiveLines.cpp; loading and saving in frmPOReceiveSave.cpp.
#include "platform/forms/Form.h"
#include <QDateTime>
#include <QHash>
#include "platform/vb/Currency.h"
#include "purchasing/POListWindow.h"
#include "winbase/BookingTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/ModMainForms.h"

namespace tb {
namespace grid { class FlexGrid; }

class frmPOReceive : public forms::Form, public HeaderBar, public ProductSelectedCaller, public POWindow, public UnsavedWorkWindow {
    Q_OBJECT
public:
    frmPOReceive();

    // The grid's columns.
    enum Column : int {
        colProductID, colProductName, colOrderUOM, colUnitSize, colUnitCost, colQtyOrdered, colOrderCost,
        colQtyReceived, colQtyBackordered, colReceiptCost, colDetailID, kCols
    };

    void InitForm(const QString &POID) override;
    bool ValidateItem();
    void ClearWindow();
    void BrowseProduct();
    void ProductSelected(const QString &ItemID, const QString &vendorID = QString(),
                         const QString &vendorUOM = QString()) override;
    bool HighlightProduct(const QString &ItemID, const QString &barcode, bool DoSound);
    void RefreshRow(int arow);
    void CalculateTotals();
    bool ProcessBarcode(const QString &barcode);
    void ReceiveAllRow(int arow);
    void ReceiveNoneRow(int arow);
    void ReceiveNoBackorderRow(int arow);
    void ReceiveAllRows();
    void UpdateQty(vb::Currency QtyChange, vb::Currency QtyReplace);
    void ReceiveQty(int arow, float NewReceiveQty);
    void DisplayProductDetail();
    void SetupGrid();

    bool Changed() const { return blnChanged; }
    bool Saved() const { return blnSaved; }

    // The design (valid while loaded).
    forms::Label *lblPOID = nullptr, *lblVendorID = nullptr, *lblVendorName = nullptr, *lblDate = nullptr,
                 *lblTechID = nullptr, *lblTotalCost = nullptr, *lblTotalReceiptCost = nullptr, *lblMessage = nullptr,
                 *Label1 = nullptr;
    forms::TextBox *txtBarcode = nullptr;
    forms::CommandButton *cmdBrowseProduct = nullptr, *cmdReceiveAll = nullptr, *cmdSave = nullptr,
                         *cmdClose = nullptr, *cmdDetail = nullptr;
    grid::FlexGrid *grdData = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    void CreateHeader();
    void CreateButtons();
    void cmdClose_Click();
    // Exit's question while the listed items are not saved ("Cancel Now?"): also asked before a
    // tool closes the database and with it this window.
    bool LetWorkGo() override;
    void cmdSave_Click();
    void cmdReceiveAll_Click();
    bool SaveReceipt();
    // The steps of a save: the question about back orders (false: the user cancelled), the
    // receipt written in one transaction, and within it one line's receipt and booking (false:
    // the save stops, `out` says why). Messages wait for the end of the transaction.
    struct ReceiptOutcome {
        QString tail, changed;            // the texts of a refusal, made once per save
        QString refusal, refusalTitle, failure;
        bool saved = false, technicianGone = false;
        void Refuse(const QString &text, const QString &title)
        {
            refusal = text;
            refusalTitle = title;
        }
    };
    bool AskStatusAfterReceipt(int32_t &newStatus);
    void WriteReceipt(int32_t newStatus, ReceiptOutcome &out);
    bool BookReceiptLine(int r, const QString &poid, const QString &vendor, const QDateTime &now, ReceiptOutcome &out);
    void txtBarcode_KeyPress(int &KeyAscii);
    void txtBarcode_LostFocus();
    void grdData_Click();
    void grdData_KeyPress(int &KeyAscii);
    void grdData_ValidateEdit(int Row, int Col, bool &Cancel);
    void FocusScanBox();
    // Takes what the scan box holds, empties it, then acts on it.
    void TakeScanBox();
    bool IsLine(int arow) const;
    // Writes a quantity back into a cell as plain text.
    void SetQty(int arow, int col, double value);

    bool blnChanged = false;
    bool blnSaved = false;
    QString strFindText;
    // Loading stopped part-way: a save would store a list it did not read in full.
    bool blnLoadFailed = false;
    // Each line's received quantity as loaded (by PODetailID): the save books what this window
    // received since, and refuses when another workstation changed it meanwhile; the window then
    // loads the order again as it now stands, so the next save books against what is stored.
    QHash<int32_t, float> loadedReceived_;
    // A receipt books: never without the technician the window opened with.
    BookingTechnician technician_;
};

} // namespace tb
