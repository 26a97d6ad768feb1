// The reference lists: what each shows, the refusals on an empty list, and the delete with its
// question, its transaction and its failures; Find on the vendor list only.
#include "ListsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class ListWindowTest : public test::ListsTest {};

// One list window with the texts it must show and two rows to fill it. Both tests that walk kLists
// build their expectations from these fields, so a new list window needs only a new entry.
struct ListCase {
    const char *window, *caption, *entity;
    QStringList headers;
    const char *insert;   // two rows whose IDs are "9" and "10"
    QStringList ids, names;   // as listed
    bool idHidden;
};

// IDs sort as text, where "10" comes before "9" because '1' is less than '9'. The names follow
// their rows, so "Ten" is listed first.
const QStringList kByID{"10", "9"}, kNamesByID{"Ten", "Nine"};

const ListCase kLists[] = {
    {"frmVendorMaintenance", "Vendors", "Vendor", {"Vendor ID", "Vendor Name", "City", "State", "Work Phone"},
     "INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('9', 'Nine'), ('10', 'Ten')", kByID, kNamesByID, false},
    // Classes are listed by name: their numbers are the program's, hidden from the user.
    {"frmClassMaintenance", "Classes", "Class", {"Class ID", "Class Description"},
     "INSERT INTO Ze18Class (ClassID, ClassName) VALUES (9, 'Nine'), (10, 'Ten')", {"9", "10"}, {"Nine", "Ten"}, true},
    {"frmUseLocationMaintenance", "Usage Locations", "Usage Location", {"Location ID", "Location Name"},
     "INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('9', 'Nine'), ('10', 'Ten')", kByID,
     kNamesByID, false},
    {"frmTechMaintenance", "Technicians", "Technician", {"Technician ID", "Technician Name"},
     "INSERT INTO Ze18Technician (TechID, TechName) VALUES ('9', 'Nine'), ('10', 'Ten')", kByID, kNamesByID, false},
};

// Inserts the two rows before the window opens, since the grid is filled from the table on
// opening. The IDs 9 and 10 are chosen because text order and number order differ for them.
TEST_F(ListWindowTest, EachListShowsItsRowsByIDAsText)
{
    for (const ListCase &c : kLists) {
        SCOPED_TRACE(c.window);
        database.Db().Execute(c.insert);
        ListWindow *list = OpenList(c.window);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Caption(), c.caption);
        QStringList headers;
        // Row 0 is the heading row, and every column is read, so an extra or missing column fails
        // the comparison too.
        for (int col = 0; col < list->grdData->Cols(); ++col) headers << list->grdData->TextMatrix(0, col);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(Column(list, 0), c.ids);
        EXPECT_EQ(Column(list, 1), c.names);
        EXPECT_EQ(list->grdData->ColHidden(0), c.idHidden);
        EXPECT_FALSE(list->grdData->ColHidden(1));
        list->Unload();
    }
}

// The fixture has emptied the four tables, so no row can be selected. Buttons, Enter, a double
// click and the Delete key must each give the same refusal as the command they stand for.
TEST_F(ListWindowTest, AnEmptyListRefusesEveryCommandOnARow)
{
    for (const ListCase &c : kLists) {
        SCOPED_TRACE(c.window);
        ListWindow *list = OpenList(c.window);
        ASSERT_TRUE(list);
        // The message is put together from the entity and the verb: for the vendor list and
        // "edit." it reads "Please first select the Vendor you want to edit."
        const QString ask = QStringLiteral("Please first select the ") + c.entity + QStringLiteral(" you want to ");
        const struct {
            const char *verb;
            std::function<void()> act;
        } acts[] = {
            {"edit.", [&] { test::Click(list->cmdEdit); }},
            {"duplicate.", [&] { test::Click(list->cmdDuplicate); }},
            {"delete.", [&] { test::Click(list->cmdDelete); }},
            {"edit.", [&] { test::PressKey(list->grdData, Qt::Key_Return); }},
            {"edit.", [&] { list->grdData->DblClick(); }},
            {"delete.", [&] { test::PressKey(list->grdData, Qt::Key_Delete); }},
        };
        for (const auto &a : acts) {
            prompts.ExpectMsgBox("Select Row", ask + a.verb);
            a.act();
            // Verifying after each act pins a missing message to the act that should have raised
            // it, rather than to the whole table.
            prompts.Verify();
        }
        // Find has nothing to search in an empty list (and only the vendor list has Find).
        EXPECT_EQ(list->cmdFind != nullptr, QString(c.window) == "frmVendorMaintenance");
        // No prompt is queued for these two keys: on an empty list neither may ask for a text or
        // report that nothing was found.
        test::PressKey(list->grdData, Qt::Key_F, Qt::ControlModifier);
        test::PressKey(list->grdData, Qt::Key_F3);
        // Checked after all the refusals, so it covers Edit and Duplicate by button, key and
        // double click: none of them may have loaded a record window.
        EXPECT_FALSE(Record(list->Settings().recordWindow));
        list->Unload();
    }
}

class VendorDeleteTest : public test::ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES ('ACME', 'Acme Supply', 'Springfield'), "
                   "('BESTCO', 'Best Co', 'Shelbyville')");
        // P1 to P5 belong to ACME and carry an old fixed date, so a later change of the stamp
        // shows. B1 belongs to BESTCO and has no such date; it is the row a delete of ACME must
        // leave alone.
        for (int i = 1; i <= 5; ++i)
            db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, DateUpdated) VALUES (?, 'P', 'ACME', "
                       "'2001-01-01 00:00:00')",
                       {QStringLiteral("P%1").arg(i)});
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, VendorID) VALUES ('B1', 'B', 'BESTCO')");
        list = OpenList("frmVendorMaintenance");
        Pick(list, "ACME");
    }
    int Products(const QString &vendor) { return Value("SELECT COUNT(*) FROM Ze18Product WHERE VendorID = ?", {vendor}).ToLong(); }
    // Queues the answer to the delete question, so it has to be called before the click or key
    // that raises it. The text names ACME, the row picked in SetUp.
    void AnswerDelete(int answer)
    {
        prompts.ExpectMsgBox("Delete Vendor?",
                             "WARNING: Deleting a Vendor that has been used elsewhere in the system is not recommended."
                             "\r\n\r\nAre you sure you want to delete Vendor \"ACME\" - \"Acme Supply\" ?",
                             answer);
    }
    ListWindow *list = nullptr;
};

TEST_F(VendorDeleteTest, YesEmptiesItsProductsAndDeletesTheVendor)
{
    AnswerDelete(vb::vbYes);
    test::Click(list->cmdDelete);
    EXPECT_EQ(Column(list, 0), QStringList{"BESTCO"});
    EXPECT_EQ(Products("ACME"), 0);
    EXPECT_EQ(Products(""), 5);
    EXPECT_EQ(Products("BESTCO"), 1);
    // Only the five ACME products had this date, so a count of 0 means that the update which took
    // their vendor away also replaced their stamps.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Product WHERE DateUpdated = '2001-01-01 00:00:00'").ToLong(), 0);
    EXPECT_TRUE(Messages().contains("User has deleted Vendor ACME"));
}

// Uses the Delete key where the Yes test uses the button, so both ways into the delete meet the
// question.
TEST_F(VendorDeleteTest, NoChangesNothing)
{
    AnswerDelete(vb::vbNo);
    test::PressKey(list->grdData, Qt::Key_Delete);
    EXPECT_EQ(Column(list, 0), (QStringList{"ACME", "BESTCO"}));
    EXPECT_EQ(Products("ACME"), 5);
}

TEST_F(VendorDeleteTest, AFailureLeavesTheProductsTheirVendor)
{
    // Each case makes a different step fail: the update of the products, the lookup of a vendor
    // that the grid still lists but the table no longer has, and the delete of the vendor row
    // itself.
    const struct {
        const char *name, *change, *title, *text;
    } cases[] = {
        {"products refuse", "CREATE TRIGGER refuse BEFORE UPDATE ON Ze18Product BEGIN SELECT RAISE(ABORT, 'locked'); END",
         "Delete Error", "Unable to delete all references to this Vendor from Ze18Product.  Can't delete Vendor ACME"},
        {"vendor gone", "DELETE FROM Ze18Vendor WHERE VendorID = 'ACME'", "Error",
         "Unable to delete the requested Vendor ACME - Row not found"},
        {"delete refused", "CREATE TRIGGER refuse BEFORE DELETE ON Ze18Vendor BEGIN SELECT RAISE(ABORT, 'locked'); END",
         "Error", "Error deleting the requested Vendor ACME - "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        database.Db().Execute(c.change);
        AnswerDelete(vb::vbYes);
        // Queued after the question because it appears after it. Contains is needed as the last
        // case gives only the start of its message, up to the dash before the reason.
        prompts.ExpectMsgBox(c.title, c.text, vb::vbOK, Match::Contains);
        test::Click(list->cmdDelete);
        prompts.Verify();
        // In the "delete refused" case RAISE(ABORT) undoes only the DELETE statement. The products
        // keep their vendor only if the whole transaction is rolled back, earlier update included.
        EXPECT_EQ(Products("ACME"), 5);
        EXPECT_FALSE(Messages().contains("User has deleted Vendor ACME"));
        EXPECT_TRUE(ErrorMessages().join('\n').contains(c.text));
        // Puts things back for the next case. Both triggers are called refuse, so the old one must
        // go first; IF EXISTS covers "vendor gone", which makes none, and OR IGNORE covers the
        // cases where ACME is still stored.
        database.Db().Execute("DROP TRIGGER IF EXISTS refuse");
        database.Db().Execute("INSERT OR IGNORE INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply')");
        list->RefreshGrid("ACME");
    }
}

// The rows are ACME, BESTCO and ZED, in that order. Ctrl+F finds row 1, F3 goes on to ZED, whose
// name matches in another letter case, and a further F3 finds nothing.
TEST_F(VendorDeleteTest, FindSearchesEveryColumnDownwardsOnly)
{
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ZED', 'ACME SUPPLY WEST')");
    list->RefreshGrid("");
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.", "  acme  ", false, Match::Contains);
    test::PressKey(list->grdData, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list->grdData->Row(), 1);
    // The spaces around the typed text are gone from what is kept, and F3 searches for this kept
    // text without asking again.
    EXPECT_EQ(list->FindText, "acme");
    test::PressKey(list->grdData, Qt::Key_F3);
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 1), "ACME SUPPLY WEST");
    prompts.ExpectMsgBox("Not Found", "The text \"acme\" was not found.");
    test::PressKey(list->grdData, Qt::Key_F3);
    prompts.Verify();
    // A failed search neither wraps round to row 1 nor moves the selection.
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 0), "ZED");
    // Only Ctrl alone opens Find.
    test::PressKey(list->grdData, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // The button asks as Ctrl+F does.
    prompts.ExpectInputBox("Find", "Please enter the text you want to find.", "shelby", false, Match::Contains);
    test::Click(list->cmdFind);
    // BESTCO is in row 2, above the current row 3, so a newly asked search does not start from the
    // current row. The match is in the city, "Shelbyville", not in the ID or the name.
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 0), "BESTCO");
}

} // namespace
