// Two workstations on one product: the editor's save writes only over the product as it showed
// it. Another workstation writes through a connection of its own, as its save, receipt, bill
// close or handheld count would.
#include "ProductsFixture.h"

#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "support/OtherProcess.h"

using namespace tb;
using namespace tb::forms;

namespace {

class ProductChangedElsewhereTest : public test::ProductsTest {
protected:
    // The product's stock and prices: "onHand cost list".
    QString Stock(const QString &id)
    {
        return QStringLiteral("%1 %2 %3")
            .arg(vb::NzText(Field(id, "OnHandQty")), vb::NzText(Field(id, "Cost")), vb::NzText(Field(id, "ListCost")));
    }
};

// Product 9 shows On Hand 12, Cost 2.5, List 4; the user changes only the manufacturer. Whatever
// the other workstation booked meanwhile stays as it left it, and this save books nothing.
TEST_F(ProductChangedElsewhereTest, ASaveOverAnotherWorkstationsChangeWritesNothing)
{
    const struct {
        const char *what, *sql, *stockAfter;
    } cases[] = {
        {"another editor's save",
         "UPDATE Ze18Product SET OnHandQty = 220, Cost = 3, ListCost = 5.5 WHERE ProductID = '9';"
         "INSERT INTO Ze18Adjustment (ProductID, AdjType, OldQty, NewQty, AdjQty, TechID) VALUES ('9', 4, 12, 220, 208, 'T1');",
         "220 3 5.5"},
        {"a receipt",
         "UPDATE Ze18Product SET OnHandQty = 24, Cost = 2.75 WHERE ProductID = '9';"
         "INSERT INTO Ze18Adjustment (ProductID, AdjType, OldQty, NewQty, AdjQty, TechID) VALUES ('9', 6, 12, 24, 12, 'T1');",
         "24 2.75 4"},
        {"a repair order closed",
         "UPDATE Ze18Product SET OnHandQty = 9 WHERE ProductID = '9';"
         "INSERT INTO Ze18Adjustment (ProductID, AdjType, OldQty, NewQty, AdjQty, TechID) VALUES ('9', 5, 12, 9, -3, 'T1');",
         "9 2.5 4"},
        {"a handheld count",
         "UPDATE Ze18Product SET OnHandQty = 11 WHERE ProductID = '9';"
         "INSERT INTO Ze18Adjustment (ProductID, AdjType, OldQty, NewQty, AdjQty, TechID) VALUES ('9', 4, 12, 11, -1, 'T1');",
         "11 2.5 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        frmProductEdit *e = OpenEditor("9");
        ASSERT_EQ(e->txtOnHandQty->Text(), "12");
        {
            test::OtherProcess other(database.Path());
            ASSERT_EQ(other.Run(c.sql), SQLITE_OK);
        }
        const QStringList ledger = Ledger("9");
        e->txtManufacturer->SetText("Other maker");
        prompts.ExpectMsgBox("Product Changed", "Unable to save Product 9 - it has been changed by another workstation "
                                                "since you opened it.  It is shown again as it now stands.");
        EXPECT_FALSE(e->SaveItem());
        prompts.Verify();
        EXPECT_EQ(Stock("9"), c.stockAfter);
        EXPECT_EQ(Field("9", "Manufacturer").ToString(), "Maker");
        EXPECT_EQ(Ledger("9"), ledger) << "no row of this window";
        // Shown as it now stands, and saved from there.
        EXPECT_EQ(e->txtOnHandQty->Text(), QString(c.stockAfter).section(' ', 0, 0));
        EXPECT_EQ(e->txtManufacturer->Text(), "Maker");
        e->txtManufacturer->SetText("Other maker");
        EXPECT_TRUE(e->SaveItem());
        EXPECT_EQ(Field("9", "Manufacturer").ToString(), "Other maker");
        EXPECT_EQ(Stock("9"), c.stockAfter);
        EXPECT_EQ(Ledger("9"), ledger);
        e->Unload();
        database.Db().Execute("UPDATE Ze18Product SET OnHandQty = 12, Cost = 2.5, ListCost = 4, Manufacturer = 'Maker' "
                              "WHERE ProductID = '9'");
        database.Db().Execute("DELETE FROM Ze18Adjustment");
    }
}

TEST_F(ProductChangedElsewhereTest, ASaveOfAProductDeletedElsewhereWritesNothing)
{
    frmProductEdit *e = OpenEditor("9");
    {
        test::OtherProcess other(database.Path());
        ASSERT_EQ(other.Run("DELETE FROM Ze18Product WHERE ProductID = '9'"), SQLITE_OK);
    }
    e->txtOnHandQty->SetText("15");
    prompts.ExpectMsgBox("Product Deleted", "Unable to save Product 9 - another workstation has deleted it.");
    EXPECT_FALSE(e->SaveItem());
    prompts.Verify();
    EXPECT_TRUE(Field("9", "ProductID").IsEmpty()) << "not written back";
    EXPECT_TRUE(Ledger("9").isEmpty());
}

// Only a box the user changed books: a list price stored to four places, shown to two, stays as
// stored when the user changes something else; typed over, it books its List Price Change.
TEST_F(ProductChangedElsewhereTest, ABoxLeftAloneBooksNothingAndKeepsItsStoredValue)
{
    database.Db().Execute("UPDATE Ze18Product SET ListCost = 12.3456, OnHandQty = 2.5 WHERE ProductID = '9'");
    frmProductEdit *e = OpenEditor("9");
    ASSERT_EQ(e->txtListPrice->Text(), "12.35");
    e->txtManufacturer->SetText("Other maker");
    ASSERT_TRUE(e->SaveItem());
    EXPECT_TRUE(Ledger("9").isEmpty());
    EXPECT_EQ(Field("9", "ListCost").ToCurrency(), vb::Currency::FromDouble(12.3456));

    e->txtListPrice->SetText("12.40");
    e->txtOnHandQty->SetText("3");
    ASSERT_TRUE(e->SaveItem()) << "its own save is not a change by another workstation";
    EXPECT_EQ(Ledger("9"), (QStringList{"4 2.5 12.3456 2.5 3 0.5 T1", "3 0 12.4 0 0 0 T1"}));
    EXPECT_EQ(Stock("9"), "3 2.5 12.4");
}

} // namespace
