// The return windows' own fields (the vendor box, the repair-order reference), the return to
// inventory's look-up by product row, and the two quantity dialogs.
#include "CountsFixture.h"

#include "counts_returns/LineQtyDialog.h"
#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"
#include "dialogs/frmSelectItemModal.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include <QTest>

using namespace tb;
using namespace tb::forms;

namespace {

class FieldsTest : public test::CountsTest {};

TEST_F(FieldsTest, AVendorIDIsShownAsStoredAndTheUserMovesOnToScanning)
{
    auto *w = Open<frmReturnToVendor>();
    w->txtVendorID->SetFocus();
    EXPECT_EQ(w->lblMessage->Caption(), "Scan or type the Vendor ID");
    test::TypeText(w->txtVendorID, "primary");
    test::PressKey(w->txtVendorID, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(w->txtVendorID->Text(), "PRIMARY");
    EXPECT_EQ(w->lblVendorName->Caption(), "Primary Supply");
    EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtBarcode));
}

TEST_F(FieldsTest, AnUnknownVendorIsEmptiedSilently)
{
    auto *w = Open<frmReturnToVendor>();
    w->txtVendorID->SetFocus();
    test::TypeText(w->txtVendorID, "NOBODY");
    test::PressKey(w->txtVendorID, Qt::Key_Tab);
    test::ProcessEvents();
    EXPECT_EQ(w->txtVendorID->Text(), "");
    EXPECT_EQ(w->lblVendorName->Caption(), "");
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(FieldsTest, AltDownOpensTheVendorListWithoutALookUp)
{
    auto *w = Open<frmReturnToVendor>();
    w->txtVendorID->SetFocus();
    test::TypeText(w->txtVendorID, "PRI");
    test::PressKey(w->txtVendorID, Qt::Key_Down, Qt::AltModifier);
    test::ProcessEvents();
    Form *list = Forms::Find("frmDropdownDAO");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Shown());
    EXPECT_EQ(w->txtVendorID->Text(), "PRI");
    EXPECT_EQ(w->lblVendorName->Caption(), "");
    list->Unload();
}

TEST_F(FieldsTest, AReturnLineIsOneProductRowWithItsVendor)
{
    auto *w = Open<frmReturnToInventory>();
    ScanCode("111");
    ScanCode("444");   // no vendor, no unit
    ScanCode("111B");
    EXPECT_EQ(Cells(), QStringList({"P1\t2\tPrimer\tACME\tAcme Paint\tEA", "P4\t1\tDisc\t\t\t"}));
    // The picker's hand-back finds the row by ID, vendor and unit; empty ones match a row without.
    w->ProductSelected("P4", "", "");
    w->ProductSelected("P1", "PRIMARY", "EA");   // no such row: nothing
    EXPECT_EQ(Lines(), QStringList({"P1 x 2", "P4 x 2"}));
}

TEST_F(FieldsTest, ACodeOfSeveralProductRowsOpensThePicker)
{
    auto *w = Open<frmReturnToInventory>();
    modals.Expect("frmSelectItemModal", [](Form *f) {
        auto *p = static_cast<frmSelectItemModal *>(f);
        const int row = p->grdData->FindRow("P6", 1, 0);
        ASSERT_GT(row, 0);
        // The products the code names lead the list, the first of them highlighted.
        EXPECT_LE(row, 2);
        EXPECT_TRUE(QStringList({"P5", "P6"}).contains(p->grdData->TextMatrix(1, 0))) << p->grdData->TextMatrix(1, 0).toStdString();
        EXPECT_EQ(p->grdData->Row(), 1);
        p->grdData->SetRow(row);
        p->cmdSave->ClickByUser();
    });
    ScanCode("P5");   // P5's ID and P6's barcode
    modals.Verify();
    EXPECT_EQ(Cells(), QStringList{"P6\t1\tWax\tGONE\t\tEA"});

    modals.Expect("frmSelectItemModal", [](Form *f) { static_cast<frmSelectItemModal *>(f)->cmdCancel->ClickByUser(); });
    ScanCode("P5");
    modals.Verify();
    EXPECT_EQ(Lines(), QStringList{"P6 x 1"});

    const int before = Alerts();
    ScanCode("NOPE");   // unknown: the alert only, never the offer to add
    EXPECT_EQ(Alerts() - before, 1);
    EXPECT_EQ(Lines(), QStringList{"P6 x 1"});
    (void)w;
}

// A shop with more products than the picker reads at once: its list comes in chunks, and the
// count of a list whose order binds the scanned code must be given the query's parameters.
TEST_F(FieldsTest, ThePickerOfALargeShopListsTheScannedCodesProductsFirst)
{
    dao::Database &db = database.Db();
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 600; ++i)
        db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, VendorID) "
                                  "VALUES (?, 'Bulk', ?, 0, 'ACME')"),
                   {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("9%1").arg(i)});
    db.Execute(QStringLiteral("UPDATE Ze18Product SET Barcode2 = 'B0302' WHERE ProductID = 'B0303'"));
    db.Execute(QStringLiteral("COMMIT"));
    Open<frmReturnToInventory>();
    bool listed = false;
    modals.Expect("frmSelectItemModal", [&](Form *f) {
        auto *p = static_cast<frmSelectItemModal *>(f);
        ASSERT_GT(p->grdData->Rows(), 600);
        EXPECT_EQ(QStringList({p->grdData->TextMatrix(1, 0), p->grdData->TextMatrix(2, 0)}),
                  QStringList({"B0302", "B0303"}));
        EXPECT_TRUE(p->cmdSave->Enabled());
        listed = true;
        p->grdData->SetRow(2);
        p->cmdSave->ClickByUser();
    });
    ScanCode("B0302");   // B0302's ID and B0303's second barcode
    modals.Verify();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(log->Errors.isEmpty()) << log->Errors.join("\n").toStdString();
    EXPECT_EQ(Lines(), QStringList{"B0303 x 1"});
}

TEST_F(FieldsTest, TheReferenceBoxShowsItsPrompt)
{
    auto *w = Open<frmReturnToInventory>();
    w->txtROID->SetFocus();
    test::ProcessEvents();
    EXPECT_EQ(w->lblMessage->Caption(), "Scan or type the Repair Order ID");
    EXPECT_EQ(w->txtROID->BackColor(), QColor(255, 128, 128));
    w->txtBarcode->SetFocus();
    test::ProcessEvents();
    EXPECT_NE(w->txtROID->BackColor(), QColor(255, 128, 128));
}

// The dialog as the user leaves it: the box's text typed over the selected quantity, then Save.
struct DialogCase {
    const char *typed;
    bool ok;
    const char *qty;        // the handed-back quantity when ok
    const char *message;    // the refusal otherwise ("%1": the field, "%2": the text)
};

// Every line quantity dialog of the count and return windows, as the program registers them.
std::vector<QString> LineQtyDialogNames()
{
    std::vector<QString> names;
    for (const QString &name : Forms::RegisteredNames()) {
        const bool loaded = Forms::IsLoaded(name);
        Form *f = Forms::ByName(name);
        if (dynamic_cast<LineQtyDialog *>(f)) names.push_back(f->Name());
        if (f && !loaded) f->Unload();
    }
    return names;
}

// Runs `leave` on each line quantity dialog shown modal on a quantity of 3, then checks what it
// handed back: `qty` (nullptr: refused, the dialog left by Exit).
void EachLineQtyDialog(test::ScriptedModals &modals, const std::function<void(LineQtyDialog *, const QString &field)> &leave,
                       const char *qty)
{
    const std::vector<QString> names = LineQtyDialogNames();
    ASSERT_FALSE(names.empty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        auto *d = dynamic_cast<LineQtyDialog *>(Forms::ByName(name));
        ASSERT_TRUE(d);
        d->ProductName = "Primer";
        d->Qty = vb::Currency::FromInt(3);
        modals.Expect(d->Name(), [&](Form *) {
            EXPECT_EQ(d->txtQty->Text(), "3");
            EXPECT_EQ(d->txtQty->selectedText(), "3");
            leave(d, d->lblQty->Caption().remove('&'));
            if (!qty) d->cmdCancel->ClickByUser();
        });
        d->Show(vbModal);
        modals.Verify();
        EXPECT_EQ(d->OKPressed, qty != nullptr);
        if (qty) {
            EXPECT_EQ(QString::number(d->Qty.ToDouble(), 'g', 15), qty);
        }
        d->Unload();
    }
}

TEST_F(FieldsTest, TheQuantityDialogsCheckAndRoundTheEntry)
{
    const char *negative = "The quantity must be 0 or a positive number.";
    const char *notANumber =
        "%1 %2 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.";
    const char *tooLarge = "%1 %2 is too large: at most 922 337 203 685 477.58, the most a line's quantity holds.";
    const DialogCase cases[] = {
        {"7", true, "7", nullptr},
        {"2.345", true, "2.35", nullptr},
        {"2.344", true, "2.34", nullptr},
        {"1500", true, "1500", nullptr},
        {"0", true, "0", nullptr},
        {"-1", false, nullptr, negative},
        {"1.2.3", false, nullptr, notANumber},
        {"2.675", true, "2.68", nullptr},
        {"99999.99", true, "99999.99", nullptr},
        {"1e20", false, nullptr, notANumber},
        {"1e3", false, nullptr, notANumber},
        // Only what the line holds caps the quantity.
        {"100000", true, "100000", nullptr},
        {"1234567.25", true, "1234567.25", nullptr},
        {"123456789012.34", true, "123456789012.34", nullptr},
        {"100000000000000000000", false, nullptr, tooLarge},
        // The whole text is the number, typed with a point; never its leading part, and a comma in
        // any place is none ("1,250" is 1250 on one desktop and 1.25 on the next).
        {"12.50", true, "12.5", nullptr},
        {"12.5", true, "12.5", nullptr},
        {"1,250", false, nullptr, notANumber},
        {"1,25", false, nullptr, notANumber},
        {"12,50", false, nullptr, notANumber},
        {"1,250.00", false, nullptr, notANumber},
        {"1.234,56", false, nullptr, notANumber},
        {"abc", false, nullptr, notANumber},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EachLineQtyDialog(
            modals,
            [&](LineQtyDialog *d, const QString &field) {
                d->txtQty->SetText(c.typed);
                if (!c.ok)
                    prompts.ExpectMsgBox("Invalid Information", QString::fromLatin1(c.message).arg(field, c.typed));
                d->cmdSave->ClickByUser();
                prompts.Verify();
            },
            c.qty);
    }
    // A blank quantity: the count's dialog (with a comment) and the return's refuse it each in
    // their words.
    auto *count = Forms::Get<frmPhysicalProductQty>();
    count->Qty = vb::Currency::FromInt(3);
    modals.Expect("frmPhysicalProductQty", [&](Form *) {
        count->txtQty->SetText("");
        prompts.ExpectMsgBox("Invalid Information", negative);
        count->cmdSave->ClickByUser();
        prompts.Verify();
        count->cmdCancel->ClickByUser();
    });
    count->Show(vbModal);
    modals.Verify();
    count->Unload();
}

// The keys a user types over the selected quantity ("K," the German keypad's decimal key): the
// box shows what is handed back, or the dialog refuses it; every key that is part of a written
// number stays in the box, every other key the mask drops sounds.
TEST_F(FieldsTest, TypedQuantitiesAreHandedBackAsShownOrRefused)
{
    const char *notANumber =
        "%1 %2 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.";
    const struct {
        const char *keys, *shown;
        int alerts;
        const char *qty;   // nullptr: refused
    } cases[] = {
        {"2K,5", "2.5", 0, "2.5"},
        {"2K.5", "2.5", 0, "2.5"},
        {"2,5", "2,5", 0, nullptr},
        {"12,50", "12,50", 0, nullptr},
        {"1,250", "1,250", 0, nullptr},
        {"1e20", "1e20", 0, nullptr},
        {"1.234,56", "1.234,56", 0, nullptr},
        {"--5", "--5", 0, nullptr},
        {"12.5.0", "12.5.0", 0, nullptr},
        {"1x2", "12", 1, "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EachLineQtyDialog(
            modals,
            [&](LineQtyDialog *d, const QString &field) {
                const int before = Alerts();
                test::TypeKeys(d->txtQty, c.keys);
                EXPECT_EQ(d->txtQty->Text(), c.shown);
                EXPECT_EQ(Alerts() - before, c.alerts);
                if (!c.qty) prompts.ExpectMsgBox("Invalid Information", QString::fromLatin1(notANumber).arg(field, c.shown));
                d->cmdSave->ClickByUser();
                prompts.Verify();
            },
            c.qty);
    }
}

TEST_F(FieldsTest, TheQuantityKeysStepWithinTheirLimits)
{
    auto *d = Forms::Get<frmReturnToVendorProductQty>();
    d->Qty = vb::Currency::FromInt(998);
    modals.Expect("frmReturnToVendorProductQty", [&](Form *) {
        QTest::keyClick(d->txtQty, Qt::Key_Up);
        EXPECT_EQ(d->txtQty->Text(), "999");
        QTest::keyClick(d->txtQty, Qt::Key_Up);
        EXPECT_EQ(d->txtQty->Text(), "999");
        d->txtQty->SetText("0.5");
        QTest::keyClick(d->txtQty, Qt::Key_Down);
        EXPECT_EQ(d->txtQty->Text(), "-0.5");
        QTest::keyClick(d->txtQty, Qt::Key_Down);
        EXPECT_EQ(d->txtQty->Text(), "-0.5");
        d->txtQty->SetText("");
        QTest::keyClicks(d->txtQty, "a-1");   // the sign stays for Save to refuse, the letter is dropped
        EXPECT_EQ(d->txtQty->Text(), "-1");
        d->txtQty->SetText("-0.5");
        prompts.ExpectMsgBox("Invalid Information", "The quantity must be 0 or a positive number.");
        d->cmdSave->ClickByUser();
        d->txtQty->SetText("");
        prompts.ExpectMsgBox("Invalid Information",
                             "The quantity is blank.  If you want to delete this product from the list, enter a zero.");
        d->cmdSave->ClickByUser();
        d->cmdCancel->ClickByUser();
    });
    d->Show(vbModal);
    modals.Verify();
    EXPECT_FALSE(d->OKPressed);
}

TEST_F(FieldsTest, TheCountDialogChangesTheLinesQuantityAndComment)
{
    auto *w = Open<frmPhysical>();
    ScanCode("111");
    ScanCode("222");
    SelectLine(1);
    modals.Expect("frmPhysicalProductQty", [](Form *f) {
        auto *d = static_cast<frmPhysicalProductQty *>(f);
        EXPECT_EQ(d->lblProductName->Caption(), "Primer");
        test::TypeText(d->txtQty, "4");
        d->txtComment->SetText("don't");
        d->cmdSave->ClickByUser();
    });
    w->grdData->SetFocus();
    test::PressKey(w->grdData, Qt::Key_Return);
    modals.Verify();
    EXPECT_EQ(Cells(), QStringList({"P1\t4\t2.5\t4\tPrimer\tdont", "P2\t1\t10\t19.99\tFiller\t"}));

    // The close box ends it like Exit: the line stays.
    modals.Expect("frmPhysicalProductQty", [](Form *f) {
        auto *d = static_cast<frmPhysicalProductQty *>(f);
        test::TypeText(d->txtQty, "9");
        d->close();
    });
    SelectLine(2);
    w->GetNewQty();
    modals.Verify();
    EXPECT_EQ(Lines(), QStringList({"P1 x 4", "P2 x 1"}));
}

TEST_F(FieldsTest, TheReturnDialogRemovesALineSetToZero)
{
    auto *w = Open<frmReturnToVendor>();
    ScanCode("111");
    modals.Expect("frmReturnToVendorProductQty", [](Form *f) {
        auto *d = static_cast<frmReturnToVendorProductQty *>(f);
        test::TypeText(d->txtQty, "0");
        d->cmdSave->ClickByUser();
    });
    w->GetNewQty();
    modals.Verify();
    EXPECT_TRUE(Lines().isEmpty());
}

} // namespace
