/*
 * Collects products going back to a vendor and books every line against the vendor ID in the box
 * above the list. CreateFieldControls builds the vendor field, places its controls and wraps their
 * handlers, so a successful lookup moves the user on to scanning. Opening the drop-down suspends
 * the lookup that leaving the box would otherwise start. ValidateFields checks that an ID is
 * present and not too long, and BookLine reads the ID and comment straight from their boxes.
 */
#include "counts_returns/frmReturnToVendor.h"

#include "core/zModLog.h"
#include "counts_returns/LineQtyDialog.h"
#include "ledger/zModAdjustment.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/DocumentPrinting.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScopeGuard>

namespace tb {

using namespace forms;

namespace {
// Shared by the box's input limit, the check in ValidateFields and the number shown in its
// message, so the three stay in step.
constexpr int kVendorIDLimit = 25;


ScanListSettings ReturnToVendorSettings()
{
    ScanListSettings s;
    s.windowName = QStringLiteral("frmReturnToVendor");
    s.caption = QStringLiteral("Return to Vendor");
    s.headers = {QStringLiteral("Product ID"), QStringLiteral("Unit Quantity"), QStringLiteral("Product Name")};
    s.leftColumns = {0, 2};
    s.keyCol = 0;
    s.qtyCol = 1;
    s.nameCol = 2;
    s.removeAtZero = true;
    s.saveCaption = QStringLiteral("&Save and Return to Vendor");
    s.saveTip = QStringLiteral("Create Return to Vendor adjustments");
    s.saveWord = QStringLiteral("Return To Vendor");
    s.addWord = QStringLiteral("Return to Vendor");
    s.fieldRows = 1;
    return s;
}
} // namespace

frmReturnToVendor::frmReturnToVendor() : ScanListWindow(ReturnToVendorSettings()) {}

void frmReturnToVendor::FitVendorName()
{
    // A vendor's name of up to 50 characters shows whole: on one line, or on two at the label's
    // size or a smaller one (down to 70 %), never cut at the label's edge.
    if (nameFont_.pointSizeF() <= 0) nameFont_ = lblVendorName->font();
    QFont font = nameFont_;
    const QRect room = lblVendorName->contentsRect();
    const QString name = lblVendorName->Caption();
    // Each fit starts from nameFont_, not the label's current font, so shrinking for a long name
    // does not carry over to the next. From 12 points the steps run down by halves to 8.5, as 8 is
    // under the 8.4 limit. If nothing fits, the last size tried is used.
    for (double points = nameFont_.pointSizeF(); points >= nameFont_.pointSizeF() * 0.7; points -= 0.5) {
        font.setPointSizeF(points);
        // The height of 10000 leaves wrapping bounded by width alone; the real height needed is
        // compared with the label afterwards.
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, name);
        if (need.width() <= room.width() && need.height() <= room.height()) break;
    }
    lblVendorName->setFont(font);
}

void frmReturnToVendor::CreateFieldControls(int top)
{
    // Starts from a fresh field, which also drops earlier callbacks, so AfterLookup has to be set
    // after this. The members below are plain copies of the field's pointers, kept for direct use
    // by this window.
    vendor_ = VendorField();
    vendor_.Create(this, nullptr, QStringLiteral("Vendor ID"), 120, top, 4800);
    Label13 = vendor_.Label13;
    txtVendorID = vendor_.txtVendorID;
    cmdDropVendorID = vendor_.cmdDropVendorID;
    lblVendorName = vendor_.lblVendorName;
    lblVendorEvent = vendor_.lblVendorEvent;
    // In line with the scan box below it.
    Label13->Move(120, top + 45, 2880, 255);
    Label13->setBuddy(txtVendorID);
    txtVendorID->Move(3000, top, 3000, 315);
    cmdDropVendorID->Move(6000, top, 315, 315);
    // Room for two whole lines of a long name beside the box, centred on its line.
    lblVendorName->Move(6420, top - 25, 4020, 365);
    lblVendorName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Refits whenever the caption changes, so the font follows each new vendor name.
    lblVendorName->Change = [this] { FitVendorName(); };

    // A vendor found moves the user on to scanning.
    vendor_.AfterLookup = [this](bool found) {
        if (found) FocusAfterMove(txtBarcode);
    };
    txtVendorID->GotFocus = [this] { ShowFocusPrompt(txtVendorID, lblMessage, QStringLiteral("Scan or type the Vendor ID")); };
    // The handler already on the box is saved before it is replaced, then captured by value,
    // because this local is gone when the event fires. Without it, leaving the box would no longer
    // look the vendor up.
    auto lookUp = txtVendorID->LostFocus;
    txtVendorID->LostFocus = [this, lookUp] {
        if (!droppingDown_ && lookUp) lookUp();
        txtVendorID->SetBackColor(SystemWindow());
    };
    txtVendorID->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDown && Shift == vbAltMask) {
            // Zeroing the code marks the key as handled, so the box does not act on Alt+Down as
            // well.
            KeyCode = 0;
            DropDownVendor();
        }
    };
    cmdDropVendorID->Click = [this] { DropDownVendor(); };
}

void frmReturnToVendor::Form_Load()
{
    ScanListWindow::Form_Load();
    txtVendorID->SetMaxLength(kVendorIDLimit);
}

// The list opens over the box: what was typed so far is left for the list to preselect, not
// looked up as the box loses the focus to the list.
void frmReturnToVendor::DropDownVendor()
{
    droppingDown_ = true;
    // The guard clears the flag however the method ends, even by an exception; a flag left set
    // would switch off the lookup for good.
    const auto done = qScopeGuard([this] { droppingDown_ = false; });
    vendor_.DropDownVendor();
    // Pending events run while the flag is still set, so a focus change queued by the opening list
    // is also kept from starting a lookup.
    QCoreApplication::processEvents();
}

void frmReturnToVendor::ClearFields() { IgnoreErrors([&] { txtVendorID->SetText(QString()); }); }

bool frmReturnToVendor::ValidateFields(bool DoSound)
{
    const QString id = txtVendorID->Text();
    // Checks only presence and length: 25 characters pass, 26 do not. Whether the vendor exists is
    // not tested here.
    if (!id.isEmpty() && id.size() <= kVendorIDLimit) return true;
    // The focus moves before the message appears, so the user is back in the vendor box once it is
    // dismissed.
    IgnoreErrors([&] { txtVendorID->SetFocus(); });
    if (DoSound) BadScanAlert(this);
    vb::MsgBox(QStringLiteral("The Vendor ID is missing or is too long (max ") + QString::number(kVendorIDLimit) +
                   QStringLiteral(" characters)."),
               vb::vbInformation, QStringLiteral("Invalid Information"));
    return false;
}

Control *frmReturnToVendor::EmptyListFocus() { return txtVendorID; }

void frmReturnToVendor::FillLine(int row, dao::Recordset &product)
{
    grdData->SetTextMatrix(row, colProductName, vb::NzText(product.Value(QStringLiteral("ProductName"))));
}

// Vendor and comment come from the window, not the row, so changing either box before saving
// affects every line booked afterwards.
bool frmReturnToVendor::BookLine(int row)
{
    return CreateReturnToVendorAdjustment(CellText(row, colProductID),
                                          static_cast<float>(CellQty(CellText(row, colQty)).ToDouble()),
                                          txtVendorID->Text(), txtComment->Text());
}

void frmReturnToVendor::PrintDocument() { Documents().PrintReturnToVendor(1, 0); }

LineQtyDialog *frmReturnToVendor::QtyDialog() { return forms::Forms::Instance<frmReturnToVendorProductQty>(); }

} // namespace tb

#include "moc_frmReturnToVendor.cpp"
