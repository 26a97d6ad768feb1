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
#include <QScopeGuard>

namespace tb {

using namespace forms;

namespace {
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

void frmReturnToVendor::CreateFieldControls(int top)
{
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
    lblVendorName->Move(6420, top + 45, 4020, 255);

    // A vendor found moves the user on to scanning.
    vendor_.AfterLookup = [this](bool found) {
        if (found) FocusAfterMove(txtBarcode);
    };
    txtVendorID->GotFocus = [this] { ShowFocusPrompt(txtVendorID, lblMessage, QStringLiteral("Scan or type the Vendor ID")); };
    auto lookUp = txtVendorID->LostFocus;
    txtVendorID->LostFocus = [this, lookUp] {
        if (!droppingDown_ && lookUp) lookUp();
        txtVendorID->SetBackColor(SystemWindow());
    };
    txtVendorID->KeyDown = [this](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDown && Shift == vbAltMask) {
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
    const auto done = qScopeGuard([this] { droppingDown_ = false; });
    vendor_.DropDownVendor();
    QCoreApplication::processEvents();
}

void frmReturnToVendor::ClearFields() { IgnoreErrors([&] { txtVendorID->SetText(QString()); }); }

bool frmReturnToVendor::ValidateFields(bool DoSound)
{
    const QString id = txtVendorID->Text();
    if (!id.isEmpty() && id.size() <= kVendorIDLimit) return true;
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
