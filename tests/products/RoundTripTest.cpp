// The product editor reads back what it wrote: prices in its own money formats ("1,187.85",
// "1,250.0000") and quantities at every digit their column keeps save unchanged, through the
// product list's Edit as a user goes; a person's ambiguous comma stays refused; the arrow keys step
// only a number the save takes; Ctrl+A selects a box's whole text.
#include "ProductsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/vb/Currency.h"
#include "platform/vb/NumberTextMessages.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::TextBox;

class RoundTripTest : public ProductsTest {
protected:
    // Product 1 edited from the product list, as a user opens it.
    frmProductEdit *EditFromTheList()
    {
        OpenList();
        const int row = list->grdData->FindRow("1", 1, 0);
        EXPECT_GT(row, 0);
        ClickCell(row, 0);
        list->cmdEdit->ClickByUser();
        ProcessEvents();
        auto *e = forms::Forms::Instance<frmProductEdit>();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->LoadedID(), "1");
        return e;
    }
};

TEST_F(RoundTripTest, AProductWithPricesOfAThousandOrMoreSavesAChangeOfItsManufacturer)
{
    database.Db().Execute("UPDATE Ze18Product SET ListCost = ?, Cost = ?, OnHandQty = ?, MinimumQty = ? WHERE ProductID = '1'",
                          {vb::Currency::FromRaw(11878500), vb::Currency::FromRaw(12500000), 1234567.25f, -1234567.25f});
    frmProductEdit *e = EditFromTheList();
    EXPECT_EQ(e->txtListPrice->Text(), "1,187.85");
    EXPECT_EQ(e->txtCostPrice->Text(), "1,250.0000");
    EXPECT_EQ(e->txtOnHandQty->Text(), "1234567.25") << "every digit the column keeps";
    EXPECT_EQ(e->txtMinimumQty->Text(), "-1234567.25");
    Shot(e, "ProductEditLargeNumbers");
    const QStringList ledger = Ledger("1");
    Enter(e->txtManufacturer, "Acme Paints");
    e->cmdSave->ClickByUser();   // a message box here fails the test
    ProcessEvents();
    EXPECT_FALSE(e->IsLoaded()) << "saved and closed";
    EXPECT_EQ(Field("1", "Manufacturer").ToString(), "Acme Paints");
    EXPECT_EQ(Field("1", "ListCost").ToCurrency(), vb::Currency::FromRaw(11878500));
    EXPECT_EQ(Field("1", "Cost").ToCurrency(), vb::Currency::FromRaw(12500000));
    EXPECT_EQ(Field("1", "OnHandQty").ToSingle(), 1234567.25f);
    EXPECT_EQ(Field("1", "MinimumQty").ToSingle(), -1234567.25f);
    EXPECT_EQ(Ledger("1"), ledger) << "nothing changed, nothing booked";
}

// The program's own grouping is taken back as the editor writes it, also typed; a comma a person
// may mean either way is refused in both price boxes.
TEST_F(RoundTripTest, ThePricesTakeTheirOwnGroupingAndNoOtherComma)
{
    const struct {
        const char *typed;
        bool cost, list;   // taken in Cost, in List
        int64_t raw;       // stored, in ten-thousandths
    } cases[] = {
        {"1,250.0000", true, false, 12500000}, {"1,187.85", false, true, 11878500},
        {"1,250", false, false, 0},            {"12,50", false, false, 0},
        {"2,5", false, false, 0},              {"1.250,00", false, false, 0},
        {"1,25.00", false, false, 0},          {"1250.5", true, true, 12505000},
    };
    for (const auto &c : cases)
        for (const bool cost : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (cost ? " Cost" : " List"));
            frmProductEdit *e = OpenEditor("2");
            TextBox *box = cost ? e->txtCostPrice : e->txtListPrice;
            const char *column = cost ? "Cost" : "ListCost";
            const vb::Currency before = Field("2", column).ToCurrency();
            box->SetText(QString::fromLatin1(c.typed));
            const bool taken = cost ? c.cost : c.list;
            if (!taken) {
                prompts.ExpectMsgBox("Invalid Information",
                                     vb::NotANumberMessage(cost ? "Cost" : "List Price", QString::fromLatin1(c.typed)));
            }
            e->cmdSave->ClickByUser();
            ProcessEvents();
            prompts.Verify();
            EXPECT_EQ(Field("2", column).ToCurrency(), taken ? vb::Currency::FromRaw(c.raw) : before);
            if (!taken) {
                EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.typed)) << "selected again";
            }
            if (e->IsLoaded()) e->Unload();
        }
}

// Up and Down step a number the save takes; a text it refuses stays as it is, with the alert.
TEST_F(RoundTripTest, TheArrowKeysStepOnlyANumberTheSaveTakes)
{
    frmProductEdit *e = OpenEditor("2");
    const struct {
        const char *text, *up, *down;
    } cases[] = {{"4", "5", "3"}, {"1.5", "2.5", "0.5"}, {"", "1", ""}, {"1,5", "1,5", "1,5"}, {"1e3", "1e3", "1e3"},
                 {"2,5", "2,5", "2,5"}};
    for (const auto &c : cases)
        for (const bool up : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (up ? " up" : " down"));
            e->txtOnHandQty->SetText(QString::fromLatin1(c.text));
            e->txtOnHandQty->SetFocus();
            QTest::keyClick(e->txtOnHandQty, up ? Qt::Key_Up : Qt::Key_Down);
            ProcessEvents();
            EXPECT_EQ(e->txtOnHandQty->Text(), QString::fromLatin1(up ? c.up : c.down));
        }
}

TEST_F(RoundTripTest, CtrlASelectsTheWholeTextOfEveryBox)
{
    frmProductEdit *e = OpenEditor("2");
    for (TextBox *box : {e->txtOnHandQty, e->txtCostPrice, e->txtReorderQty, e->txtProductName, e->txtManufacturer}) {
        SCOPED_TRACE(box->Name().toStdString());
        box->SetText(QStringLiteral("12.5"));
        box->SetFocus();
        box->setCursorPosition(2);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), "12.5");
        QTest::keyClicks(box, "7");
        EXPECT_EQ(box->Text(), "7") << "typing replaces it";
    }
}

} // namespace
} // namespace tb::test
