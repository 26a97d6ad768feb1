#pragma once
// The one editor of a repair-order bill: header, lines on the grid, the scan box and the ID box.
// The repair-order editor (frmROEdit) and the quote editor differ only by their EditorSettings:
// the word their messages use, captions, the status a new header gets and the quantity cap.
//
// Lines are written as soon as they are scanned, so the grid always shows what is stored. The
// design, modes and grid are in ROEditorBase.cpp, the header rules in ROEditorHeader.cpp, the lines
// in ROEditorLines.cpp and the scan box, keys and the lookup by ID in ROEditorScan.cpp.
#include "core/DocumentStatus.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Currency.h"
#include "winbase/BookingTechnician.h"
#include "winbase/CallBacks.h"
#include "winbase/LoadedRows.h"
#include "winbase/ModMainForms.h"
#include "winbase/ScanBox.h"
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <map>

namespace tb {

struct EditorSettings {
    QString windowName;        // "frmROEdit"; in lower case + "product" / "ro" it is the caller tag
    QString objectWord;        // "Repair Order": every message's word for the document
    QString caption;           // the window's title bar
    QString headerCaption;     // lblCaption until the first mode is set
    ROStatus newHeaderStatus;  // Status of a header the editor inserts
    float quantityCap;         // largest quantity of a line
};

class ROEditorBase : public forms::Form, public HeaderBar, public ROEditor, public ProductSelectedCaller,
                     public ROSelectedCaller, public UnsavedWorkWindow {
    Q_OBJECT
public:
    enum Mode : int { modeEdit = 1, modeAdd = 2, modeDisplay = 3 };

    QString CallingWindow;
    void SetWindowMode(int winmode);
    void ShowItem(const QString &ItemID, int32_t OrderID) override;
    void ClearWindow();
    void PopulateWindow(dao::Recordset &rs, bool reopen);
    void RefreshGrid(const QString &HighlightID);
    void AddRow(dao::Recordset &rs, bool SetFocusNow);
    void RefreshRow(dao::Recordset &rs, int arow, bool SetFocusNow);
    void CalculateTotals();
    bool ValidateItem(bool DoSound);
    bool SaveItem(bool DoSound, bool convert2openRO);
    void AddNewProduct();
    void ProductSelected(const QString &ItemID, const QString &vendorID = QString(),
                         const QString &vendorUOM = QString()) override;
    bool AddProduct(const QString &ItemID, const QString &barcode, bool DoSound, bool OnFly);
    void ClearUseLocation();
    void DeleteProduct();
    // The repair-order editor's quantities are single precision; the quote editor has its own
    // UpdateQty in currency values. Both run ApplyQty.
    void UpdateQty(float QtyChange, float QtyReplace);
    void UpdateUseLocation(const QString &NewUseLocationID);
    void DisplayProductDetail();
    void EditRODetail();
    bool ProcessBarcode(const QString &barcode);
    void SelectRO();
    void ROSelected(const QString &ItemID, int32_t OrderID) override;

    // The window state, readable by tests and the quote editor.
    int WindowMode() const { return lngWindowMode; }
    bool Editable() const { return blnEditable; }
    const QString &ROID() const { return strROID; }
    const QString &LastScan() const { return strLastScan; }
    const QString &UseLocationID() const { return strUseLocationID; }
    const EditorSettings &Settings() const { return settings_; }
    int HeadersAdded() const { return lngHeadersAdded; }
    int HeadersEdited() const { return lngHeadersEdited; }

    // The design (valid while loaded).
    forms::Label *Label10 = nullptr, *lblWindowMode = nullptr, *Label7 = nullptr, *lblOrderID = nullptr,
                 *Label4 = nullptr, *lblDate = nullptr, *Label5 = nullptr, *lblStatus = nullptr, *Label1 = nullptr,
                 *lblBarcode = nullptr, *lblNewLocation = nullptr, *LblUseLocation = nullptr, *lblMessage = nullptr,
                 *Label6 = nullptr, *lblTotalList = nullptr, *Label3 = nullptr;
    forms::TextBox *txtItemID = nullptr, *txtBarcode = nullptr, *txtVIN = nullptr, *txtYear = nullptr,
                   *txtMake = nullptr, *txtModel = nullptr, *txtBodyStyle = nullptr, *txtInsuranceName = nullptr,
                   *txtBodyHrs = nullptr, *txtRefinishHrs = nullptr;
    forms::CommandButton *cmdBrowseRO = nullptr, *cmdBrowseProduct = nullptr, *cmdAdd = nullptr,
                         *cmdDelete = nullptr, *cmdQtyPlus = nullptr, *cmdQtyMinus = nullptr, *cmdDetail = nullptr,
                         *cmdCancel = nullptr, *cmdClear = nullptr, *cmdConvertToRO = nullptr, *cmdPrint = nullptr,
                         *cmdSave = nullptr;
    forms::Frame *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    grid::FlexGrid *grdData = nullptr;

    // Grid columns.
    enum Column : int {
        colDetailID = 0, colProductID, colLocationID, colQty, colOnHand, colList, colExt, colBillable, colTechID,
        colProductName, colCount
    };

protected:
    explicit ROEditorBase(EditorSettings settings);
    void CreateControls() override;
    void Form_Load() override;
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_Unload(int &Cancel) override;

    // The mode a found header opens in (modeEdit, modeDisplay, or modeAdd for a new bill seeded
    // from it): status as stored (Null possible), the bill number of the row found and the one asked.
    virtual int ModeForHeader(const vb::Variant &status, int32_t foundBill, int32_t OrderID) const;
    // Shows or hides the Convert button; quoteShown: the header shown is a quote.
    virtual void ShowConvertButton(bool quoteShown);
    // Why a line may not take this quantity (a Single or a Currency, as the editor formed it);
    // empty when it may.
    virtual QString QuantityRefusal(const vb::Variant &qty) const;
    // Hands the quantities of a button, grid key, "/C" code, repeat scan or the line dialog to
    // this editor's UpdateQty, in the editor's own number type.
    virtual void RequestQty(double QtyChange, double QtyReplace)
    {
        UpdateQty(static_cast<float>(QtyChange), static_cast<float>(QtyReplace));
    }
    // Whether an accepted quantity change reloads the whole grid; otherwise only the changed row's
    // Quantity, Ext $ and On Hand colour are set.
    virtual bool ReloadsGridAfterQtyChange() const { return true; }
    // The steps of UpdateQty on the selected line; newQty forms the new quantity from the stored
    // Qty (Null or Empty when missing).
    void ApplyQty(const std::function<vb::Variant(const vb::Variant &stored)> &newQty);
    // Whether Print closes the shown bill into a printed one before printing it.
    virtual bool PrintClosesBill() const;
    // Whether leaving the window relocks the locked cabinet.
    virtual bool RelocksCabinet() const { return true; }
    // The bill ROSelected opens for the bill number it is handed: the repair-order editor always
    // opens the open bill (0).
    virtual int32_t BillToOpen(int32_t OrderID) const { (void)OrderID; return 0; }
    // Prepares the repair-order list that SEARCH is about to show.
    virtual void PrepareList(forms::Form *list) { (void)list; }

    // Button handlers.
    void cmdClear_Click();
    void cmdBrowseProduct_Click();
    void cmdBrowseRO_Click();
    void cmdSave_Click();
    void cmdConvertToRO_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdQtyMinus_Click();
    void cmdQtyPlus_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    // Exit's keeping of the header (the lines are stored as they are made): before a tool closes the
    // database and with it this window, the header is checked and saved as Exit does; false when
    // it cannot be (the window stays, and so does the database).
    bool LetWorkGo() override;

private:
    void CreateHeaderControls();
    void CreateVehicleControls();
    void CreateLineControls();
    void SetUpGrid();
    // Bill number shown in lblOrderID (0 when blank).
    int32_t ShownBill() const;
    // The selected line's Detail ID; "" after telling the user (message) or in Display mode.
    QString SelectedDetailID(const QString &message);
    // Inserts or updates the header row; raises on a database failure. The counters and the mode
    // follow only when it ran through.
    void WriteHeader(bool convert2openRO);
    void ReportSaveFailure(const QString &description, bool DoSound);
    // Another workstation may print (close) or delete the bill while this window shows it. Every
    // write to the bill's header or lines checks, inside its own transaction, that the bill is
    // still the open one: its header under the shown bill number, status Open or Quote. Raises on
    // a database failure. Only Edit mode has a stored bill to check.
    // A bill whose status has changed from the one shown (a quote converted to an open repair
    // order elsewhere) counts as no longer open: nothing is written to it from here.
    bool ShownBillStillOpen();
    // Runs `write` in one transaction after that check. False when the bill was no longer open:
    // nothing was written, the user has been told and the window shows the bill as it now stands.
    bool WriteToOpenBill(const QString &routine, const std::function<void()> &write);
    // The message that the bill was printed or deleted elsewhere, then the reload. A bill deleted
    // elsewhere leaves the window blank: nothing of it can be written back.
    void BillClosedElsewhere();
    // The header's vehicle and hours columns and status as this window last read or wrote them.
    // When another workstation has saved other values since, a header write overwrites none of
    // them: with the window's boxes as they were shown, the write leaves the header alone and the
    // boxes then show the stored values; with boxes the user changed too, the whole write (a
    // scanned line with it) is refused, told, and the bill shown again as it stands. Lines are not
    // part of it: adding or raising a line destroys nothing of another workstation's lines.
    void TakeShownHeader();
    QStringList VehicleBoxes() const;
    // After a write's transaction has ended: tells and reloads a refused header, or shows the
    // header another workstation stored.
    void AfterHeaderWrite();
    // Each line as this window last read or wrote it. A quantity change, a location change or a
    // delete of a line acts only on that line as shown: when another workstation has changed or
    // deleted it since, nothing is written, and once the transaction has ended the user is told
    // and the bill shown again as it stands. Other lines do not count: a line added or changed
    // elsewhere is not destroyed by a change to this one.
    void TakeShownLine(const QString &detailID);
    // Inside the line write's transaction; false (nothing to write) when the line is not as shown.
    bool LineAsShown(const QString &detailID);
    // After the transaction: tells and reloads when LineAsShown refused; false when it did not.
    bool AfterLineRefused();
    // Print acts on the bill as this window shows it: inside the print's transaction the stored
    // header and lines are read again (the lines by Detail ID, each as last read or written here).
    // A line added, deleted or changed, or a header saved, by another workstation since means
    // nothing is closed or printed; once the transaction has ended the user is told and the bill
    // shown as it now stands, to be checked and printed again.
    bool BillAsShown();
    void PrintChangedElsewhere();
    // The CCC export of a printed bill; a failure is told and the bill stays printed.
    bool ExportPrintedBill(int32_t bill);
    // After a print or Exit: relock the cabinet, end a one-task run, close the window.
    void CloseAfterWork();
    // What a failed print's box says before the failure: "Unable to print Repair Order <ID>".
    QString UnablePrint(const QString &roid) const;
    // The caller tag the product editor and the picker hand products back to.
    QString ProductCallerTag() const;
    void RemoveGridRow(int row);
    // Light red when the row's quantity exceeds its On Hand (editable only).
    void ColourOnHand(int row);
    int GridRowOf(const QString &detailID) const;
    bool ChooseLocation(const QString &id);
    void RunScan(const QString &barcode);
    // The focus to the scan box; from inside a LostFocus handler once the focus move has ended.
    void FocusScanBox();
    void SetPrompt(forms::TextBox *box, const QString &message);
    void ClearPrompt(forms::TextBox *box);
    void txtItemID_LostFocus();
    void txtItemID_KeyDown(int &KeyCode, int Shift);
    void txtItemID_KeyPress(int &KeyAscii);
    void grdData_KeyDown(int &KeyCode, int Shift);
    void grdData_KeyPress(int &KeyAscii);
    std::vector<forms::TextBox *> TextBoxes() const;

    EditorSettings settings_;
    QString strROID;
    int lngWindowMode = 0;
    bool blnEditable = false;
    // Over the whole run: the one instance of the window keeps them while it is closed.
    int lngHeadersAdded = 0;
    int lngHeadersEdited = 0;
    QString strUseLocationID;
    QString strLastScan;
    bool blnConverting = false;
    // The usage location of the line the last scan made or raised: a repeated code raises that line.
    QString lastScanLocation_;
    // The user moved the grid's selection with the keyboard since the last scan made or raised a
    // line: a repeated code then raises the line the user chose, not the last scan's.
    bool lineChosenSinceScan_ = false;
    bool refreshing_ = false;
    bool lastScanResult_ = false;
    bool inFocusMove_ = false;   // a LostFocus handler of the window's other boxes runs
    // When the shown bill was read: a bill printed elsewhere since then is the one to show.
    QDateTime shownAt_;
    // Grows each time a bill closed elsewhere was reloaded: a caller with a second step stops.
    int billReloads_ = 0;
    // The status of the bill shown (open or quote); set when it is shown or this window writes it.
    int32_t shownStatus_ = 0;
    bool convertedElsewhere_ = false;   // set by ShownBillStillOpen, told by BillClosedElsewhere
    LoadedRows shownHeader_;
    QStringList shownVehicle_;
    // Set by WriteHeader when it refused, or left the header to another workstation's values;
    // acted on once the transaction has ended.
    bool headerChangedElsewhere_ = false;
    bool headerTakenFromElsewhere_ = false;
    std::map<QString, LoadedRows> shownLines_;
    bool lineChangedElsewhere_ = false;
    // Closing a bill books its usage: never without the technician the window opened with.
    BookingTechnician technician_;
    ScanBoxWiring scanWiring_;
};

} // namespace tb
