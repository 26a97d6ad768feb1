// The scan box and its codes, the ID box and the lookup by ID, the grid's keys and the window's
// Escape.
#include "repair_orders/editor/ROEditorBase.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModScanCommand.h"
#include "core/zModGeneral.h"
#include "ledger/ModLookups.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/ScanBox.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace tb {

using namespace forms;


// ---- Scan codes.

bool ROEditorBase::ProcessBarcode(const QString &barcode)
{
    // A code completed while another is handled waits in the scan box's one queue
    // (HandleScanCode): scans never nest here.
    RunScan(barcode);
    return lastScanResult_;
}

void ROEditorBase::RunScan(const QString &barcode)
{
    lastScanResult_ = false;
    const ScanCommand cmd = ParseScanCommand(barcode);
    switch (cmd.kind) {
    case ScanKind::Empty:
    case ScanKind::Unknown:
    case ScanKind::NoChange:
        return;
    case ScanKind::Product: {
        // Every scan, a repeat too, adds or raises the line of the product scanned, found among
        // the stored lines inside the add's own transaction: never the grid's selection, which a
        // reload, a click or another workstation's new line may have put on another product. A
        // repeat raises the line the last scan made or raised, at that line's location; raising
        // destroys nothing another workstation wrote, so it has nothing to refuse.
        const bool repeat = !strLastScan.isEmpty() && cmd.text.compare(strLastScan, Qt::CaseInsensitive) == 0;
        // Unless the user has moved to another line with the arrow keys since: then the code is
        // "one more of this one", for the line the user chose.
        if (repeat && lineChosenSinceScan_) {
            ClearUseLocation();
            RequestQty(1, 0);
            lastScanResult_ = true;
            return;
        }
        if (repeat) strUseLocationID = lastScanLocation_;
        const QString location = strUseLocationID;
        const bool added = AddProduct(QString(), cmd.text, true, true);
        if (added) {
            FocusScanBox();
            strLastScan = cmd.text;
            lastScanLocation_ = location;
            lineChosenSinceScan_ = false;
            lastScanResult_ = true;
        }
        if (added || repeat) ClearUseLocation();
        return;
    }
    case ScanKind::Button: {
        CommandButton *button = nullptr;
        if (cmd.text == QLatin1String("DE")) {
            strLastScan.clear();
            button = cmdDelete;
        } else if (cmd.text == QLatin1String("PR")) {
            button = cmdPrint;
        } else if (cmd.text == QLatin1String("SA")) {
            button = cmdSave;
        } else if (cmd.text == QLatin1String("CL")) {
            button = cmdClear;
        } else if (cmd.text == QLatin1String("EX")) {
            button = cmdCancel;
        }
        if (!button) return;
        lastScanResult_ = true;
        // As a click would: a hidden or disabled button does nothing.
        if (button->isVisibleTo(this) && button->isEnabled()) button->Press();
        return;
    }
    case ScanKind::SetQuantity:
        RequestQty(0, cmd.quantity);
        lastScanResult_ = true;
        return;
    case ScanKind::ChangeQuantity:
        RequestQty(cmd.quantity, 0);
        lastScanResult_ = true;
        return;
    case ScanKind::BadQuantity:
        BadScanAlert(this);
        return;
    case ScanKind::Location:
        lastScanResult_ = ChooseLocation(cmd.text);
        FocusScanBox();
        return;
    }
}

bool ROEditorBase::ChooseLocation(const QString &id)
{
    QString stored = id;
    const QString name = GetUseLocationName(stored);
    if (name.isEmpty()) {
        BadScanAlert(this);
        vb::MsgBox(QStringLiteral("The location you entered is not valid."), vb::vbExclamation,
                   QStringLiteral("Invalid Location"));
        return false;
    }
    strUseLocationID = stored;
    LblUseLocation->SetCaption(stored + QStringLiteral(" - ") + name);
    strLastScan.clear();
    return true;
}

void ROEditorBase::FocusScanBox()
{
    if (inFocusMove_ || scanWiring_.inLostFocus) FocusAfterMove(txtBarcode);
    else IgnoreErrors([&] { txtBarcode->SetFocus(); });
}

// ---- The scan box.

void ROEditorBase::SetPrompt(TextBox *box, const QString &message)
{
    if (lngWindowMode == modeDisplay) return;
    ShowFocusPrompt(box, lblMessage, message);
}

void ROEditorBase::ClearPrompt(TextBox *box) { ClearFocusPrompt(box, lblMessage); }

// ---- The ID box and the lookup by ID.

void ROEditorBase::txtItemID_KeyPress(int &KeyAscii)
{
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    SendTab();
}

void ROEditorBase::txtItemID_KeyDown(int &KeyCode, int Shift)
{
    if (KeyCode == vbKeyDown && Shift == vbAltMask) {
        KeyCode = 0;
        SelectRO();
    }
}

void ROEditorBase::txtItemID_LostFocus()
{
    inFocusMove_ = true;
    const auto done = qScopeGuard([this] { inFocusMove_ = false; });
    ClearPrompt(txtItemID);
    const QString id = SQLSafe(txtItemID->Text());
    if (id != txtItemID->Text()) txtItemID->SetText(id);
    if (id.isEmpty()) {
        SetWindowMode(modeAdd);
        ClearWindow();
        return;
    }
    if (id.compare(strROID, Qt::CaseInsensitive) == 0) return;
    if (id.at(0).isDigit() && id.size() > 10) {
        BadScanAlert(this);
        vb::MsgBox(QStringLiteral("Incorrect Repair Order ID, please try again."),
                   vb::vbInformation, QStringLiteral("ID Too Long"));
        ClearWindow();
        FocusAfterMove(txtItemID);
        return;
    }
    Attempt(
        [&] {
            const vb::Variant open = RetryDB(QStringLiteral("txtItemID_LostFocus"), [&] {
                return GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ? AND BillID = 0"),
                                  QStringLiteral("ROID"), {id});
            });
            if (!open.IsEmpty()) {
                ShowItem(open.IsNull() ? QString() : open.ToString(), 0);
                FocusScanBox();
                return;
            }
            SetWindowMode(modeAdd);
            ClearWindow();
            txtItemID->SetText(id);
            strROID = id;
            FocusScanBox();
            const vb::Variant any = RetryDB(QStringLiteral("txtItemID_LostFocus"), [&] {
                return GetDBField(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = ?"), QStringLiteral("ROID"), {id});
            });
            if (!any.IsEmpty()) {
                ROSelected(id, 0);
                FocusScanBox();
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to lookup existing ") + settings_.objectWord + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
}

void ROEditorBase::SelectRO()
{
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(QStringLiteral("frmSelectItem")); });
    auto *picker = dynamic_cast<ModelessPicker *>(f);
    if (!picker) return;
    const QString id = SQLSafe(txtItemID->Text());
    IgnoreErrors([&] { picker->SetSelectItemID(id); });
    // Every bill of that repair order, whatever its status.
    if (!id.isEmpty())
        IgnoreErrors([&] {
            if (auto *all = f->Find<OptionButton>(QStringLiteral("OptAll"))) all->SetValue(true);
        });
    IgnoreErrors([&] { picker->InitForm(4, settings_.windowName + QStringLiteral("ro"), true, QString()); });
    IgnoreErrors([&] { f->Show(); });
}

void ROEditorBase::ROSelected(const QString &ItemID, int32_t OrderID)
{
    if (ItemID.isEmpty()) {
        IgnoreErrors([&] { txtItemID->SetText(strROID); });
        IgnoreErrors([&] { txtItemID->SetFocus(); });
        return;
    }
    if (OrderID == -1) {
        IgnoreErrors([&] { SetWindowMode(modeAdd); });
        IgnoreErrors([&] { ClearWindow(); });
        IgnoreErrors([&] { txtItemID->SetText(ItemID); });
        strROID = ItemID;
        IgnoreErrors([&] { FocusScanBox(); });
        return;
    }
    IgnoreErrors([&] { ShowItem(ItemID, BillToOpen(OrderID)); });
    IgnoreErrors([&] { FocusScanBox(); });
}

// SEARCH opens the repair-order list with the typed ID highlighted, not the picker. A failure
// inside the list reaches the handler's last-resort catch.
void ROEditorBase::cmdBrowseRO_Click()
{
    Form *list = Forms::ByName(QStringLiteral("frmROMaintenance"));
    if (!list || !list->IsLoaded()) return;
    PrepareList(list);
    list->SetWindowState(vbNormal);
    list->Show();
    list->SetFocus();
    if (auto *l = dynamic_cast<ROListWindow *>(list)) l->RefreshGrid(txtItemID->Text());
}

// ---- Grid and window keys.

void ROEditorBase::grdData_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    switch (KeyCode) {
    case vbKeyUp:
    case vbKeyDown:
    case vbKeyPageUp:
    case vbKeyPageDown:
    case vbKeyHome:
    case vbKeyEnd:
        lineChosenSinceScan_ = true;
        break;
    case vbKeyReturn:
        KeyCode = 0;
        EditRODetail();
        break;
    case vbKeyInsert:
        strLastScan.clear();
        AddNewProduct();
        break;
    case vbKeyDelete:
        DeleteProduct();
        break;
    case vbKeyOemPlus:
        KeyCode = 0;
        RequestQty(1, 0);
        IgnoreErrors([&] { grdData->SetFocus(); });
        break;
    case vbKeyOemMinus:
        KeyCode = 0;
        RequestQty(-1, 0);
        IgnoreErrors([&] { grdData->SetFocus(); });
        break;
    default:
        break;
    }
}

void ROEditorBase::grdData_KeyPress(int &KeyAscii)
{
    if (KeyAscii == vbKeyReturn) KeyAscii = 0;
}

void ROEditorBase::Form_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == vbKeyEscape && lngWindowMode == modeDisplay) {
        KeyCode = 0;
        Unload();
    }
}

} // namespace tb
