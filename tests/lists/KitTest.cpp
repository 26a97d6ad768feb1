// The kits: the kit list and the kit editor it opens. A kit is numbered when first saved and its
// lines are written with it; a save writes exactly the grid's lines or, on any failure, nothing;
// deleting a kit takes its lines with it.
#include "ListsFixture.h"

#include "counts_returns/LineQtyDialog.h"
#include "dialogs/DialogWindows.h"
#include "dialogs/frmSelectItem.h"
#include "lists/KitWindows.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "products/ProductWindows.h"
#include "products/frmProductEdit.h"
#include "support/OtherProcess.h"
#include <QLabel>

// Texts shown as texts when a comparison fails.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Takes kits through the list and the editor it opens, then compares what the grid shows with what
// the database holds. StoreKit seeds rows, Open goes through the list to the editor and fills the
// members list and kit, ScanCode and SelectLine work on the grid, and Lines reads it. StoredLines
// and Kits read the tables after a save. The clock stands still, so a line written by a save can
// be told from a seeded one by its date. Expected message boxes and modal dialogs must be
// announced before the action that raises them.
class KitTest : public test::ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        sys::SetClock(&clock);
        // The editor opens the product picker, the quantity dialog and the product editor by name,
        // so these windows have to be registered first.
        RegisterDialogWindows();
        RegisterProductWindows();
        // P3 has no vendor or reorder unit, so a line made from it shows how missing values are
        // stored.
        database.Db().Execute(
            "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, VendorID, ReorderUnit) VALUES "
            "('P1', 'Primer', '111', 0, 'ACME', 'EA'), ('P2', 'Filler', '222', 0, 'ACME', 'QT'), "
            "('P3', 'Tape', '333', 0, NULL, NULL), ('P4', 'Disc', '444', 0, 'PRIMARY', 'BX')");
    }
    void TearDown() override
    {
        ListsTest::TearDown();
        // The clock is a member of this fixture and dies with it, so the system must not keep a
        // pointer to it. The base class is torn down first, while the fake clock is still in
        // place.
        sys::SetClock(nullptr);
    }
    // A stored kit and its lines: "product qty" each, keys from firstKey on.
    void StoreKit(int kitID, const QString &name, const QStringList &lines, int firstKey)
    {
        // Only the header is written when the list of lines is empty, and firstKey then goes
        // unused.
        database.Db().Execute("INSERT INTO Ze18Kits (KitID, KitName, KitDescription) VALUES (?, ?, 'stored')",
                              {kitID, name});
        for (const QString &line : lines) {
            // Expects one space between product and quantity, as in "P1 1".
            const QStringList part = line.split(' ');
            // Barcode, vendor and unit stay null and the date is old, so a line that a save has
            // rewritten stands out. StoreKit(5, "Tint", {"P1 1", "P2 2", "P3 3"}, 10) gives keys
            // 10, 11 and 12.
            database.Db().Execute("INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Qty, DateUpdated) "
                                  "VALUES (?, ?, ?, ?, '2020-01-01 00:00:00')",
                                  {firstKey++, kitID, part[0], part[1].toDouble()});
        }
    }
    // The list opened and the editor opened from it by the button (New, or Edit or Duplicate of
    // the kit `pick`).
    frmKitEdit *Open(CommandButton *ListWindow::*button, const QString &pick = QString())
    {
        // The button comes as a pointer to a member because the list window does not exist until
        // this line has opened it.
        list = OpenList("frmKitMaintenance");
        if (!pick.isEmpty()) Pick(list, pick);
        test::Click(list->*button);
        test::ProcessEvents();
        // Null when the editor did not open. EXPECT_TRUE does not stop the test, so callers assert
        // on kit before using it.
        kit = dynamic_cast<frmKitEdit *>(Forms::Find("frmKitEdit"));
        EXPECT_TRUE(kit);
        return kit;
    }
    // A product barcode adds a line or raises the quantity of the product's line by 1. A code of
    // the form "/C2.5" instead sets the quantity of the line scanned just before.
    void ScanCode(const QString &code)
    {
        test::Scan(kit->txtBarcode, code);
        test::ProcessEvents();
    }
    void SelectLine(const QString &productID)
    {
        // The search starts at row 1 to skip the heading. A failed ASSERT leaves this helper but
        // not the calling test.
        const int row = kit->grdData->FindRow(productID, 1, frmKitEdit::colProductID);
        ASSERT_GE(row, 1) << productID.toStdString();
        kit->grdData->SetRow(row);
    }
    // The grid's lines: "product qty", and with stored lines their key first.
    QStringList Lines(bool withKey = false) const
    {
        QStringList out;
        for (int r = 1; r < kit->grdData->Rows(); ++r) {
            // Column 0 holds the line's key, 1 the product and 3 the quantity; row 0 is the
            // heading.
            const QString line = kit->grdData->TextMatrix(r, 1) + " " + kit->grdData->TextMatrix(r, 3);
            out << (withKey ? kit->grdData->TextMatrix(r, 0) + ":" + line : line);
        }
        return out;
    }
    // The stored lines: "kit product qty barcode vendor unit date", by key.
    QStringList StoredLines()
    {
        QStringList out;
        // Nulls are read as empty text, so each missing value leaves just its separator. A seeded
        // line reads "6 P1 9    1/1/2020", with four spaces around three empty cells. Ordering by
        // key shows the sequence in which lines were numbered.
        dao::Recordset rs = database.Db().OpenRecordset(
            "SELECT KitID, ProductID, Qty, IFNULL(Barcode, ''), IFNULL(VendorID, ''), IFNULL(ReorderUnit, ''), "
            "DateUpdated FROM Ze18KitComponents ORDER BY KitComponentID");
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < 7; ++c) cells << rs.Fields(c).Value().ToString();
            out << cells.join(' ');
        }
        return out;
    }
    QStringList Kits()
    {
        QStringList out;
        dao::Recordset rs = database.Db().OpenRecordset("SELECT KitID, KitName FROM Ze18Kits ORDER BY KitID");
        for (; !rs.EOF(); rs.MoveNext()) out << rs.Fields(0).Value().ToString() + " " + rs.Fields(1).Value().ToString();
        return out;
    }

    // Lines saved under this clock read "3/4/2024 9:30:00 AM"; seeded ones read "1/1/2020".
    sys::FakeClock clock{QDateTime(QDate(2024, 3, 4), QTime(9, 30, 0))};
    ListWindow *list = nullptr;
    // Keeps pointing at the editor after it closes. Tests still ask it for IsLoaded(), and the
    // same object serves again when the list reopens the editor.
    frmKitEdit *kit = nullptr;
};

TEST_F(KitTest, TheKitListShowsKitsByNumberAndRefusesCommandsWithoutOne)
{
    ListWindow *l = OpenList("frmKitMaintenance");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Caption(), "Kits");
    EXPECT_FALSE(l->cmdFind);
    // Each verb is the end of the expected message and also picks the button to click. The table
    // is empty here, so no kit can be selected.
    for (const char *verb : {"edit.", "duplicate.", "delete."}) {
        prompts.ExpectMsgBox("Select Row", QStringLiteral("Please first select the Kit you want to ") + verb);
        test::Click(QString(verb) == "edit." ? l->cmdEdit : QString(verb) == "delete." ? l->cmdDelete : l->cmdDuplicate);
        prompts.Verify();
    }
    EXPECT_FALSE(Forms::IsLoaded("frmKitEdit"));
    // Unloaded so that opening the list again reads the kits stored below.
    l->Unload();

    // Stored in the opposite order, so 9 before 10 has to come from sorting. Sorting the numbers
    // as text would put "10" first.
    StoreKit(10, "Ten", {}, 1);
    StoreKit(9, "Nine", {}, 1);
    l = OpenList("frmKitMaintenance");
    QStringList headers;
    for (int c = 0; c < l->grdData->Cols(); ++c) headers << l->grdData->TextMatrix(0, c);
    EXPECT_EQ(headers, (QStringList{"Kit ID", "Kit Name", "Kit Description"}));
    EXPECT_EQ(Column(l, 0), (QStringList{"9", "10"})) << "kit numbers in their order";
}

// Follows one editor through two new kits and back into an edit. Quantities come from repeated
// scans, from the picker and from "/C" codes, and each way must act on the right line.
TEST_F(KitTest, NewKitsAreNumberedFromOneAndReopenWithTheirLines)
{
    Open(&ListWindow::cmdAdd);
    ASSERT_TRUE(kit);
    EXPECT_TRUE(kit->KeepWindowOpen);
    EXPECT_EQ(kit->CallingWindow, "frmkitmaintenance");
    EXPECT_EQ(kit->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(kit->lblCaption->Caption(), "Kit Add");
    // The list is hidden while the editor is open and comes back when it closes.
    EXPECT_FALSE(list->isVisible());

    ScanCode("111");
    ScanCode("111");
    // The second scan raised the quantity instead of adding a second P1 line.
    EXPECT_EQ(Lines(), QStringList{"P1 2"});
    // Picked again in the product picker, under the kit editor's tag.
    test::Click(kit->cmdBrowseProduct);
    auto *picker = Forms::Instance<frmSelectItem>();
    ASSERT_TRUE(picker->IsLoaded());
    // This tag tells the picker where to return the product picked.
    EXPECT_EQ(picker->CallingWindow(), "frmkiteditproduct");
    picker->grdData->SetRow(picker->grdData->FindRow("P1", 1, 0));
    picker->cmdSave->ClickByUser();
    test::ProcessEvents();
    ScanCode("222");
    ScanCode("/C2.5");
    ScanCode("333");
    ScanCode("/C0");
    // P1 has two scans and one pick, 3 in all. "/C0" leaves the P3 line in place with quantity 0
    // instead of removing it.
    EXPECT_EQ(Lines(), (QStringList{"P1 3", "P2 2.5", "P3 0"}));
    kit->txtItemID->SetText("Body kit");
    kit->txtItemDescription->SetText("Door's primer");
    test::Click(kit->cmdSave);
    test::ProcessEvents();

    EXPECT_EQ(Kits(), QStringList{"1 Body kit"});
    EXPECT_EQ(Value("SELECT KitDescription FROM Ze18Kits").ToString(), "Doors primer") << "cleaned at the check";
    // Barcode, vendor and unit are copied from the product into the line. P3 has neither vendor
    // nor unit, hence the three spaces before its date.
    EXPECT_EQ(StoredLines(), (QStringList{"1 P1 3 111 ACME EA 3/4/2024 9:30:00 AM", "1 P2 2.5 222 ACME QT 3/4/2024 9:30:00 AM",
                                          "1 P3 0 333   3/4/2024 9:30:00 AM"}));
    // Open for the next kit: the lines gone, the boxes kept.
    EXPECT_TRUE(kit->IsLoaded());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(kit->txtItemID->Text(), "Body kit");
    // The editor remembers kit 1 although it is ready for a new one; the list uses the kit saved
    // last to choose its row.
    EXPECT_EQ(kit->CurrentItemID, "1");
    ScanCode("444");
    test::Click(kit->cmdSave);
    test::ProcessEvents();
    // The second save makes kit 2 instead of writing over kit 1, and two kits may share a name.
    EXPECT_EQ(Kits(), (QStringList{"1 Body kit", "2 Body kit"}));
    EXPECT_EQ(StoredLines().last(), "2 P4 1 444 PRIMARY BX 3/4/2024 9:30:00 AM");

    test::Click(kit->cmdCancel);
    test::ProcessEvents();
    EXPECT_FALSE(kit->IsLoaded());
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(Column(list, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(list->grdData->Row(), 2) << "the kit saved last is current";

    Pick(list, "1");
    test::Click(list->cmdEdit);
    test::ProcessEvents();
    // The kit pointer is still the one from the first opening: the list reopened the same window
    // object, now in Edit mode and no longer set to stay open.
    EXPECT_EQ(kit->lblWindowMode->Caption(), "Edit");
    EXPECT_FALSE(kit->KeepWindowOpen);
    EXPECT_EQ(kit->txtItemID->Text(), "Body kit");
    // Line keys were drawn from 1 in the grid's order.
    EXPECT_EQ(Lines(true), (QStringList{"1:P1 3", "2:P2 2.5", "3:P3 0"}));
    EXPECT_TRUE(kit->grdData->ColHidden(frmKitEdit::colKitComponentID));
    EXPECT_EQ(kit->grdData->TextMatrix(1, frmKitEdit::colBarcode), "111");
}

// The product editor hands a product it saved back to the kit editor that asked for it.
TEST_F(KitTest, AProductAddedInTheProductEditorJoinsTheKit)
{
    // The product editor is given vendor ACME below, so a vendor row is stored for it; SetUp
    // stores products alone.
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply')");
    Open(&ListWindow::cmdAdd);
    ASSERT_TRUE(kit);
    prompts.ExpectMsgBox("Add Product?", "The product barcode \"777\" does not exist.  Would you like to add it now?",
                         vb::vbYes);
    ScanCode("777");
    auto *editor = static_cast<frmProductEdit *>(Forms::Find("frmProductEdit"));
    ASSERT_NE(editor, nullptr);
    // The same tag as for the picker; through it the saved product finds its way back to this kit.
    EXPECT_EQ(editor->CallingWindow, "frmkiteditproduct");
    editor->txtItemID->SetText("P7");
    editor->txtProductName->SetText("Sealer");
    editor->txtVendorID->SetText("ACME");
    editor->txtReorderQty->SetText("1");
    editor->cmdSave->ClickByUser();
    test::ProcessEvents();
    EXPECT_EQ(Lines(), QStringList{"P7 1"});
    // The barcode was not typed in the product editor: it came over from the scan that started it.
    EXPECT_EQ(kit->grdData->TextMatrix(1, frmKitEdit::colBarcode), "777");
}

// Combines a deleted, a changed, an untouched and an added line in one save. Kit 6 also holds
// product P1 and must come through unchanged.
TEST_F(KitTest, AnEditSavesExactlyTheGridsLines)
{
    StoreKit(5, "Tint", {"P1 1", "P2 2", "P3 3"}, 10);
    StoreKit(6, "Other", {"P1 9"}, 20);
    Open(&ListWindow::cmdEdit, "5");
    ASSERT_TRUE(kit);
    ASSERT_EQ(Lines(), (QStringList{"P1 1", "P2 2", "P3 3"}));

    SelectLine("P1");
    // The stored line carries no product name, so the question shows the ID twice.
    prompts.ExpectMsgBox("Delete Product?", "Do you want to delete product \"P1\" - \"P1\" from the list?", vb::vbYes);
    test::Click(kit->cmdDelete);
    SelectLine("P2");
    // The handler is registered first because the dialog is worked while the double click below is
    // still being handled.
    modals.Expect("frmPhysicalProductQty", [](Form *f) {
        auto *d = static_cast<LineQtyDialog *>(f);
        EXPECT_EQ(d->lblProductName->Caption(), "P2") << "the product ID stands in for a name";
        EXPECT_EQ(d->txtQty->Text(), "2");
        d->txtQty->SetText("7");
        d->cmdSave->ClickByUser();
    });
    kit->grdData->DblClick();
    test::ProcessEvents();
    modals.Verify();
    ScanCode("444");
    kit->txtItemID->SetText("Tint 2");
    test::Click(kit->cmdSave);
    test::ProcessEvents();

    EXPECT_FALSE(kit->IsLoaded()) << "an edit closes with its save";
    // Sorted by key, kit 6 comes first with its key 20, so the lines of kit 5, formerly 10 to 12,
    // now have higher ones. The save writes them all anew, and even the untouched P3 gets a new
    // date. P2 and P3 keep their empty barcode, vendor and unit, while P4 takes them from the
    // product.
    EXPECT_EQ(StoredLines(), (QStringList{"6 P1 9    1/1/2020", "5 P2 7    3/4/2024 9:30:00 AM",
                                          "5 P3 3    3/4/2024 9:30:00 AM", "5 P4 1 444 PRIMARY BX 3/4/2024 9:30:00 AM"}));
    EXPECT_EQ(Kits(), (QStringList{"5 Tint 2", "6 Other"}));
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 0), "5");
}

// Two workstations edit kit 5. Whatever the other one saved in between (a line added, a quantity,
// a line removed, the name) this window's save writes nothing over it: it is told and shows the kit
// as it now stands, and a save from there writes its change.
TEST_F(KitTest, AnEditSavesNothingOverWhatAnotherWorkstationSavedMeanwhile)
{
    const struct {
        const char *what;
        const char *other;
        // Written with the key first, so the check also proves that the grid has taken over the
        // stored keys.
        QStringList linesAfter;   // as stored by the other workstation, and then shown here
    } cases[] = {
        {"a line added", "INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Qty, DateUpdated) "
                         "VALUES (30, 5, 'P3', 4, '2024-03-04 09:00:00')",
         {"10:P1 1", "11:P2 2", "30:P3 4"}},
        {"a quantity", "UPDATE Ze18KitComponents SET Qty = 6, DateUpdated = '2024-03-04 09:00:00' WHERE KitComponentID = 11",
         {"10:P1 1", "11:P2 6"}},
        {"a line removed", "DELETE FROM Ze18KitComponents WHERE KitComponentID = 10", {"11:P2 2"}},
        {"the name", "UPDATE Ze18Kits SET KitName = 'Tint B' WHERE KitID = 5", {"10:P1 1", "11:P2 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StoreKit(5, "Tint", {"P1 1", "P2 2"}, 10);
        Open(&ListWindow::cmdEdit, "5");
        ASSERT_TRUE(kit);
        // An unsaved line of this window, which the refused save must not write.
        ScanCode("444");
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(c.other), SQLITE_OK);
        // Taken after the other workstation's write and before this window's save, so both tables
        // must still match it afterwards.
        const QStringList stored = StoredLines();
        const QStringList kits = Kits();
        prompts.ExpectMsgBox("Kit Changed", "Unable to save Kit 5 - it has been changed by another workstation since "
                                            "you opened it.  It is shown again as it now stands.");
        test::Click(kit->cmdSave);
        test::ProcessEvents();
        prompts.Verify();
        EXPECT_EQ(StoredLines(), stored);
        EXPECT_EQ(Kits(), kits);
        ASSERT_TRUE(kit->IsLoaded());
        // The scanned P4 is gone from the grid as well: showing the kit again discards this
        // window's pending change.
        EXPECT_EQ(Lines(true), c.linesAfter);
        // Cuts the "5 " off "5 Tint"; in the last case the name shown has to be the other
        // workstation's "Tint B".
        EXPECT_EQ(kit->txtItemID->Text(), kits.front().mid(2));

        // Shown as it stands, the save writes this window's change over it.
        ScanCode("444");
        // Accepted now because the window compares against the kit it has just read again.
        test::Click(kit->cmdSave);
        test::ProcessEvents();
        EXPECT_FALSE(kit->IsLoaded());
        // What the other workstation left plus P4: with the line added that is 3 + 1 = 4, with the
        // line removed 1 + 1 = 2.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18KitComponents WHERE KitID = 5").ToLong(), c.linesAfter.size() + 1);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18KitComponents WHERE KitID = 5 AND ProductID = 'P4'").ToLong(), 1);
        list->Unload();
        // The next case stores kit 5 again under the same line keys, so both tables have to be
        // empty.
        database.Db().Execute("DELETE FROM Ze18Kits");
        database.Db().Execute("DELETE FROM Ze18KitComponents");
    }
}

TEST_F(KitTest, DuplicateSavesACopyUnderTheNextNumber)
{
    StoreKit(4, "Tint", {"P1 1", "P2 2"}, 1);
    Open(&ListWindow::cmdDuplicate, "4");
    ASSERT_TRUE(kit);
    // A copy is a new kit to the editor, filled with the lines of kit 4.
    EXPECT_EQ(kit->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(Lines(), (QStringList{"P1 1", "P2 2"}));
    test::Click(kit->cmdSave);
    test::ProcessEvents();
    // Closes after its save, unlike a kit begun with New.
    EXPECT_FALSE(kit->IsLoaded());
    EXPECT_EQ(Kits(), (QStringList{"4 Tint", "5 Tint"}));
    // The copy got lines of its own: kit 4 still has its two, they were not moved.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18KitComponents WHERE KitID = 4").ToLong(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18KitComponents WHERE KitID = 5").ToLong(), 2);
}

// Covers a kit number out of range, a kit row refused by the database and a kit deleted elsewhere.
// After each, the stored lines, the grid and the window's mode must be as before, so the user
// loses no input.
TEST_F(KitTest, AFailedSaveWritesNothingAndKeepsTheLines)
{
    const struct {
        const char *name;
        // Applied once the editor is open, so the failure meets the save and not the opening.
        const char *setUp;   // run after the editor is open
        const char *pick;    // the kit edited; none: a new kit
        const char *message;
    } cases[] = {
        {"kit 32767 is the last number", "INSERT INTO Ze18Kits (KitID, KitName) VALUES (32767, 'Last')", nullptr,
         "Unable to save Kit information - Overflow"},
        {"the kit row refused after its lines",
         "CREATE TRIGGER refuse_kit BEFORE INSERT ON Ze18Kits BEGIN SELECT RAISE(ABORT, 'refused'); END", nullptr,
         "Unable to save Kit information - "},
        {"the kit deleted at another station", "DELETE FROM Ze18Kits WHERE KitID = 5", "5",
         "Unable to save Kit 5 - another workstation has deleted it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StoreKit(5, "Tint", {"P1 1"}, 1);
        // The pick decides between Edit and New here, and further down between the two message
        // titles.
        Open(c.pick ? &ListWindow::cmdEdit : &ListWindow::cmdAdd, c.pick ? c.pick : "");
        ASSERT_TRUE(kit);
        const int mode = kit->CurrentMode;
        database.Db().Execute(c.setUp);
        // Read after the change above, so the comparison covers just what the save does. Deleting
        // kit 5 leaves its line P1 in the table, and the save must leave it there too.
        const QStringList before = StoredLines();
        ScanCode("222");
        const QStringList lines = Lines();
        // Compared as a part of the text, because the database's own wording may follow.
        prompts.ExpectMsgBox(c.pick ? "Kit Deleted" : "Error", c.message, vb::vbOK, Match::Contains);
        test::Click(kit->cmdSave);
        test::ProcessEvents();
        prompts.Verify();
        // The trigger refuses the kit row alone, so a line written earlier in the same save would
        // show up here if it were not undone.
        EXPECT_EQ(StoredLines(), before);
        EXPECT_TRUE(kit->IsLoaded());
        EXPECT_EQ(Lines(), lines);
        // Still in its old mode, New or Edit, the window can try the save again.
        EXPECT_EQ(kit->CurrentMode, mode);
        EXPECT_TRUE(ErrorMessages().last().contains(c.message));
        kit->Unload();
        list->Unload();
        // Has to go before the next round, where StoreKit would otherwise be refused its kit row.
        database.Db().Execute("DROP TRIGGER IF EXISTS refuse_kit");
        database.Db().Execute("DELETE FROM Ze18Kits");
        database.Db().Execute("DELETE FROM Ze18KitComponents");
    }
}

// A kit line's number comes from the lines' counter; one that cannot be drawn (the counter at the
// top of its range) saves no kit, rather than a line under a number made up for it.
TEST_F(KitTest, ALineNumberThatCannotBeDrawnSavesNoKit)
{
    StoreKit(5, "Tint", {"P1 1"}, 1);
    // This key is the highest a 32-bit signed number can hold, so the next one overflows. Kit
    // number 6 could still be drawn, which leaves the line's number as the cause of the failure.
    database.Db().Execute("INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Qty, DateUpdated) "
                          "VALUES (2147483647, 9, 'P9', 1, '2020-01-01 00:00:00')");
    Open(&ListWindow::cmdAdd);
    ASSERT_TRUE(kit);
    const QStringList before = StoredLines();
    ScanCode("222");
    prompts.ExpectMsgBox("Error", "Unable to save Kit information - Overflow", vb::vbOK, Match::Contains);
    test::Click(kit->cmdSave);
    test::ProcessEvents();
    prompts.Verify();
    EXPECT_EQ(StoredLines(), before);
    // Kit 6 was not stored, not even as a header without lines.
    EXPECT_EQ(Kits(), QStringList{"5 Tint"});
    EXPECT_TRUE(kit->IsLoaded());
    // The log entry is matched in full, whereas the message box is matched by a part of its text.
    EXPECT_TRUE(ErrorMessages().contains("Error in GetNextCounter.  Table = Ze18KitComponents, field = KitComponentID.  Overflow"));
    kit->Unload();
    list->Unload();
}

TEST_F(KitTest, AKitGoneBeforeItOpensIsReportedAndCannotBeSaved)
{
    StoreKit(5, "Tint", {}, 1);
    // Open is not used here, since the kit has to vanish between reading the list and clicking
    // Edit. Pick still finds it in the grid already read.
    list = OpenList("frmKitMaintenance");
    database.Db().Execute("DELETE FROM Ze18Kits");
    Pick(list, "5");
    prompts.ExpectMsgBox("Error", "Unable to read Kit from DB to edit - Row not found");
    test::Click(list->cmdEdit);
    test::ProcessEvents();
    prompts.Verify();
    // The editor opens in spite of the failed read, in a mode that refuses to save.
    kit = dynamic_cast<frmKitEdit *>(Forms::Find("frmKitEdit"));
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->lblWindowMode->Caption(), "Unknown");
    // Lines can still be scanned in this mode; it is the save that is refused, so neither a kit
    // nor a line is stored.
    ScanCode("111");
    prompts.ExpectMsgBox("Save Prohibited", "Changes to Kit are not allowed to be saved.");
    test::Click(kit->cmdSave);
    prompts.Verify();
    EXPECT_TRUE(Kits().isEmpty());
    EXPECT_TRUE(StoredLines().isEmpty());
}

// Reusing kit number 4 is what makes leftover lines dangerous: they would turn up in the next kit
// of that number.
TEST_F(KitTest, DeletingAKitTakesItsLinesAndFreesItsNumber)
{
    StoreKit(3, "Tint", {"P1 1", "P2 2"}, 1);
    StoreKit(4, "Body", {"P3 3"}, 3);
    list = OpenList("frmKitMaintenance");
    Pick(list, "4");
    prompts.ExpectMsgBox("Delete Kit?",
                         "WARNING: Deleting a Kit that has been used elsewhere in the system is not recommended.\r\n\r\n"
                         "Are you sure you want to delete Kit \"4\" - \"Body\" ?",
                         vb::vbYes);
    test::Click(list->cmdDelete);
    prompts.Verify();
    EXPECT_EQ(Kits(), QStringList{"3 Tint"});
    // The lines of kit 3 keep their old date, so the delete did not touch them.
    EXPECT_EQ(StoredLines(), (QStringList{"3 P1 1    1/1/2020", "3 P2 2    1/1/2020"}));
    EXPECT_TRUE(Messages().contains("User has deleted Kit 4"));
    EXPECT_EQ(Column(list, 0), QStringList{"3"});

    // The number comes free again; the new kit 4 has only its own line.
    test::Click(list->cmdAdd);
    test::ProcessEvents();
    kit = dynamic_cast<frmKitEdit *>(Forms::Find("frmKitEdit"));
    ASSERT_TRUE(kit);
    ScanCode("444");
    test::Click(kit->cmdSave);
    test::ProcessEvents();
    // A new kit's window stays open after the save and has to be closed to get back to the list.
    test::Click(kit->cmdCancel);
    test::ProcessEvents();
    Pick(list, "4");
    test::Click(list->cmdEdit);
    test::ProcessEvents();
    // A line left behind by the deleted kit 4 would appear here as "P3 3".
    EXPECT_EQ(Lines(), QStringList{"P4 1"});
}

// Both windows as a user sees them: nothing overlaps, sticks out or is cut off, and every box has a
// caption that leads to it. With TB_SHOT_DIR set they are saved there as pictures.
TEST_F(KitTest, BothWindowsLookRight)
{
    StoreKit(1, "Primer kit", {"P1 2", "P2 1"}, 1);
    StoreKit(2, "Masking kit, large doors", {"P3 4"}, 3);
    Open(&ListWindow::cmdEdit, "1");
    ASSERT_TRUE(kit);
    // An added line with a fractional quantity and a filled comment make the window show real
    // content when it is measured.
    ScanCode("444");
    ScanCode("/C1.5");
    kit->txtComment->SetText("Reorder before Friday");
    test::ProcessEvents();
    // The faults are joined into one text and compared with an empty one, so a failure prints what
    // is wrong instead of a count.
    EXPECT_EQ(test::LayoutFaults(kit).join("; ").toStdString(), "");
    for (TextBox *box : {kit->txtItemID, kit->txtItemDescription, kit->txtBarcode, kit->txtComment}) {
        bool captioned = false;
        // A box counts as captioned when some label names it as its buddy, the Qt link that lets a
        // label's shortcut move the focus to it.
        for (QLabel *l : kit->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
        EXPECT_TRUE(captioned) << box->Name().toStdString();
    }
    test::Shot(kit, "kit-edit");
    // The editor is unloaded so that the hidden list comes back and can be measured while visible.
    kit->Unload();
    test::ProcessEvents();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(test::LayoutFaults(list).join("; ").toStdString(), "");
    test::Shot(list, "kit-list");
}

} // namespace
