// The header of the bill: checking it, storing it, the Save, Clear and Convert buttons.
#include "repair_orders/editor/ROEditorBase.h"

#include "core/AppServices.h"
#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModRepairOrderHeaders.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"

namespace tb {

using namespace forms;

// Checks the header boxes, writes the bill's row in Ze18ROHeader and runs the buttons that ask for
// it. A button calls ValidateItem, then SaveItem, which runs WriteHeader directly for a new header
// or inside WriteToOpenBill for a stored one, and then AfterHeaderWrite. WriteHeader compares the
// stored row with the snapshot from TakeShownHeader; on a difference it writes nothing and sets
// one of two flags. AfterHeaderWrite acts on those flags once the write has ended, either with a
// message and a reload or by quietly refilling the boxes.
bool ROEditorBase::ValidateItem(bool DoSound)
{
    // Stays false until the checks have run to their end, so a refusal and a caught error give the
    // same answer.
    bool ok = false;
    Attempt(
        [&] {
            for (TextBox *t : TextBoxes()) {
                const QString clean = SQLSafe(t->Text());
                if (clean != t->Text()) t->SetText(clean);
            }
            const QString id = txtItemID->Text();
            auto refuse = [&](const QString &text, const QString &title) {
                IgnoreErrors([&] { txtItemID->SetFocus(); });
                if (DoSound) BadScanAlert(this);
                vb::MsgBox(text, vb::vbInformation, title);
            };
            // An ID of 25 characters passes, one of 26 is refused.
            if (id.isEmpty() || id.size() > 25) {
                refuse(QStringLiteral("The Order ID is missing or is too long (max 25 characters)."),
                       QStringLiteral("Invalid Information"));
                return;
            }
            // Asked for a new header only: in edit mode the stored row would match its own ID and
            // block every save.
            if (lngWindowMode == modeAdd) {
                const bool duplicate = RetryDB(QStringLiteral("ValidateItem"), [&] {
                    return !dbMain.OpenRecordset(QStringLiteral("SELECT ROID FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                                                 {id, ShownBill()})
                                .EOF();
                });
                if (duplicate) {
                    // Both editors keep the repair order's wording here: the ID is the repair order's.
                    refuse(QStringLiteral("The Repair Order ID is a duplicate of an existing ID."),
                           QStringLiteral("Duplicate Information"));
                    return;
                }
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportWindowFailure(this, QStringLiteral("Unable to validate ") + settings_.objectWord + QStringLiteral(" - ") + description,
                                DoSound);
        });
    return ok;
}

// Errors leave as exceptions, so callers wrap this in Attempt. It can also return normally without
// having written a stored bill, so callers must look at the two "elsewhere" flags or run
// AfterHeaderWrite. The convert argument has an effect only on a header that is already stored.
void ROEditorBase::WriteHeader(bool convert2openRO)
{
    const QDateTime now = sys::Now();
    const RepairOrderVehicle vehicle{txtVIN->Text().trimmed(),       txtYear->Text().trimmed(),
                                     txtMake->Text().trimmed(),      txtModel->Text().trimmed(),
                                     txtBodyStyle->Text().trimmed(), txtInsuranceName->Text().trimmed(),
                                     txtBodyHrs->Text().trimmed(),   txtRefinishHrs->Text().trimmed()};
    if (lngWindowMode == modeAdd) {
        const QString id = txtItemID->Text();
        RepairOrderHeader header;
        header.ROID = id;
        header.BillID = 0;
        header.RODate = now;
        header.Status = settings_.newHeaderStatus;
        header.Vehicle = vehicle;
        header.DateUpdated = now;
        AddRepairOrderHeader(header);
        // Set before TakeShownHeader, whose query looks the new row up by strROID.
        strROID = id;
        shownStatus_ = settings_.newHeaderStatus;
        ++lngHeadersAdded;
        TakeShownHeader();
    } else {
        // Inside the write's transaction: what another workstation saved since is not overwritten.
        if (shownHeader_.Now() != LoadedRows::Stand::Same) {
            (VehicleBoxes() == shownVehicle_ ? headerTakenFromElsewhere_ : headerChangedElsewhere_) = true;
            // Nothing is written on this path. If the boxes still equal shownVehicle_, the user
            // typed nothing that could be lost and the new values are simply taken over; otherwise
            // the user has to be told.
            return;
        }
        // The values are matched to the question marks by position: eight vehicle fields and the
        // date, then the status if converting, then the two keys. That makes 11 values for a plain
        // save and 12 for a conversion.
        dao::Params p = {vehicle.VIN,       vehicle.CarYear,       vehicle.CarMake, vehicle.CarModel,
                         vehicle.BodyStyle, vehicle.InsuranceName, vehicle.BodyHrs, vehicle.RefinishHrs, now};
        QString sql = QStringLiteral("UPDATE Ze18ROHeader SET VIN = ?, CarYear = ?, CarMake = ?, CarModel = ?, BodyStyle = ?,"
                                     " InsuranceName = ?, BodyHrs = ?, RefinishHrs = ?, DateUpdated = ?");
        if (convert2openRO) {
            sql += QStringLiteral(", Status = ?");
            p.push_back(kROOpen);
        }
        sql += QStringLiteral(" WHERE ROID = ? AND BillID = ?");
        p.push_back(strROID);
        p.push_back(ShownBill());
        const int changed = RetryDB(QStringLiteral("SaveItem"), [&] { return dbMain.Execute(sql, p); });
        // No row changed means the header is gone. Throwing here keeps the counter, the shown
        // status and the snapshot as they were.
        if (changed == 0) throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("SaveItem"));
        if (convert2openRO) shownStatus_ = kROOpen;
        ++lngHeadersEdited;
        // Without a new snapshot the next save would take this window's own change for one made at
        // another workstation.
        TakeShownHeader();
    }
}

// Remembers the boxes and the stored row together, so strROID and the shown bill must already name
// the stored header. DateUpdated is not in the query, so a save that moved nothing but the date
// does not count as a change.
void ROEditorBase::TakeShownHeader()
{
    shownVehicle_ = VehicleBoxes();
    shownHeader_.Take({{QStringLiteral("SELECT Status, VIN, CarYear, CarMake, CarModel, BodyStyle, InsuranceName, BodyHrs, "
                                       "RefinishHrs FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                        {strROID, ShownBill()}}});
}

// Trimmed in the same way as the values WriteHeader stores, so a stray blank at the end of a box
// is not taken for typing.
QStringList ROEditorBase::VehicleBoxes() const
{
    QStringList out;
    for (const TextBox *box : {txtVIN, txtYear, txtMake, txtModel, txtBodyStyle, txtInsuranceName, txtBodyHrs,
                               txtRefinishHrs})
        out << box->Text().trimmed();
    return out;
}

// Must run after the write has ended, because it may show a message and reload the bill. With
// neither flag set it does nothing.
void ROEditorBase::AfterHeaderWrite()
{
    const QString roid = strROID;
    const int32_t bill = ShownBill();
    if (headerChangedElsewhere_) {
        // Both flags are cleared before the message, so the same change is not reported again by a
        // later save.
        headerChangedElsewhere_ = headerTakenFromElsewhere_ = false;
        TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("save"), settings_.objectWord, roid);
        // EditRODetail compares this count to learn that the bill was reloaded while it was
        // working.
        ++billReloads_;
        strLastScan.clear();
        ShowItem(roid, bill);
        return;
    }
    if (!headerTakenFromElsewhere_) return;
    headerTakenFromElsewhere_ = false;
    IgnoreErrors([&] {
        dao::Recordset rs = RetryDB(QStringLiteral("SaveItem"), [&] {
            return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                                        {roid, bill});
        });
        if (rs.EOF()) return;
        const std::pair<TextBox *, const char *> boxes[] = {
            {txtVIN, "VIN"},           {txtYear, "CarYear"},   {txtMake, "CarMake"},
            {txtModel, "CarModel"},    {txtBodyStyle, "BodyStyle"}, {txtInsuranceName, "InsuranceName"},
            {txtBodyHrs, "BodyHrs"},   {txtRefinishHrs, "RefinishHrs"}};
        for (const auto &[box, column] : boxes) box->SetText(vb::NzText(rs.Value(QString::fromLatin1(column))));
        // Taken again after the refill, so boxes and snapshot agree and the next save is not held
        // up by the same change.
        TakeShownHeader();
    });
}

void ROEditorBase::ReportSaveFailure(const QString &description, bool DoSound)
{
    const QString text = QStringLiteral("Unable to save ") + settings_.objectWord + QLatin1Char(' ') + strROID +
                         QStringLiteral(" - ") + description;
    if (DoSound) BadScanAlert(this);
    ReportError(text, QStringLiteral("Error"));
}

// Returns whether the caller may go on. False means the window is not editable, the write failed,
// the bill is no longer open, or the header changed elsewhere while the boxes held typing.
bool ROEditorBase::SaveItem(bool DoSound, bool convert2openRO)
{
    if (!blnEditable) {
        vb::MsgBox(QStringLiteral("Changes to ") + settings_.objectWord + QStringLiteral(" are not allowed to be saved."),
                   vb::vbInformation, QStringLiteral("Save Prohibited"));
        return false;
    }
    bool closedElsewhere = false;
    const bool ok = Attempt(
        [&] {
            // A stored bill is written only while it is still the open one.
            if (lngWindowMode == modeEdit)
                closedElsewhere = !WriteToOpenBill(QStringLiteral("SaveItem"), [&] { WriteHeader(convert2openRO); });
            else
                WriteHeader(convert2openRO);
        },
        [&](const QString &description) { ReportSaveFailure(description, DoSound); });
    if (closedElsewhere) return false;
    if (headerChangedElsewhere_) {
        AfterHeaderWrite();
        return false;
    }
    AfterHeaderWrite();
    // From here on the header exists, so the next save updates it instead of inserting it a second
    // time.
    if (ok) SetWindowMode(modeEdit);
    return ok;
}

// Every step that fails returns at once and leaves the window open with its contents. ValidateItem
// has to come first, as SaveItem does not check the ID itself.
void ROEditorBase::cmdSave_Click()
{
    if (lngWindowMode == modeDisplay) return;
    if (!ValidateItem(false)) return;
    if (!SaveItem(false, false)) return;
    // Keeping the window open takes precedence over shutting down: the window is made ready for
    // the next header instead.
    if (KeepWindowOpen) {
        SetWindowMode(modeAdd);
        ClearWindow();
        IgnoreErrors([&] { txtItemID->SetFocus(); });
    } else if (blnCmdShutdown) {
        Services().Terminate();
    } else {
        Unload();
    }
}

void ROEditorBase::cmdConvertToRO_Click()
{
    if (txtItemID->Text().isEmpty()) return;
    // A refused header keeps the window open, so nothing typed is lost.
    if (!ValidateItem(false)) return;
    // Raised for the length of the save alone, and lowered before the result is looked at, so a
    // failed conversion does not leave it set.
    blnConverting = true;
    const bool saved = SaveItem(false, true);
    blnConverting = false;
    // A save that failed has told why; the window stays with the quote as the user left it, or,
    // when another workstation printed or deleted it, as it now stands.
    if (!saved) return;
    if (blnCmdShutdown) Services().Terminate();
    else Unload();
}

// Goes back to adding without asking for a save. The last two steps are guarded separately, so a
// failure with the button does not keep the cursor from the ID box.
void ROEditorBase::cmdClear_Click()
{
    SetWindowMode(modeAdd);
    ClearWindow();
    IgnoreErrors([&] { ShowConvertButton(false); });
    IgnoreErrors([&] { txtItemID->SetFocus(); });
}

// The header is stored before the picker opens, so the bill already exists when a product is
// chosen.
void ROEditorBase::cmdAdd_Click()
{
    strLastScan.clear();
    if (!ValidateItem(false)) return;
    if (!SaveItem(false, false)) return;
    AddNewProduct();
}

void ROEditorBase::cmdBrowseProduct_Click()
{
    if (!ValidateItem(false)) return;
    if (!SaveItem(false, false)) return;
    AddNewProduct();
}

} // namespace tb
