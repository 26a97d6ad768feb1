// Two workstations scanning one open bill at once: the other one adds and raises lines through a
// connection of its own between this editor's scans. Every scan here lands on the line of the
// product scanned, whatever the grid shows or has selected, and none is refused or lost.
#include "ROEditFixture.h"

#include "platform/forms/Controls.h"
#include "support/OtherProcess.h"

using namespace tb;
using namespace tb::forms;

namespace {

class ScanElsewhereTest : public test::ROEditTest {
protected:
    // What the other workstation's scan writes: a new line of the product, or its line raised.
    void OtherScans(const char *product)
    {
        test::OtherProcess other(database.Path());
        const QString sql =
            QStringLiteral("UPDATE Ze18RODetail SET Qty = Qty + 1 WHERE ROID = 'R5' AND BillID = 0 AND ProductID = '%1';"
                           "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, ProductList, "
                           "Billable, TechID, UseLocationID) SELECT (SELECT MAX(RODetailID) + 1 FROM Ze18RODetail), 'R5', 0, "
                           "'%1', 'Name', 1, 4, -1, 'T2', '' WHERE NOT EXISTS (SELECT 1 FROM Ze18RODetail WHERE ROID = 'R5' "
                           "AND BillID = 0 AND ProductID = '%1');")
                .arg(QString::fromLatin1(product));
        ASSERT_EQ(other.Run(sql.toUtf8().constData()), SQLITE_OK);
    }
    int GridRowOf(const char *product) const
    {
        for (int r = 1; r < editor->grdData->Rows(); ++r)
            if (editor->grdData->TextMatrix(r, ROEditorBase::colProductID) == QLatin1String(product)) return r;
        return -1;
    }
};

TEST_F(ScanElsewhereTest, EveryScanLandsOnItsOwnProductsLine)
{
    AddHeader("R5", 0, 0);
    AddLine(1131, "R5", 0, "P3", 24);
    Open(QStringLiteral("R5"));
    ASSERT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    editor->txtBarcode->SetFocus();
    // Round by round: this editor scans P1 (a repeat after the first), the other workstation
    // scans P1, P2 or P3 in turn. Every third round the grid is reloaded here and left on
    // another product's line, as a reload after another box leaves it.
    const char *theirs[] = {"P2", "P1", "P3"};
    int mine = 0, theirP1 = 0, theirP2 = 0, theirP3 = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ScanCode(QStringLiteral("BC-P1"));
        ++mine;
        const char *product = theirs[round % 3];
        OtherScans(product);
        (product[1] == '1' ? theirP1 : product[1] == '2' ? theirP2 : theirP3)++;
        if (round % 3 == 2) {
            editor->RefreshGrid(QString());
            const int other = GridRowOf("P3");
            ASSERT_GT(other, 0);
            editor->grdData->SetRow(other);
        }
    }
    EXPECT_EQ(StoredLines("R5"), (QStringList{QStringLiteral("P1@ x %1").arg(mine + theirP1),
                                              QStringLiteral("P2@ x %1").arg(theirP2),
                                              QStringLiteral("P3@ x %1").arg(24 + theirP3)}));
    EXPECT_EQ(editor->LastScan(), "BC-P1");
    EXPECT_EQ(Alerts(), 0);
    QStringList shown = GridLines(), stored = StoredLines("R5");
    shown.sort();
    EXPECT_EQ(shown, stored) << "the grid shows each line as stored";
}

// The code after a location scan makes a line at that location; its repeat raises that line,
// not the product's line without a location, also with the selection moved off it.
TEST_F(ScanElsewhereTest, ARepeatRaisesTheLineTheLastScanMadeAtItsLocation)
{
    OpenA100();
    ScanCode(QStringLiteral("BC-P1"));
    ScanCode(QStringLiteral("/LB1"));
    ScanCode(QStringLiteral("BC-P1"));
    editor->grdData->SetRow(GridRowOf("P1"));
    ScanCode(QStringLiteral("BC-P1"));
    EXPECT_EQ(StoredLines("A100"), (QStringList{"P1@ x 1", "P1@B1 x 2"}));
    EXPECT_EQ(editor->UseLocationID(), "");
}

} // namespace
