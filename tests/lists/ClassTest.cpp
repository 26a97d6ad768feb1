// The class list and record window: numbers drawn at the save, the description rules, the delete
// that moves the class's products to class 0, a class gone since the list was read, and the
// picker adding a class (or technician, or usage location) on the fly.
#include "ListsFixture.h"

#include "dialogs/SelectList.h"
#include "dialogs/frmSelectItem.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Runs the class list and its record window against a real database and judges them by the rows
// left in Ze18Class and Ze18Product. A test opens the list into lw, OpenRecord clicks one of its
// buttons and keeps the window in rw, SaveAs enters a description and saves, and Classes() reads
// the table back. A message box has to be announced through prompts before the click that raises
// it, and prompts.Verify() then settles the account. ClassDeleteTest adds stored classes and
// products, so deletes can be checked on both tables.
class ClassTest : public test::ListsTest {
protected:
    // "ClassID=ClassName" of every class, by number.
    QString Classes()
    {
        QStringList out;
        // The order by number makes the joined text comparable as a whole, as in
        // "1=Paint,5=Clear".
        dao::Recordset rs = database.Db().OpenRecordset("SELECT ClassID, ClassName FROM Ze18Class ORDER BY ClassID");
        for (; !rs.EOF(); rs.MoveNext()) out << rs.Value("ClassID").ToString() + "=" + rs.Value("ClassName").ToString();
        return out.join(',');
    }
    RecordWindow *OpenRecord(QPushButton *button)
    {
        test::Click(button);
        test::ProcessEvents();
        // EXPECT_TRUE records a missing window but does not stop, so callers wrap this method in
        // ASSERT_TRUE before they use rw.
        rw = Record("frmClassEdit");
        EXPECT_TRUE(rw);
        return rw;
    }
    // Looked up through rw at each call, so it follows the window opened last; rw must be set
    // first.
    TextBox *Description() const { return rw->Find<TextBox>("txtDescription"); }
    // Says nothing about the outcome: a save may be refused, so callers check the stored rows and
    // whether rw is still loaded.
    void SaveAs(const QString &name)
    {
        Description()->SetFocus();
        Description()->SetText(name);
        test::Click(rw->cmdSave);
        test::ProcessEvents();
    }
    ListWindow *lw = nullptr;
    // Still asked for IsLoaded() after its window has closed, so the window object has to outlive
    // the closing.
    RecordWindow *rw = nullptr;
};

TEST_F(ClassTest, EachNewClassGetsTheHighestNumberPlusOneWhenSaved)
{
    lw = OpenList("frmClassMaintenance");
    ASSERT_TRUE(OpenRecord(lw->cmdAdd));
    // A class number is not typed by the user: there is neither an ID member nor a control of that
    // name.
    EXPECT_EQ(rw->txtItemID, nullptr);
    EXPECT_EQ(rw->Find<TextBox>("txtItemID"), nullptr);
    EXPECT_EQ(rw->lblCaption->Caption(), "Class Add");
    SaveAs("Paint");
    EXPECT_EQ(Classes(), "1=Paint");
    // New keeps the window open, cleared for the next class.
    ASSERT_TRUE(rw->IsLoaded());
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Add");
    EXPECT_EQ(Description()->Text(), "");
    // Another station adds class 5 while this window is open: the number is drawn at the save.
    database.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (5, 'Clear')");
    // The highest number is now 5, so this class becomes 6; a number drawn when the window was
    // cleared would have been 2.
    SaveAs("Body");
    EXPECT_EQ(Classes(), "1=Paint,5=Clear,6=Body");
    EXPECT_FALSE(Value("SELECT DateUpdated FROM Ze18Class WHERE ClassID = 6").IsNull());
    // The highest number deleted is given again.
    database.Db().Execute("DELETE FROM Ze18Class WHERE ClassID = 6");
    // With 6 deleted the highest is 5 again, and 5 + 1 gives 6 a second time: deleted numbers are
    // not remembered.
    SaveAs("Primer");
    EXPECT_EQ(Classes(), "1=Paint,5=Clear,6=Primer");
    test::Click(rw->cmdCancel);
    test::ProcessEvents();
    EXPECT_TRUE(lw->isVisible());
    // The list has picked up the rows added while the record window was open, and it sorts by
    // name: Clear is 5, Paint 1 and Primer 6.
    EXPECT_EQ(Column(lw, 1), (QStringList{"Clear", "Paint", "Primer"}));
}

// Cleaning comes before the checks: quotes, backquotes, # and outer spaces go, so " '#` " is
// refused as empty and "  Clear'coat#  " is stored as "Clearcoat". The duplicate check ignores
// case but leaves out the class being edited, which is why class 7 may turn from "Paint" into
// "paint" while a new "PAINT" is refused.
TEST_F(ClassTest, TheDescriptionIsRequiredCleanedAndUnique)
{
    enum Act { New, Edit, Duplicate };
    const struct {
        const char *name;
        Act act;
        // An empty pick selects no row; a null typed saves the text the window opened with.
        const char *pick, *typed;
        const char *title, *text;   // nullptr: saved
        // The whole table after the save, so a refused case also proves that nothing else changed.
        const char *stored;
    } cases[] = {
        {"empty", New, "", "", "Invalid Information", "The Description is missing or is too long (max 25 characters).",
         "7=Paint,8=Body"},
        {"cleaned to nothing", New, "", " '#` ", "Invalid Information",
         "The Description is missing or is too long (max 25 characters).", "7=Paint,8=Body"},
        {"other case of a name", New, "", "PAINT", "Duplicate Information",
         "The Description is a duplicate of an existing description.", "7=Paint,8=Body"},
        {"cleaned", New, "", "  Clear'coat#  ", nullptr, nullptr, "7=Paint,8=Body,9=Clearcoat"},
        {"own name in other case", Edit, "7", "paint", nullptr, nullptr, "7=paint,8=Body"},
        {"another's name", Edit, "8", "Paint", "Duplicate Information",
         "The Description is a duplicate of an existing description.", "7=Paint,8=Body"},
        {"copy unchanged", Duplicate, "7", nullptr, "Duplicate Information",
         "The Description is a duplicate of an existing description.", "7=Paint,8=Body"},
        {"copy renamed", Duplicate, "7", "Paint 2", nullptr, nullptr, "7=Paint,8=Body,9=Paint 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before the list opens, so it reads classes 7 and 8 and a new one becomes 9.
        database.Db().Execute("DELETE FROM Ze18Class");
        database.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (7, 'Paint'), (8, 'Body')");
        lw = OpenList("frmClassMaintenance");
        if (*c.pick) Pick(lw, c.pick);
        ASSERT_TRUE(OpenRecord(c.act == New ? lw->cmdAdd : c.act == Edit ? lw->cmdEdit : lw->cmdDuplicate));
        // The copy opens under its source's name, so saving it unchanged runs into the duplicate
        // check.
        if (c.act == Duplicate) { EXPECT_EQ(Description()->Text(), "Paint"); }
        if (c.title) prompts.ExpectMsgBox(c.title, c.text);
        SaveAs(c.typed ? c.typed : Description()->Text());
        prompts.Verify();
        EXPECT_EQ(Classes(), c.stored);
        // A refused save keeps the window open with the focus back on the description. A saved
        // edit or copy closes it, while a saved New leaves it open, which the numbering test
        // checks.
        if (c.title) {
            EXPECT_TRUE(rw->IsLoaded());
            EXPECT_EQ(rw->ActiveControl(), static_cast<Control *>(Description()));
        } else if (c.act != New) {
            // Closed after the save: the list shows the class saved.
            EXPECT_FALSE(rw->IsLoaded());
            EXPECT_EQ(lw->grdData->TextMatrix(lw->grdData->Row(), 1), QString(c.typed));
        }
        // Refused saves and New leave the record window loaded; it goes before the list so the
        // next case starts from fresh windows.
        if (rw->IsLoaded()) rw->Unload();
        lw->Unload();
    }
}

// Three products sit in class 7 and one in class 8, all dated 2001, so a moved product shows by
// its class and by its new date. The list is read with class 7 selected before a test changes
// anything.
class ClassDeleteTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (7, 'Paint'), (8, 'Body')");
        for (const char *id : {"P1", "P2", "P3"})
            db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, ClassID, DateUpdated) VALUES (?, 'P', 7, "
                       "'2001-01-01 00:00:00')",
                       {id});
        db.Execute("INSERT INTO Ze18Product (ProductID, ProductName, ClassID, DateUpdated) VALUES ('B1', 'B', 8, "
                   "'2001-01-01 00:00:00')");
        lw = OpenList("frmClassMaintenance");
        Pick(lw, "7");
    }
    int Products(int classID) { return Value("SELECT COUNT(*) FROM Ze18Product WHERE ClassID = ?", {classID}).ToLong(); }
    // Call it before the delete is triggered. The text names "Paint", so class 7 has to be the
    // selected row.
    void AnswerDelete(int answer)
    {
        prompts.ExpectMsgBox("Delete Class?",
                             "WARNING: Deleting a Class that has been used elsewhere in the system is not recommended."
                             "\r\n\r\nAre you sure you want to delete Class \"Paint\" ?",
                             answer);
    }
};

TEST_F(ClassDeleteTest, YesMovesItsProductsToClassZeroAndDeletesTheClass)
{
    AnswerDelete(vb::vbYes);
    test::Click(lw->cmdDelete);
    prompts.Verify();
    EXPECT_EQ(Classes(), "8=Body");
    EXPECT_EQ(Column(lw, 1), QStringList{"Body"});
    EXPECT_EQ(Products(0), 3);
    EXPECT_EQ(Products(8), 1);
    // Just B1 of class 8 keeps the old date: the three products moved to class 0 were stamped
    // anew.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Ze18Product WHERE DateUpdated = '2001-01-01 00:00:00'").ToLong(), 1);
    EXPECT_TRUE(Messages().contains("User has deleted Class 7"));
}

// Covers a declined question, a trigger that aborts the product update, and a class row already
// gone. In the last case the products could be moved but the class cannot be deleted, so the move
// must not survive.
TEST_F(ClassDeleteTest, NoOrAFailureLeavesTheProductsTheirClass)
{
    const struct {
        const char *name, *change;
        int answer;
        const char *title, *text;   // nullptr: no message
    } cases[] = {
        {"no", "DROP TRIGGER IF EXISTS refuse", vb::vbNo, nullptr, nullptr},
        {"products refuse", "CREATE TRIGGER refuse BEFORE UPDATE ON Ze18Product BEGIN SELECT RAISE(ABORT, 'locked'); END",
         vb::vbYes, "Delete Error", "Unable to delete all references to this Class.  Can't delete Class 7"},
        {"class gone", "DELETE FROM Ze18Class WHERE ClassID = 7", vb::vbYes, "Delete Error",
         "Unable to delete the requested Class 7 - Row not found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Applied after the list was read, so the grid still offers class 7 even where its row is
        // gone.
        database.Db().Execute(c.change);
        AnswerDelete(c.answer);
        if (c.text) prompts.ExpectMsgBox(c.title, c.text);
        // The Delete key on the grid raises the same question as the Delete button.
        test::PressKey(lw->grdData, Qt::Key_Delete);
        prompts.Verify();
        EXPECT_EQ(Products(7), 3);
        EXPECT_FALSE(Messages().contains("User has deleted Class 7"));
        if (c.text) { EXPECT_TRUE(ErrorMessages().contains(c.text)); }
        // The trigger would block the product update in the next case too.
        database.Db().Execute("DROP TRIGGER IF EXISTS refuse");
        // Puts class 7 back after the case that removed it; the refresh below then selects it for
        // the next round.
        database.Db().Execute("INSERT OR IGNORE INTO Ze18Class (ClassID, ClassName) VALUES (7, 'Paint')");
        lw->RefreshGrid("7");
    }
    // The failing re-pointing statement is logged by itself too.
    EXPECT_TRUE(ErrorMessages().join('\n').contains("Database error - unable to execute SQL UPDATE Ze18Product"));
}

TEST_F(ClassDeleteTest, AClassGoneSinceTheListWasReadCannotBeEditedOrSaved)
{
    database.Db().Execute("DELETE FROM Ze18Class WHERE ClassID = 7");
    prompts.ExpectMsgBox("Error", "Unable to read Class from DB to edit - Row not found");
    // The record window opens in spite of the failed read, but empty and in mode "Unknown", which
    // is what blocks the save below.
    ASSERT_TRUE(OpenRecord(lw->cmdEdit));
    prompts.Verify();
    EXPECT_EQ(Description()->Text(), "");
    EXPECT_EQ(rw->lblWindowMode->Caption(), "Unknown");
    prompts.ExpectMsgBox("Save Prohibited", "Changes to Class are not allowed to be saved.");
    SaveAs("Paint");
    prompts.Verify();
    // The refused save did not insert class 7 again.
    EXPECT_EQ(Classes(), "8=Body");
}

// The picker's "&Add New..." opens the kind's record window in Add mode; it closes after its save.
TEST_F(ClassTest, ThePickerAddsARowOnTheFly)
{
    Forms::Register<frmSelectItem>("frmSelectItem");
    const struct {
        // A null id marks the kind whose number is drawn at the save; the other two need one
        // typed.
        int kind;
        const char *window, *id, *name, *query;
    } cases[] = {
        {LookupClass, "frmClassEdit", nullptr, "Paint", "SELECT ClassName FROM Ze18Class WHERE ClassID = 1"},
        {LookupTechnician, "frmTechEdit", "T5", "Five", "SELECT TechName FROM Ze18Technician WHERE TechID = 'T5'"},
        {LookupUseLocation, "frmUseLocationEdit", "B1", "Booth", "SELECT UseLocationName FROM Ze18UseLocation WHERE UseLocationID = 'B1'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        auto *picker = static_cast<frmSelectItem *>(Forms::ByName("frmSelectItem"));
        picker->InitForm(c.kind, "frmrepairorder", true, QString());
        picker->Show();
        test::Click(picker->cmdAdd);
        test::ProcessEvents();
        // The picker is gone once it has handed over to the record window, not merely hidden.
        EXPECT_FALSE(Forms::Find("frmSelectItem"));
        auto *editor = Record(c.window);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->lblWindowMode->Caption(), "Add");
        if (c.id) {
            editor->txtItemID->SetFocus();
            editor->txtItemID->SetText(c.id);
        }
        // The last text box takes the name in these three windows, whether or not an ID box comes
        // before it.
        editor->boxes.back()->SetFocus();
        editor->boxes.back()->SetText(c.name);
        test::Click(editor->cmdSave);
        test::ProcessEvents();
        EXPECT_EQ(Value(c.query).ToString(), c.name);
        // Opened from the picker, the window closes after saving a new row; opened from the list's
        // Add it would stay for the next one.
        EXPECT_FALSE(editor->IsLoaded());
    }
}

} // namespace
