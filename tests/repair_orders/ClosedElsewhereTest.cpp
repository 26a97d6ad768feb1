// Two workstations on one database: while this editor shows an open bill, the other one prints
// (closes) it or deletes it. Every line command and the header save here must then write nothing,
// say so and show the bill as it now stands, so a printed bill's lines stay those its usage
// bookings were made from.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/zModLog.h"
#include "ledger/ModCloseOpen.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "support/OtherProcess.h"
#include <functional>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class ClosedElsewhereTest : public test::ROEditTest {
protected:
    // R5's open bill with lines 1131 (P1 x 1) and 1132 (P2 x 3), shown here with line 1132 chosen;
    // an older printed bill 1005 of another repair order sets the next bill number.
    void OpenR5()
    {
        AddHeader("R0", 1005, 99);
        AddHeader("R5", 0, 0);
        AddLine(1131, "R5", 0, "P1", 1);
        AddLine(1132, "R5", 0, "P2", 3);
        Open(QStringLiteral("R5"));
        ASSERT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
        ClickRow(2);
    }
    // The other workstation prints R5 (its bill closes as 1006, one usage booking per line) or
    // deletes it, through a connection of its own.
    void CloseElsewhere(bool printed)
    {
        if (printed) {
            ASSERT_EQ(CloseRepairOrder(QStringLiteral("R5"), 0, false), 1006);
            return;
        }
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run("DELETE FROM Ze18RODetail WHERE ROID = 'R5'; DELETE FROM Ze18ROHeader WHERE ROID = 'R5';"), 0);
    }
    // Each printed bill's lines and its usage bookings, side by side: "bill product qty".
    QStringList PrintedLines()
    {
        QStringList out;
        dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral(
            "SELECT BillID, ProductID, Qty FROM Ze18RODetail WHERE BillID > 0 ORDER BY BillID, ProductID"));
        for (; !rs.EOF(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs.Value("BillID").ToLong()).arg(rs.Value("ProductID").ToString()).arg(rs.Value("Qty").ToSingle());
        return out;
    }
    QStringList Bookings()
    {
        QStringList out;
        dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral(
            "SELECT ROBillID, ProductID, AdjQty FROM Ze18Adjustment WHERE AdjType = 5 ORDER BY ROBillID, ProductID"));
        for (; !rs.EOF(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs.Value("ROBillID").ToLong()).arg(rs.Value("ProductID").ToString()).arg(rs.Value("AdjQty").ToSingle());
        return out;
    }
    int Rows(const char *sql) { return database.Db().OpenRecordset(QString::fromLatin1(sql)).Fields(0).Value().ToLong(); }
};

TEST_F(ClosedElsewhereTest, EveryWriteToABillClosedElsewhereIsRefusedAndTheBillReloaded)
{
    const struct {
        const char *name;
        bool asksFirst;      // the delete question comes before anything is written
        std::function<void()> act;
    } commands[] = {
        {"Delete button", true, [this] { editor->cmdDelete->ClickByUser(); }},
        {"Plus 1", false, [this] { editor->cmdQtyPlus->ClickByUser(); }},
        {"Minus 1", false, [this] { editor->cmdQtyMinus->ClickByUser(); }},
        {"quantity 5", false, [this] { editor->UpdateQty(0, 5); }},
        {"quantity 0", false, [this] { editor->UpdateQty(0, 0); }},
        {"usage location", false, [this] { editor->UpdateUseLocation(QStringLiteral("B1")); }},
        {"scan /C/5", false, [this] { ScanCode("/C/5"); }},
        {"scan /BDE", true, [this] { ScanCode("/BDE"); }},
        {"scan a product", false, [this] { ScanCode("BC-P1"); }},
        {"picked product", false, [this] { editor->ProductSelected(QStringLiteral("P3")); }},
        {"line dialog", false,
         [this] {
             modals.Expect("frmROProductQty", [](Form *f) {
                 auto *d = static_cast<frmROProductQty *>(f);
                 d->txtUseLocationID->SetText(QStringLiteral("B2"));
                 test::TypeText(d->txtQty, QStringLiteral("5"));
                 test::PressKey(d->txtQty, Qt::Key_Return);
             });
             editor->EditRODetail();
             modals.Verify();
         }},
        {"header save", false,
         [this] {
             editor->txtVIN->SetText(QStringLiteral("VIN-NEW"));
             editor->cmdSave->ClickByUser();
         }},
        {"print", false, [this] { editor->cmdPrint->ClickByUser(); }},
    };
    for (const bool printed : {true, false}) {
        for (const auto &c : commands) {
            SCOPED_TRACE(testing::Message() << c.name << (printed ? " after a print" : " after a delete"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18Adjustment"));
            OpenR5();
            CloseElsewhere(printed);
            const QStringList linesBefore = PrintedLines();
            const int detailRows = Rows("SELECT COUNT(*) FROM Ze18RODetail");
            const int headerRows = Rows("SELECT COUNT(*) FROM Ze18ROHeader");
            if (c.asksFirst) prompts.ExpectMsgBox("Delete Repair Order?", "Do you want to delete", vb::vbYes, Match::Contains);
            if (printed) {
                prompts.ExpectMsgBox("Repair Order Printed",
                                     "Unable to change Repair Order R5 - another workstation has printed it as Bill ID: 1006.",
                                     vb::vbOK, Match::Contains);
            } else {
                prompts.ExpectMsgBox("Repair Order Deleted", "Unable to change Repair Order R5 - another workstation has deleted it.",
                                     vb::vbOK, Match::Contains);
            }
            c.act();
            prompts.Verify();
            EXPECT_EQ(PrintedLines(), linesBefore) << "nothing written";
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18RODetail"), detailRows);
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18ROHeader"), headerRows);
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18ROHeader WHERE VIN = 'VIN-NEW'"), 0);
            EXPECT_EQ(PrintedLines(), Bookings()) << "a printed bill's lines are its bookings";
            EXPECT_TRUE(log->Warnings.join('\n').contains(QStringLiteral("another workstation has ")));
            // The window now shows the bill as it stands.
            ASSERT_TRUE(Forms::Find(QStringLiteral("frmROEdit"))) << "the window stays open on the reloaded bill";
            if (printed) {
                EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeDisplay);
                EXPECT_EQ(editor->lblOrderID->Caption(), "1006");
                EXPECT_EQ(GridLines(), QStringList({"P1@ x 1", "P2@ x 3"}));
            } else {
                EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd);
                EXPECT_EQ(GridLines(), QStringList());
            }
            editor->Unload();
            // The log counts a warning that comes again within a minute instead of writing it:
            // each case must write its own line, so the last case's line is let go here.
            FlushRepeatedLogLines();
            log->Warnings.clear();
        }
    }
}

// While the bill is still open nothing changes for the user: the same commands write at once.
TEST_F(ClosedElsewhereTest, AnOpenBillChangedElsewhereStillTakesItsLines)
{
    OpenR5();
    test::OtherProcess other(database.Path());
    ASSERT_EQ(other.Run("UPDATE Ze18ROHeader SET VIN = 'OTHER' WHERE ROID = 'R5'"), 0);
    editor->UpdateQty(0, 5);
    ScanCode("7777");
    EXPECT_EQ(StoredLines("R5"), QStringList({"P1@ x 1", "P2@ x 5", "P3@ x 1"}));
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_TRUE(log->Warnings.isEmpty());
}

// The other workstation changed or deleted the chosen line 1132 after it was shown here. A line
// command here writes nothing over it, says so and shows the bill as it stands; a change to the
// other line 1131 does not stop a command on 1132.
TEST_F(ClosedElsewhereTest, ALineChangedElsewhereIsNotWrittenOver)
{
    const struct {
        const char *name;
        bool asksFirst;
        std::function<void()> act;
        QStringList through;   // stored when it goes through, with line 1131 raised to 4 elsewhere
    } commands[] = {
        {"Delete button", true, [this] { editor->cmdDelete->ClickByUser(); }, {"P1@ x 4"}},
        {"Plus 1", false, [this] { editor->cmdQtyPlus->ClickByUser(); }, {"P1@ x 4", "P2@ x 4"}},
        {"quantity 5", false, [this] { editor->UpdateQty(0, 5); }, {"P1@ x 4", "P2@ x 5"}},
        {"quantity 0", false, [this] { editor->UpdateQty(0, 0); }, {"P1@ x 4"}},
        {"usage location", false, [this] { editor->UpdateUseLocation(QStringLiteral("B1")); }, {"P1@ x 4", "P2@B1 x 3"}},
    };
    const struct {
        const char *name;
        const char *sql;
        QStringList stored;   // after the other workstation's write; empty: the command here goes through
    } others[] = {
        {"its quantity", "UPDATE Ze18RODetail SET Qty = 7, DateUpdated = '2024-03-04 09:00:00' WHERE RODetailID = 1132",
         {"P1@ x 1", "P2@ x 7"}},
        {"it deleted", "DELETE FROM Ze18RODetail WHERE RODetailID = 1132", {"P1@ x 1"}},
        {"the other line", "UPDATE Ze18RODetail SET Qty = 4 WHERE RODetailID = 1131", {}},
    };
    for (const auto &o : others) {
        for (const auto &c : commands) {
            SCOPED_TRACE(testing::Message() << c.name << " after " << o.name);
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader"));
            OpenR5();
            test::OtherProcess other(database.Path());
            ASSERT_EQ(other.Run(o.sql), SQLITE_OK);
            if (c.asksFirst) prompts.ExpectMsgBox("Delete Repair Order?", "Do you want to delete", vb::vbYes, Match::Contains);
            if (!o.stored.isEmpty())
                prompts.ExpectMsgBox("Repair Order Changed",
                                     "Unable to change Repair Order R5 - it has been changed by another workstation "
                                     "since you opened it.  It is shown again as it now stands.");
            c.act();
            prompts.Verify();
            ASSERT_TRUE(editor->IsLoaded());
            EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
            if (o.stored.isEmpty()) {
                EXPECT_EQ(StoredLines("R5"), c.through);
            } else {
                EXPECT_EQ(StoredLines("R5"), o.stored) << "nothing written";
                EXPECT_EQ(GridLines(), o.stored) << "shown as it now stands";
                EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18RODetail WHERE UseLocationID = 'B1'"), 0);
            }
            editor->Unload();
        }
    }
}

// Deleted elsewhere while shown here: Exit writes nothing back, says the bill is gone and closes.
TEST_F(ClosedElsewhereTest, ExitOnABillDeletedElsewhereWritesNothingAndCloses)
{
    OpenR5();
    editor->txtVIN->SetText(QStringLiteral("VIN-NEW"));
    CloseElsewhere(false);
    prompts.ExpectMsgBox("Repair Order Deleted", "Unable to change Repair Order R5 - another workstation has deleted it.",
                         vb::vbOK, Match::Contains);
    editor->cmdCancel->ClickByUser();
    prompts.Verify();
    EXPECT_FALSE(editor->IsLoaded());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18ROHeader WHERE ROID = 'R5'"), 0) << "not written back";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18RODetail WHERE ROID = 'R5'"), 0);
}

// Another workstation saved the header (a VIN) while it was shown here. A header write here never
// overwrites it: with boxes the user changed too it is refused and the bill shown as it stands;
// with the boxes as shown, a scan still takes its line and the boxes take the stored values.
TEST_F(ClosedElsewhereTest, AHeaderSavedElsewhereIsNotOverwritten)
{
    const struct {
        const char *what;
        bool userChangedMake;
        std::function<void()> act;
        QStringList linesAfter;
    } cases[] = {
        {"Save after changing the make", true, [this] { editor->cmdSave->ClickByUser(); }, {"P1@ x 1", "P2@ x 3"}},
        {"scan after changing the make", true, [this] { ScanCode("7777"); }, {"P1@ x 1", "P2@ x 3"}},
        {"Exit after changing the make", true, [this] { editor->cmdCancel->ClickByUser(); }, {"P1@ x 1", "P2@ x 3"}},
        {"scan with the boxes as shown", false, [this] { ScanCode("7777"); }, {"P1@ x 1", "P2@ x 3", "P3@ x 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
        database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader"));
        OpenR5();
        if (c.userChangedMake) editor->txtMake->SetText(QStringLiteral("Saab"));
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run("UPDATE Ze18ROHeader SET VIN = 'OTHER' WHERE ROID = 'R5'"), 0);
        if (c.userChangedMake)
            prompts.ExpectMsgBox("Repair Order Changed",
                                 "Unable to save Repair Order R5 - it has been changed by another workstation since "
                                 "you opened it.  It is shown again as it now stands.");
        c.act();
        prompts.Verify();
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "VIN", {"R5"}).ToString(), "OTHER");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18ROHeader WHERE CarMake = 'Saab'"), 0);
        EXPECT_EQ(StoredLines("R5"), c.linesAfter);
        ASSERT_TRUE(editor->IsLoaded()) << "the window stays on the bill as it stands";
        EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
        EXPECT_EQ(editor->txtVIN->Text(), "OTHER");
        EXPECT_EQ(editor->txtMake->Text(), "Ford");
        // Shown as it stands, the header saves again.
        editor->txtMake->SetText(QStringLiteral("Saab"));
        editor->cmdSave->ClickByUser();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Ze18ROHeader WHERE CarMake = 'Saab' AND VIN = 'OTHER'"), 1);
        if (editor->IsLoaded()) editor->Unload();
    }
}

} // namespace
