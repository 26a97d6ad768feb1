// Print acts on the bill this window shows. Another workstation adds, deletes or changes a line, or
// saves the header, while it is shown here: Print then closes nothing, books nothing, prints
// nothing, says so and shows the bill as it now stands; printed again, the bill as stored is
// closed and printed. The quote editor's print, which closes nothing, is held the same way.
#include "QuoteFixture.h"

#include "core/ModDB.h"
#include "support/OtherProcess.h"
#include <algorithm>
#include <memory>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

const char *const kRefusal = "Unable to print %1 R5 - it has been changed by another workstation since you opened it.  "
                             "It is shown again as it now stands; check it and print again.";

struct Meanwhile {
    const char *what, *sql;
    QStringList stored;   // the bill's lines as they then stand
};
const Meanwhile kMeanwhile[] = {
    {"added a line",
     "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, ProductList, Billable, TechID, "
     "UseLocationID) VALUES (1133, 'R5', 0, 'P3', 'Name', 1, 4, -1, 'T2', '')",
     {"P1@ x 1", "P2@ x 3", "P3@ x 1"}},
    {"deleted a line", "DELETE FROM Ze18RODetail WHERE RODetailID = 1132", {"P1@ x 1"}},
    {"changed a line's quantity", "UPDATE Ze18RODetail SET Qty = 7, DateUpdated = '2024-06-15 09:31:00' WHERE RODetailID = 1132",
     {"P1@ x 1", "P2@ x 7"}},
    {"added one line and deleted another",
     "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, ProductList, Billable, TechID, "
     "UseLocationID) VALUES (1133, 'R5', 0, 'P3', 'Name', 1, 4, -1, 'T2', ''); DELETE FROM Ze18RODetail WHERE RODetailID = 1132",
     {"P1@ x 1", "P3@ x 1"}},
    {"saved the header", "UPDATE Ze18ROHeader SET InsuranceName = 'OTHER INS' WHERE ROID = 'R5'", {"P1@ x 1", "P2@ x 3"}},
};

class PrintChangedElsewhereTest : public test::QuoteFixture {
protected:
    void SetUp() override
    {
        QuoteFixture::SetUp();
        InstallDocumentPrinter(&printer);
    }
    void TearDown() override
    {
        InstallDocumentPrinter(nullptr);
        QuoteFixture::TearDown();
    }
    // R5's bill (open, or a quote) with lines 1131 (P1 x 1) and 1132 (P2 x 3); bill 1005 of
    // another repair order sets the next bill number.
    void StoreR5(int32_t status)
    {
        for (const char *table : {"Ze18RODetail", "Ze18ROHeader", "Ze18Adjustment"})
            database.Db().Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        AddHeader("R0", 1005, 99);
        AddHeader("R5", 0, status);
        AddLine(1131, "R5", 0, "P1", 1);
        AddLine(1132, "R5", 0, "P2", 3);
    }
    // The grid's lines of any bill editor: "product@location x quantity".
    static QStringList Shown(const ROEditorBase *w)
    {
        QStringList out;
        for (int r = 1; r < w->grdData->Rows(); ++r)
            out << w->grdData->TextMatrix(r, ROEditorBase::colProductID) + QLatin1Char('@') +
                       w->grdData->TextMatrix(r, ROEditorBase::colLocationID) + QStringLiteral(" x ") +
                       w->grdData->TextMatrix(r, ROEditorBase::colQty);
        std::sort(out.begin(), out.end());
        return out;
    }
    test::RecordingROPrinter printer;
};

TEST_F(PrintChangedElsewhereTest, ABillChangedElsewhereIsNeitherClosedNorPrinted)
{
    for (const Meanwhile &m : kMeanwhile) {
        SCOPED_TRACE(m.what);
        StoreR5(0);
        printer.calls.clear();
        log->History.clear();
        Open(QStringLiteral("R5"));
        ASSERT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
        const float p1 = OnHand("P1").ToSingle(), p2 = OnHand("P2").ToSingle();
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(m.sql), SQLITE_OK);

        prompts.ExpectMsgBox("Repair Order Changed", QString::fromLatin1(kRefusal).arg("Repair Order"));
        editor->cmdPrint->ClickByUser();
        prompts.Verify();
        EXPECT_TRUE(printer.calls.isEmpty()) << "nothing printed";
        EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ? AND BillID = 0", "Status", {"R5"}).ToLong(), 0) << "nothing closed";
        EXPECT_EQ(StoredLines("R5"), m.stored);
        EXPECT_EQ(LedgerRows(), 0) << "no usage booked";
        EXPECT_EQ(OnHand("P1").ToSingle(), p1);
        EXPECT_EQ(OnHand("P2").ToSingle(), p2);
        EXPECT_FALSE(log->History.join('\n').contains("User has closed Repair Order R5"));
        // Shown as stored, and printed again it is the bill as stored that closes and prints.
        ASSERT_TRUE(editor->IsLoaded());
        EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
        EXPECT_EQ(GridLines(), m.stored);
        EXPECT_EQ(editor->txtInsuranceName->Text(),
                  GetDBField("Ze18ROHeader", "ROID = ?", "InsuranceName", {"R5"}).ToString());
        editor->cmdPrint->ClickByUser();
        EXPECT_EQ(printer.calls, QStringList{"R5 1006 001"});
        EXPECT_EQ(StoredLines("R5", 1006), m.stored);
        EXPECT_EQ(LedgerRows(), m.stored.size());
        if (editor->IsLoaded()) editor->Unload();
    }
}

// A bill nobody else touched prints at once, also when another repair order changed meanwhile.
TEST_F(PrintChangedElsewhereTest, ABillNobodyElseChangedPrintsAtOnce)
{
    StoreR5(0);
    AddHeader("R6", 0, 0);
    AddLine(1140, "R6", 0, "P1", 2);
    Open(QStringLiteral("R5"));
    ScanCode("BC-P1");   // a line raised here is this window's own change
    test::OtherProcess other(database.Path());
    ASSERT_EQ(other.Run("UPDATE Ze18RODetail SET Qty = 9 WHERE RODetailID = 1140"), SQLITE_OK);
    editor->cmdPrint->ClickByUser();
    EXPECT_EQ(printer.calls, QStringList{"R5 1006 001"});
    EXPECT_EQ(StoredLines("R5", 1006), QStringList({"P1@ x 2", "P2@ x 3"}));
}

// The close has run inside the print's transaction, and before that transaction commits another
// workstation starts to read (the close's hourglass going off is the moment): the commit cannot go
// through, everything is rolled back, nothing is printed and the log does not say it was closed.
TEST_F(PrintChangedElsewhereTest, APrintWhoseCommitFailsPrintsNothing)
{
    StoreR5(0);
    Open(QStringLiteral("R5"));
    ResetDBErrorHandler();
    {
        test::ReaderAfterTheClose reader(database.Path());
        prompts.ExpectMsgBox("Error", "Unable to print Repair Order R5 - ", vb::vbOK, Match::Contains);
        editor->cmdPrint->ClickByUser();
        prompts.Verify();
        ASSERT_TRUE(reader.other) << "the close ran";
    }
    EXPECT_TRUE(prompts.History().back().text.contains("locked")) << prompts.History().back().text.toStdString();
    EXPECT_TRUE(log->Errors.join('\n').contains("Error in cmdPrint_Click - ")) << "the log keeps the routine's line";
    EXPECT_TRUE(printer.calls.isEmpty());
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ? AND BillID = 0", "Status", {"R5"}).ToLong(), 0);
    EXPECT_EQ(LedgerRows(), 0);
    EXPECT_FALSE(log->History.join('\n').contains("User has closed Repair Order R5"));
    ASSERT_TRUE(editor->IsLoaded());

    ResetDBErrorHandler();
    editor->cmdPrint->ClickByUser();
    EXPECT_EQ(printer.calls, QStringList{"R5 1006 001"});
    EXPECT_TRUE(log->History.join('\n').contains("User has closed Repair Order R5 - Bill ID: 1006"));
}

TEST_F(PrintChangedElsewhereTest, AQuoteChangedElsewhereIsNotPrinted)
{
    for (const Meanwhile &m : kMeanwhile) {
        SCOPED_TRACE(m.what);
        StoreR5(1);
        printer.calls.clear();
        OpenQuote(QStringLiteral("R5"));
        ASSERT_EQ(quote->WindowMode(), ROEditorBase::modeEdit);
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run(m.sql), SQLITE_OK);

        prompts.ExpectMsgBox("Quote Changed", QString::fromLatin1(kRefusal).arg("Quote"));
        quote->cmdPrint->ClickByUser();
        prompts.Verify();
        EXPECT_TRUE(printer.calls.isEmpty());
        ASSERT_TRUE(quote->IsLoaded());
        EXPECT_EQ(Shown(quote), m.stored) << "shown as it now stands";
        quote->cmdPrint->ClickByUser();
        EXPECT_EQ(printer.calls, QStringList{"R5 0 001"});
        EXPECT_EQ(StoredStatus("R5"), 1) << "a quote stays a quote";
        if (quote->IsLoaded()) quote->Unload();
    }
}

} // namespace
