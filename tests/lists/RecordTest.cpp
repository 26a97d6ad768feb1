// The record windows: the checks before a save, the cleaned input, the ID box (refused rename or
// switch to another row or a new one), the repeated-name question, New keeping the window open,
// and the list shown refreshed on Exit.
#include "ListsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "support/OtherProcess.h"
#include "support/ShopTechnician.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Drives a list and the record window opened from it. Open sets lw and rw, and the helpers work on
// whichever pair was set last; a test that opens by hand must set both itself before it uses them.
class RecordWindowTest : public test::ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City, Zip) VALUES ('ACME', 'Acme Supply', "
                   "'Springfield', '12345')");
        test::OnlyTechnicianTom(db);
        db.Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', 'Day Shift')");
    }
    // Opens the list, picks a row unless pick is empty, and presses the button that the function
    // returns. The record window is looked up by the name in the list's settings. If none is
    // loaded, rw is null and only an EXPECT fails, so callers that loop assert rw before using it.
    RecordWindow *Open(const QString &list, const QString &pick, QPushButton *(*button)(ListWindow *))
    {
        lw = OpenList(list);
        if (!pick.isEmpty()) Pick(lw, pick);
        test::Click(button(lw));
        test::ProcessEvents();
        rw = Record(lw->Settings().recordWindow);
        EXPECT_TRUE(rw);
        return rw;
    }
    TextBox *Box(const QString &name) const { return rw->Find<TextBox>(name); }
    // Gives the box the focus and replaces its whole text in one step, with no keystrokes. Retype
    // is the one to use where the keys themselves matter.
    void Type(const QString &box, const QString &text)
    {
        TextBox *b = Box(box);
        b->SetFocus();
        b->SetText(text);
    }
    // Types a new ID into the ID box and leaves it with Enter, as a user does.
    void Retype(const QString &id)
    {
        rw->txtItemID->SetFocus();
        // Emptied first so that the scanned characters make up the whole ID. Retype("") therefore
        // amounts to clearing the box and pressing Enter.
        rw->txtItemID->SetText(QString());
        test::Scan(rw->txtItemID, id);
        test::ProcessEvents();
    }
    // Static, so that the three can be passed as plain function pointers to Open and stored in a
    // table of cases.
    static QPushButton *New(ListWindow *l) { return l->cmdAdd; }
    static QPushButton *Edit(ListWindow *l) { return l->cmdEdit; }
    static QPushButton *Duplicate(ListWindow *l) { return l->cmdDuplicate; }
    ListWindow *lw = nullptr;
    RecordWindow *rw = nullptr;
};

TEST_F(RecordWindowTest, TheChecksRefuseMissingOrRepeatedIDs)
{
    // A null id leaves the boxes as Duplicate filled them, which means the copy still bears the ID
    // of its source and must be refused.
    const struct {
        const char *list, *pick;
        QPushButton *(*button)(ListWindow *);
        const char *id, *name, *title, *text;
    } cases[] = {
        {"frmVendorMaintenance", "", New, "", "Someone", "Invalid Information",
         "The Vendor ID is missing or is too long (max 25 characters)."},
        {"frmVendorMaintenance", "", New, "NEW", " '#` ", "Invalid Information",
         "The Vendor Name is missing or is too long (max 50 characters)."},
        {"frmVendorMaintenance", "", New, "ACME'", "Other", "Duplicate Information",
         "The Vendor ID is a duplicate of an existing ID."},
        {"frmVendorMaintenance", "ACME", Duplicate, nullptr, nullptr, "Duplicate Information",
         "The Vendor ID is a duplicate of an existing ID."},
        {"frmTechMaintenance", "", New, "", "Nine", "Invalid Information",
         "The Technician ID is missing or is too long (max 10 characters)."},
        {"frmTechMaintenance", "", New, "T9", "", "Invalid Information",
         "The Description is missing or is too long (max 25 characters)."},
        {"frmTechMaintenance", "T1", Duplicate, nullptr, nullptr, "Duplicate Information",
         "The Technician ID is a duplicate of an existing ID."},
        {"frmUseLocationMaintenance", "", New, "", "Booth", "Invalid Information",
         "The Location ID is missing or is too long (max 10 characters)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.text);
        // Counted before each case and compared after it, because the tables are not reset between
        // cases: a refused save may add no row to either one.
        const int vendors = Value("SELECT COUNT(*) FROM Ze18Vendor").ToLong();
        const int techs = Value("SELECT COUNT(*) FROM Ze18Technician").ToLong();
        Open(c.list, c.pick, c.button);
        ASSERT_TRUE(rw);
        if (c.id) {
            // The input is cleaned before it is checked. " '#` " has nothing left and counts as a
            // missing name, while "ACME'" becomes ACME and collides with the stored vendor.
            rw->txtItemID->SetText(c.id);
            rw->boxes[1]->SetText(c.name);
        }
        prompts.ExpectMsgBox(c.title, c.text);
        rw->cmdSave->Click();
        prompts.Verify();
        // A refusal keeps the window open with what was typed. It has to be unloaded by hand below
        // before the next case opens its own.
        EXPECT_TRUE(rw->IsLoaded());
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Vendor").ToLong(), vendors);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Technician").ToLong(), techs);
        rw->Unload();
        lw->Unload();
    }
}

TEST_F(RecordWindowTest, AVendorIsStoredCleanAndTheListShowsIt)
{
    Open("frmVendorMaintenance", "", New);
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(rw->lblCaption->Caption(), "Vendor Add");
    // The list hides while its record window is open and comes back when that closes, as checked
    // at the end.
    EXPECT_FALSE(lw->isVisible());
    Type("txtItemID", " PNS ");
    Type("txtVendorName", "Paint 'n Supply");
    Type("txtCity", "Ogden#");
    rw->cmdSave->Click();
    test::ProcessEvents();
    EXPECT_FALSE(rw->IsLoaded());
    // The apostrophe is dropped, not doubled or stored, and the row is found under 'PNS' although
    // the ID was typed with a space on either side.
    EXPECT_EQ(Value("SELECT VendorName FROM Ze18Vendor WHERE VendorID = 'PNS'").ToString(), "Paint n Supply");
    EXPECT_EQ(Value("SELECT City FROM Ze18Vendor WHERE VendorID = 'PNS'").ToString(), "Ogden");
    EXPECT_FALSE(Value("SELECT DateUpdated FROM Ze18Vendor WHERE VendorID = 'PNS'").IsNull());
    EXPECT_TRUE(lw->isVisible());
    // Back on screen, the list has been read again and stands on the new row.
    EXPECT_EQ(lw->grdData->TextMatrix(lw->grdData->Row(), 0), "PNS");
}

// A duplicate opens in Add mode with the other boxes already filled. The new ID must be set before
// the save, as the copied one is refused. Zip is read back to show that an untouched value was
// copied too, and ACME itself must stay as it was.
TEST_F(RecordWindowTest, DuplicateUnderANewIDCopiesTheVendor)
{
    Open("frmVendorMaintenance", "ACME", Duplicate);
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(Box("txtCity")->Text(), "Springfield");
    rw->txtItemID->SetText("ACME2");
    rw->cmdSave->Click();
    EXPECT_EQ(Value("SELECT Zip FROM Ze18Vendor WHERE VendorID = 'ACME2'").ToString(), "12345");
    EXPECT_EQ(Value("SELECT VendorName FROM Ze18Vendor WHERE VendorID = 'ACME'").ToString(), "Acme Supply");
}

TEST_F(RecordWindowTest, AVendorIDCannotBeRenamed)
{
    Open("frmVendorMaintenance", "ACME", Edit);
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Edit");
    // The refusal comes when the ID box is left with Enter, not at the save, so it is queued
    // before Retype and verified before the test goes on.
    prompts.ExpectMsgBox("ID Rename Prohibited", "IDs can't be renamed.  Returning to original value.");
    Retype("NOSUCH");
    prompts.Verify();
    EXPECT_EQ(rw->txtItemID->Text(), "ACME");
    // The refused rename must not spoil the edit: the window is still on ACME, and the save
    // updates that row. The count of 1 shows that nothing was stored under NOSUCH.
    Type("txtVendorName", "Acme Paint");
    rw->cmdSave->Click();
    EXPECT_EQ(Value("SELECT VendorName FROM Ze18Vendor WHERE VendorID = 'ACME'").ToString(), "Acme Paint");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Vendor").ToLong(), 1);
}

TEST_F(RecordWindowTest, ARowGoneSinceTheListWasReadCannotBeSaved)
{
    // Open is not used here because the delete has to fall between the reading of the list and the
    // click on Edit. The grid then still offers ACME though the table is empty.
    lw = OpenList("frmVendorMaintenance");
    database.Db().Execute("DELETE FROM Ze18Vendor");
    test::Click(lw->cmdEdit);
    rw = Record("frmVendorEdit");
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->txtItemID->Text(), "ACME");
    // The ID comes from the list, but no row backs it, so the window is neither in Add nor in Edit
    // mode and refuses every save. Otherwise the save could bring the deleted vendor back, which
    // the final count of 0 rules out.
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Unknown");
    rw->boxes[1]->SetText("Acme");
    prompts.ExpectMsgBox("Save Prohibited", "Changes to Vendor are not allowed to be saved.");
    rw->cmdSave->Click();
    prompts.Verify();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Vendor").ToLong(), 0);
}

// Unlike the vendor window, this one takes a changed ID as a request to go to that technician. The
// three steps run in one window, so each also shows that the boxes of the step before are
// replaced.
TEST_F(RecordWindowTest, TheTechnicianIDBoxSwitchesRows)
{
    Open("frmTechMaintenance", "T1", Edit);
    // An ID no technician has: a new one with that ID.
    Retype("T7");
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(rw->CurrentItemID, "T7");
    EXPECT_EQ(rw->boxes[1]->Text(), "");
    // A stored one, typed in other letter case: that technician, as stored.
    Retype("t2");
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Edit");
    EXPECT_EQ(rw->txtItemID->Text(), "T2");
    EXPECT_EQ(rw->boxes[1]->Text(), "Day Shift");
    // Emptied: an empty Add window.
    Retype("");
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(rw->boxes[1]->Text(), "");
}

TEST_F(RecordWindowTest, ARepeatedTechnicianNameAsksFirst)
{
    const QString question = "Note: The description for this Technician duplicates another.  This is allowed but is not "
                             "recommended.\r\n\r\nOther ID = T2\r\nDescription: Day Shift\r\n\r\nDo you want to save "
                             "this Technician anyway?";
    // No comes first because Yes stores T3; in the other order the second pass would be refused
    // for a repeated ID before the question came up. The name is typed in small letters to show
    // that "day shift" and "Day Shift" count as the same.
    for (int answer : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(answer);
        Open("frmTechMaintenance", "", New);
        rw->txtItemID->SetText("T3");
        rw->boxes[1]->SetText("day shift");
        prompts.ExpectMsgBox("Duplicate Information", question, answer);
        rw->cmdSave->Click();
        prompts.Verify();
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Technician WHERE TechID = 'T3'").ToLong(), answer == vb::vbYes ? 1 : 0);
        rw->Unload();
        lw->Unload();
    }
    // The technician's own row does not ask.
    Open("frmTechMaintenance", "T1", Edit);
    // Differs from the stored "Tom" only in letter case, so it would match its own row if that
    // were not left out of the search. No prompt is queued, and the save must go straight through.
    rw->boxes[1]->SetText("tom");
    rw->cmdSave->Click();
    EXPECT_FALSE(rw->IsLoaded());
}

// After a save from New the window stays open, emptied and in Add mode, ready for the next
// technician. The first test of a save from Edit behaves otherwise: there the window closes.
TEST_F(RecordWindowTest, NewKeepsTheTechnicianWindowOpenUntilExit)
{
    Open("frmTechMaintenance", "", New);
    for (const char *id : {"T7", "T8", "T9"}) {
        rw->txtItemID->SetText(id);
        rw->boxes[1]->SetText(QStringLiteral("Tech ") + id);
        rw->cmdSave->Click();
        // An ASSERT, since the next pass would write into boxes of a window that is no longer
        // there.
        ASSERT_TRUE(rw->IsLoaded()) << id;
        EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
        EXPECT_EQ(rw->txtItemID->Text(), "");
    }
    EXPECT_FALSE(lw->isVisible());
    test::Click(rw->cmdCancel);
    test::ProcessEvents();
    EXPECT_TRUE(lw->isVisible());
    // The list was hidden during all three saves, so the new rows can only show here if it was
    // read again on Exit.
    EXPECT_EQ(Column(lw, 0), (QStringList{"T1", "T2", "T7", "T8", "T9"}));
}

TEST_F(RecordWindowTest, ATechnicianDeleteTouchesOnlyItsRow)
{
    // An order that names T1. Deleting a vendor changes the products that refer to it; deleting a
    // technician must leave such references alone, so the order still holds T1 afterwards.
    database.Db().Execute("INSERT INTO Ze18POHeader (POID, TechID, Status) VALUES ('PO1', 'T1', 0)");
    lw = OpenList("frmTechMaintenance");
    Pick(lw, "T1");
    prompts.ExpectMsgBox("Delete Technician?", "Are you sure you want to delete Technician \"T1\" - \"Tom\" ?", vb::vbYes,
                         Match::Contains);
    test::Click(lw->cmdDelete);
    EXPECT_EQ(Column(lw, 0), QStringList{"T2"});
    EXPECT_EQ(Value("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO1'").ToString(), "T1");
    EXPECT_TRUE(Messages().contains("User has deleted Technician T1"));
}

// Two workstations edit the same record. What the other one saved in between is never written over:
// the save is refused and told, and the window shows the row as it now stands (a row deleted
// elsewhere stays deleted); a save from there writes this window's change.
TEST_F(RecordWindowTest, AnEditSavesNothingOverWhatAnotherWorkstationSavedMeanwhile)
{
    database.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (7, 'Paint')");
    // In the vendor case the two workstations change different columns, so both changes must
    // survive in the end. In the class case and the first technician case they change the same
    // column, so this window's second save replaces the other's value.
    const struct {
        const char *list, *pick, *entity;
        const char *other;          // the other workstation's save
        const char *otherColumn;    // what it saved, read back
        const char *otherValue;     // as it saved it; "": the row deleted
        const char *box, *typed;    // this window's change
        const char *mine;           // the column this window's box writes, read back
    } cases[] = {
        {"frmVendorMaintenance", "ACME", "Vendor", "UPDATE Ze18Vendor SET City = 'Ogden' WHERE VendorID = 'ACME'",
         "SELECT City FROM Ze18Vendor WHERE VendorID = 'ACME'", "Ogden", "txtPhone", "555-0100",
         "SELECT IFNULL(WorkPhone, '') FROM Ze18Vendor WHERE VendorID = 'ACME'"},
        {"frmClassMaintenance", "7", "Class", "UPDATE Ze18Class SET ClassName = 'Paints' WHERE ClassID = 7",
         "SELECT ClassName FROM Ze18Class WHERE ClassID = 7", "Paints", "txtDescription", "Refinish",
         "SELECT ClassName FROM Ze18Class WHERE ClassID = 7"},
        {"frmTechMaintenance", "T1", "Technician", "UPDATE Ze18Technician SET TechName = 'Thomas' WHERE TechID = 'T1'",
         "SELECT TechName FROM Ze18Technician WHERE TechID = 'T1'", "Thomas", "txtDescription", "Tommy",
         "SELECT TechName FROM Ze18Technician WHERE TechID = 'T1'"},
        {"frmTechMaintenance", "T2", "Technician", "DELETE FROM Ze18Technician WHERE TechID = 'T2'",
         "SELECT COUNT(*) FROM Ze18Technician WHERE TechID = 'T2'", "", "txtDescription", "Night Shift", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        Open(c.list, c.pick, Edit);
        ASSERT_TRUE(rw);
        Box(c.box)->SetText(c.typed);
        // The order matters: the window has read the row and holds an unsaved change when the
        // other process writes to the same database file. Only then is Save pressed.
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(c.other), SQLITE_OK);
        const bool gone = *c.otherValue == 0;
        const QString head = QStringLiteral("Unable to save ") + c.entity + " " + c.pick;
        prompts.ExpectMsgBox(QString(c.entity) + (gone ? " Deleted" : " Changed"),
                             head + (gone ? " - another workstation has deleted it."
                                          : " - it has been changed by another workstation since you opened it.  It "
                                            "is shown again as it now stands."));
        rw->cmdSave->Click();
        prompts.Verify();
        ASSERT_TRUE(rw->IsLoaded());
        if (gone) {
            EXPECT_EQ(Value(c.otherColumn).ToLong(), 0) << "not written back";
        } else {
            EXPECT_EQ(Value(c.otherColumn).ToString(), c.otherValue);
            // The refused save drops what was typed and loads the row again: the class box goes
            // from "Refinish" back to the stored "Paints". IFNULL in the vendor query is there
            // because ACME is inserted without a WorkPhone.
            EXPECT_EQ(Box(c.box)->Text(), Value(c.mine).ToString()) << "shown as it now stands";
            EXPECT_EQ(rw->lblWindowMode->Caption(), "Edit");
            // Typed again because the reload replaced it. This time the window has seen the
            // other's change, so the same save is accepted and closes the window.
            Box(c.box)->SetText(c.typed);
            rw->cmdSave->Click();
            EXPECT_FALSE(rw->IsLoaded());
            EXPECT_EQ(Value(c.mine).ToString(), c.typed);
            // Where both write the same column, the other's value has rightly been replaced; only
            // with different columns can it still be there.
            if (QLatin1String(c.mine) != QLatin1String(c.otherColumn)) {
                EXPECT_EQ(Value(c.otherColumn).ToString(), c.otherValue) << "the other's change kept";
            }
        }
        // A successful save has already closed the window, while in the deleted case it is still
        // open.
        if (rw->IsLoaded()) rw->Unload();
        lw->Unload();
    }
}


// A new class whose number cannot be drawn (the counter at the top of its range) is not saved: the
// message says why, and no class is stored under a number made up for it.
TEST_F(RecordWindowTest, ANewClassWhoseNumberCannotBeDrawnIsNotSaved)
{
    // 2147483647 is the largest signed 32-bit number, so the number after it does not fit and
    // drawing it ends in the "Overflow" of the message.
    database.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (2147483647, 'Top')");
    Open("frmClassMaintenance", "", New);
    Type("txtDescription", "Refinish");
    prompts.ExpectMsgBox("Error", "Unable to save Class - Overflow");
    rw->cmdSave->Click();
    prompts.Verify();
    EXPECT_TRUE(rw->IsLoaded());
    // The one class left is 'Top', so the failed save neither added a row nor replaced that one.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Class").ToLong(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Class WHERE ClassName = 'Refinish'").ToLong(), 0);
    rw->Unload();
    lw->Unload();
}

// A vendor ID and name pasted with a tab and line breaks are one line in their boxes and stored
// so; a control character the program itself left in a box is refused at the save.
TEST_F(RecordWindowTest, PastedLineBreaksBecomeSpacesAndControlCharactersAreRefused)
{
    Open("frmVendorMaintenance", "", New);
    // Goes through the real clipboard and paste(), because the turning of breaks into spaces
    // belongs to the paste. Text put in by SetText skips it, as the BELL vendor below shows.
    const auto paste = [&](const QString &box, const QString &text) {
        TextBox *b = Box(box);
        b->SetFocus();
        b->SetText(QString());
        QGuiApplication::clipboard()->setText(text);
        b->paste();
    };
    paste("txtItemID", "PN\tS");
    paste("txtVendorName", "Paint\r\nand\nSupply\r");
    EXPECT_EQ(Box("txtItemID")->Text(), "PN S");
    // The pair "\r\n" gives one space, not two, and the last "\r" leaves a space at the end. The
    // box keeps that space; the save trims it, so the stored name ends in "Supply".
    EXPECT_EQ(Box("txtVendorName")->Text(), "Paint and Supply ");
    rw->cmdSave->Click();
    test::ProcessEvents();
    EXPECT_EQ(Value("SELECT VendorName FROM Ze18Vendor WHERE VendorID = 'PN S'").ToString(), "Paint and Supply");

    Open("frmVendorMaintenance", "", New);
    Type("txtItemID", "BELL");
    // The S after \x07 ends the escape, as it is not a hex digit; a letter from A to F there would
    // be taken into the character's code.
    Type("txtVendorName", "Bell\x07Supply");
    prompts.ExpectMsgBox("Invalid Information",
                         "The Vendor Name may not hold a tab, a line break or another control character.");
    rw->cmdSave->Click();
    test::ProcessEvents();
    prompts.Verify();
    // Value returns an empty Variant only when the query finds no row, so this shows that the
    // refused vendor was not stored.
    EXPECT_TRUE(Value("SELECT VendorID FROM Ze18Vendor WHERE VendorID = 'BELL'").IsEmpty());
}

// Every single-line box of a record window, whichever it has, takes a paste as one line, with a
// control character of the clipboard's text left out; the vendor is stored as its boxes show it.
TEST_F(RecordWindowTest, APasteIntoAnyBoxOfARecordWindowIsOneLine)
{
    Open("frmVendorMaintenance", "", New);
    int pasted = 0;
    for (Control *c : rw->AllControls()) {
        auto *box = dynamic_cast<TextBox *>(c);
        // Passes over what a user could not paste into. isVisibleTo(rw) asks whether the box would
        // show with its window, so the answer does not depend on the window being on screen.
        if (!box || !box->isVisibleTo(rw) || !box->isEnabled() || box->isReadOnly()) continue;
        SCOPED_TRACE(box->Name().toStdString());
        box->SetFocus();
        box->selectAll();
        test::Paste(box, QStringLiteral("V\t1\r\nA\x01"));
        // The tab and the "\r\n" become one space each and \x01 is dropped, which leaves the five
        // characters "V 1 A". A box that holds fewer keeps only the start, so a limit of 2 gives
        // "V "; a MaxLength of 0 sets no limit.
        EXPECT_EQ(box->Text(), box->MaxLength() > 0 && box->MaxLength() < 5
                                   ? QStringLiteral("V 1 A").left(box->MaxLength())
                                   : QStringLiteral("V 1 A"));
        ++pasted;
    }
    // Guards against a loop that skips every box and so passes without having tested anything.
    EXPECT_GE(pasted, 5);
    rw->cmdSave->Click();
    test::ProcessEvents();
    // The ID box took the same paste as the others, so the vendor is looked up under 'V 1 A'.
    EXPECT_EQ(Value("SELECT VendorName FROM Ze18Vendor WHERE VendorID = 'V 1 A'").ToString(), "V 1 A");
    EXPECT_EQ(Value("SELECT City FROM Ze18Vendor WHERE VendorID = 'V 1 A'").ToString(), "V 1 A");
}

} // namespace
