// The vendor drop-down as the product and purchase-order windows open it under their vendor box.
#include "core/ModDB.h"
#include "dialogs/frmDropdownDAO.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include "platform/forms/Twips.h"
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace tb;
using namespace tb::forms;

namespace {

// Plays the caller window: the drop-down gets these three controls as its targets and writes the
// user's choice into them. The event label closes the chain, because its Change handler copies the
// state of all three targets into seen. The tests read from seen how often a choice was written
// and what was already in place when the event label changed.
class VendorBox : public Form {
public:
    VendorBox() : Form(QStringLiteral("VendorBox")) {}
    TextBox *txtVendorID = nullptr;
    Label *lblVendorName = nullptr;
    Label *lblVendorEvent = nullptr;
    QStringList seen;

protected:
    void CreateControls() override
    {
        SetClientSize(6000, 2000);
        txtVendorID = Add<TextBox>("txtVendorID");
        txtVendorID->Move(120, 120, 2000, 315);
        lblVendorName = Add<Label>("lblVendorName");
        lblVendorName->Move(2200, 120, 3000, 315);
        lblVendorEvent = Add<Label>("lblVendorEvent");
        // Were the ID or the name written after the event label, the entry would hold their old
        // values; "ACME|Acme Supply|ACME" proves that both came first.
        lblVendorEvent->Change = [this] {
            seen << txtVendorID->Text() + "|" + lblVendorName->Caption() + "|" + lblVendorEvent->Caption();
        };
    }
};

class DropdownTest : public test::FormsTest {
protected:
    // The IDs are padded to two digits (V01, V10), so text order is also the order of insertion.
    // With no other vendor in the table, vendor i stands in grid row i, below the heading in row
    // 0.
    void Vendors(int n)
    {
        for (int i = 1; i <= n; ++i)
            database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES (?, ?, 'Town')",
                                  {QString("V%1").arg(i, 2, 10, QChar('0')), QString("Vendor %1").arg(i)});
    }
    // Gives the drop-down its targets, headings and query before InitForm, which runs the query.
    // The box is shown and filled first, because the drop-down is placed against it and preselects
    // by its text.
    frmDropdownDAO *Open(const QString &text = QString())
    {
        box = Forms::Get<VendorBox>();
        box->Show();
        box->txtVendorID->SetText(text);
        auto *d = Forms::Instance<frmDropdownDAO>();
        d->TargetCtlID = box->txtVendorID;
        d->TargetCtlName = box->lblVendorName;
        d->TargetCtlEvent = box->lblVendorEvent;
        d->Captions = "Vendor ID|Vendor Name|City";
        d->SelectSQL = "Select VendorID, VendorName, City from Ze18Vendor order by VendorID";
        d->InitForm();
        d->Show();
        test::ProcessEvents();
        return d;
    }
    test::TestDatabase database;
    VendorBox *box = nullptr;
};

TEST_F(DropdownTest, HeightFollowsTheRowsUpToMaxRows)
{
    // The heading counts as a row: 5 vendors need 6 rows and none still needs 1, while 20 would
    // need 21 and are cut to MaxRows, 16.
    struct Case {
        int vendors, shown;
    } cases[] = {{20, 16}, {5, 6}, {0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vendors);
        // Without this the second case would start from the 20 vendors of the first.
        database.Db().Execute("DELETE FROM Ze18Vendor");
        Vendors(c.vendors);
        frmDropdownDAO *d = Open();
        EXPECT_EQ(d->MaxRows, 16);
        int sum = 0;
        for (int col = 0; col < d->fg->Cols(); ++col) sum += d->fg->ColWidth(col);
        // When the columns together are wider than the grid, one more row height is expected. Five
        // vendors thus give 6 row heights plus 65 twips, or 7 plus 65 with wide columns.
        const int extra = d->fg->Width() < sum ? d->fg->RowHeight(0) : 0;
        EXPECT_EQ(d->Height(), d->fg->RowHeight(0) * c.shown + extra + 65);
        EXPECT_EQ(d->Width(), 9135);
        d->Dispose();
    }
}

TEST_F(DropdownTest, ThePreselectionAndEnterWriteIDNameThenEvent)
{
    Vendors(3);
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply')");
    // The spaces and the lower case must not keep the text from matching the stored ID.
    frmDropdownDAO *d = Open(" acme ");
    EXPECT_EQ(d->fg->TextMatrix(d->fg->Row(), 0), "ACME");
    test::PressKey(d->fg, Qt::Key_Return);
    test::ProcessEvents();
    // A single entry means that the event label changed once; it receives the ID as well.
    EXPECT_EQ(box->seen, QStringList({"ACME|Acme Supply|ACME"}));
    EXPECT_FALSE(d->IsLoaded());
    d = Open("AC");
    // ACME sorts before V01, so its row is the first one under the heading.
    EXPECT_EQ(d->fg->Row(), 1);
}

TEST_F(DropdownTest, EscapeAndDeactivationWriteNothing)
{
    Vendors(3);
    frmDropdownDAO *d = Open();
    test::PressKey(d->fg, Qt::Key_Escape);
    EXPECT_FALSE(d->IsLoaded());
    d = Open();
    // Focus on the caller's window deactivates the drop-down; the events must run before the check
    // so that the closing can take place.
    box->SetFocus();
    test::ProcessEvents();
    EXPECT_FALSE(d->IsLoaded());
    EXPECT_TRUE(box->seen.isEmpty());
    EXPECT_EQ(box->txtVendorID->Text(), "");
}

// Under the box as a rule; above it where it would run off the screen's bottom, and pulled left to
// end 50 twips short of the right edge where it would run off there.
TEST_F(DropdownTest, ItOpensUnderTheBoxAboveItNearTheBottomAndShortOfTheRightEdge)
{
    // Twenty vendors give the full height of 16 rows, so the bottom case needs the most room.
    Vendors(20);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Qt reports the screen in pixels while the forms measure in twips, so both sides of each
    // comparison are brought to twips.
    const int screenW = screen.width() * TwipsPerPixel, screenH = screen.height() * TwipsPerPixel;
    enum Where { Under, Above };
    struct Case {
        const char *name;
        int left, top;   // the box window's position, pixels
        Where where;
        bool pulledLeft;
    } cases[] = {{"middle", 40, 20, Under, false},
                 {"bottom", 40, screen.height() - 120, Above, false},
                 {"right", screen.width() - 200, 20, Under, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box = Forms::Get<VendorBox>();
        // Placed by its code, as a window that keeps a saved position is: it opens there.
        box->Move(c.left * TwipsPerPixel, c.top * TwipsPerPixel);
        frmDropdownDAO *d = Open();
        const QPoint boxTop = box->txtVendorID->mapToGlobal(QPoint(0, 0));
        const int boxTopTwips = boxTop.y() * TwipsPerPixel;
        const int boxBottomTwips = boxTopTwips + box->txtVendorID->Height();
        if (c.where == Under) {
            // The drop-down overlaps the box by 30 twips: a box ending at 4000 puts its top at
            // 3970. The left edge is shifted by the same 30 unless it is pulled in from the right.
            EXPECT_EQ(d->Top(), boxBottomTwips - 30);
        } else {
            // Above the box the exact place is left open; the list must neither cover the box nor
            // start above the screen.
            EXPECT_LE(d->Top() + d->Height(), boxTopTwips);
            EXPECT_GE(d->Top(), 0);
        }
        EXPECT_LE(d->Top() + d->Height(), screenH);
        if (c.pulledLeft) EXPECT_EQ(d->Left() + d->Width(), screenW - 50);
        else EXPECT_EQ(d->Left(), boxTop.x() * TwipsPerPixel - 30);
        d->Dispose();
        // The window is unloaded so that the next case can place it before it is shown again.
        box->Unload();
    }
}

// A right click only moves the highlight; a left click takes the row.
TEST_F(DropdownTest, ARightClickOnlyMovesTheHighlight)
{
    Vendors(5);
    frmDropdownDAO *d = Open();
    ASSERT_EQ(d->fg->Row(), 1);
    // Model row 0 is the heading, so index 3 is V03.
    const QPoint row3 = d->fg->visualRect(d->fg->model()->index(3, 1)).center();
    // An item view takes its mouse events on the viewport, and visualRect gives viewport
    // coordinates.
    QTest::mouseClick(d->fg->viewport(), Qt::RightButton, Qt::NoModifier, row3);
    test::ProcessEvents();
    ASSERT_TRUE(d->IsLoaded());
    EXPECT_EQ(d->fg->Row(), 3);
    EXPECT_TRUE(box->seen.isEmpty());
    EXPECT_EQ(box->txtVendorID->Text(), "");
    // The highlight is already on this row, so the click itself has to take the row, not a change
    // of row.
    QTest::mouseClick(d->fg->viewport(), Qt::LeftButton, Qt::NoModifier, row3);
    test::ProcessEvents();
    EXPECT_EQ(box->seen, QStringList({"V03|Vendor 3|V03"}));
    EXPECT_FALSE(d->IsLoaded());
}

TEST_F(DropdownTest, ABadQueryIsLoggedWithoutABox)
{
    test::LogRecorder log;
    box = Forms::Get<VendorBox>();
    auto *d = Forms::Instance<frmDropdownDAO>();
    d->TargetCtlID = box->txtVendorID;
    d->SelectSQL = "Select Nothing from NoSuchTable";
    d->InitForm();
    ASSERT_EQ(log.Errors.size(), 1);
    // The text ends after the query and two spaces because what follows is the database's own
    // wording.
    EXPECT_TRUE(log.Errors[0].contains("Error in frmDropdownDAO - RefreshGrid - Select Nothing from NoSuchTable.  "));
}

TEST_F(DropdownTest, ColumnReferences)
{
    Vendors(2);
    frmDropdownDAO *d = Open();
    // A heading matches whatever its case and outer spaces. A number is taken as a zero-based
    // column, so "2" is City and "7" lies outside the three columns; what can't be resolved gives
    // -1.
    EXPECT_EQ(d->GetColumnNumFromHeader(" vendor name "), 1);
    EXPECT_EQ(d->GetColumnNumFromHeader("2"), 2);
    EXPECT_EQ(d->GetColumnNumFromHeader("7"), -1);
    EXPECT_EQ(d->GetColumnNumFromHeader(""), -1);
    EXPECT_EQ(d->GetColumnNumFromHeader("Zip"), -1);
}

} // namespace
