// Automatic ordering's "&Order Now": the checks of the suggestion, the confirmation dialog's list
// and its refusals, the purchase orders it creates, and ordering and printing them.
#include "AutoOrderFixture.h"
#include "core/zModStatus.h"
#include "winbase/frmStatus.h"

#include "platform/forms/Controls.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "purchasing/frmPOMaintenance.h"
#include "report_layouts/arPurchaseOrderStd.h"
#include "reports/ModReport.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include <QRegularExpression>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Runs automatic ordering from stocked products to stored and printed purchase orders. Stock fills
// the product table before OpenAuto opens the suggestion window `ao`, and OrderNow presses its
// button. OrderNow takes one callback for each time the dialog appears: the first names and
// confirms the orders, the second works in print mode. A test that passes only one callback
// expects the run to end before print mode. Changes by another workstation are made inside the
// first callback, after the dialog's own checks and before the orders are written.
class OrderNowTest : public test::AutoOrderTest {
protected:
    // Three vendors: two ACME products (one written in lower case), a BESTCO one, one of a vendor
    // no vendor row has, and one not to order.
    void ThreeVendors()
    {
        // The numbers are stock, minimum, pack size and unit cost. Primer lacks 2 but comes in
        // packs of 12, so 1 is ordered; Tape lacks 3 and comes singly, so 3 are. Stocked has 9
        // against a minimum of 1 and gets no quantity.
        Stock({{"1", "Primer", 0, 2, 12.0, 1.25, "ACME"},
               {"2", "Clear coat", 0, 1, 1.0, 0.125, "acme"},
               {"3", "Tape", 0, 3, 1.0, 4, "BESTCO"},
               {"4", "Rags", 0, 1, 1.0, 1, "ZZ"},
               {"5", "Stocked", 9, 1, 1.0, 1, "ACME"}});
        OpenAuto();
    }
    // Counts headers of every status, so orders a test stored beforehand are included.
    int Orders() { return Count("SELECT COUNT(*) FROM Ze18POHeader"); }
};

TEST_F(OrderNowTest, NothingToOrderWritesNothing)
{
    // Primer has 5 against a minimum of 2 and needs nothing; Clear is suggested, until its
    // quantity is typed over with 0.
    Stock({{"1", "Primer", 5, 2, 1.0, 1, "ACME"}, {"2", "Clear", 0, 2, 1.0, 1, vb::Null}});
    OpenAuto();
    TypeInCell(ao->grdData, RowOf("2"), ACol::colQty, "0");
    // Clear has no vendor either. Its unchanged colour shows that a product with quantity 0 is not
    // marked for a missing vendor.
    const uint32_t before = BackColor("2", ACol::colVendorID);
    prompts.ExpectMsgBox("Nothing to Order",
                         "There are no products with an Order Quantity > 0.  If you want to order products please enter "
                         "the quantity for those to be ordered.");
    ao->cmdSave->ClickByUser();
    EXPECT_EQ(BackColor("2", ACol::colVendorID), before);
    EXPECT_EQ(Orders(), 0);
}

TEST_F(OrderNowTest, AProductWithoutVendorIsShownAndLeftOutOnlyWhenTheUserAgrees)
{
    Stock({{"1", "Primer", 0, 2, 1.0, 1, "ACME"}, {"2", "Rags", 0, 3, 1.0, 1, vb::Null}});
    OpenAuto();
    const QString warning = "1 products that should be ordered don't have a Vendor ID specified.  Please make sure all "
                            "products you want to order have a Vendor ID.\r\n\r\nDo you want to proceed with ordering "
                            "only those products that have a Vendor ID?  If you proceed then order quantities for the "
                            "remaining products will be lost.";
    // No sends the user back to repair the list: the vendor cell turns red, the view switches to
    // products without a vendor, and the quantity of 3 is kept.
    prompts.ExpectMsgBox("Missing Vendor ID", warning, vb::vbNo);
    ao->cmdSave->ClickByUser();
    EXPECT_EQ(BackColor("2", ACol::colVendorID), kRed);
    EXPECT_TRUE(ao->OptBlankVendor->Value());
    EXPECT_EQ(Visible(), QStringList{"2"});
    EXPECT_EQ(Cell("2", ACol::colQty), "3");

    prompts.ExpectMsgBox("Missing Vendor ID", warning, vb::vbYes);
    // Belongs to the dialog's Exit in the callback below, not to Order Now itself; the two prompts
    // are queued in the order they appear.
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    QStringList proposed;
    OrderNow([&](frmPOAutoOrder2 *d) {
        proposed = DialogColumn(d, DCol::colVendorID);
        d->cmdClose->ClickByUser();
    });
    EXPECT_EQ(proposed, QStringList{"ACME"});
    // The quantity was cleared on the Yes, before the dialog opened, so cancelling the dialog does
    // not bring it back.
    EXPECT_EQ(Cell("2", ACol::colQty), "0");
    EXPECT_TRUE(ao->OptToOrder->Value());
    EXPECT_TRUE(ao->isVisible());
    EXPECT_EQ(Orders(), 0) << "leaving the dialog writes nothing";
}

TEST_F(OrderNowTest, TheDialogProposesOnePurchaseOrderPerVendorIgnoringCase)
{
    ThreeVendors();
    // Hides every row but Tape; the dialog must still propose all three vendors.
    ao->txtFilterDesc->SetText("tape");
    ao->cmdApplyFilter->ClickByUser();   // hidden rows still count
    OrderNow([&](frmPOAutoOrder2 *d) {
        EXPECT_EQ(d->Caption(), "PO Auto Order");
        EXPECT_TRUE(d->lblInfo->Caption().startsWith("Based on the product list"));
        // "acme" and "ACME" fall into one proposal.
        EXPECT_EQ(DialogColumn(d, DCol::colVendorID), (QStringList{"ACME", "BESTCO", "ZZ"}));
        // ZZ has no vendor row: its name stays blank, but its order is still proposed.
        EXPECT_EQ(DialogColumn(d, DCol::colVendorName), (QStringList{"Acme Supply", "Best Co", ""}));
        EXPECT_EQ(DialogColumn(d, DCol::colLines), (QStringList{"2", "1", "1"}));
        // Order quantities are added up, not pieces: ACME gets 1 pack of Primer and 1 Clear coat,
        // so 2.
        EXPECT_EQ(DialogColumn(d, DCol::colQty), (QStringList{"2", "3", "1"}));
        // Primer costs 12 x 1.25 = 15.00 and Clear coat 0.125, which counts as 0.13: together
        // 15.13.
        EXPECT_EQ(d->grdData->Cell(grid::flexcpTextDisplay, 1, DCol::colCost).ToString(), "15.13");
        EXPECT_EQ(d->grdData->Cell(grid::flexcpTextDisplay, 2, DCol::colCost).ToString(), "12.00");
        EXPECT_EQ(DialogColumn(d, DCol::colPOID), (QStringList{"", "", ""}));
        for (int r = 1; r <= 3; ++r) EXPECT_TRUE(d->Checked(r));
        EXPECT_EQ(d->grdData->Row(), 1);
        EXPECT_EQ(d->grdData->Col(), DCol::colPOID);
        // This colour marks the cell the user has to fill in; in print mode, where it cannot be
        // edited, it has another.
        EXPECT_EQ(ColourOf(d->grdData->Cell(grid::flexcpBackColor, 1, DCol::colPOID)), 0xC0FFFFu);
        EXPECT_NEAR(d->grdData->ColWidth(DCol::colPOID), 2300, 15);
        prompts.ExpectMsgBox("Cancel Now?",
                             "By closing this window without creating the listed POs all changes in this window will be "
                             "lost.\r\n\r\nAre you sure you want to cancel your changes?",
                             vb::vbNo);
        d->cmdClose->ClickByUser();
        EXPECT_TRUE(d->isVisible()) << "No keeps the dialog";
        prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
        d->cmdClose->ClickByUser();
    });
    EXPECT_FALSE(Forms::Instance<frmPOAutoOrder2>()->OKPressed);
    EXPECT_EQ(Orders(), 0);
}

TEST_F(OrderNowTest, TheDialogRefusesPOIDsThatAreMissingRepeatedOrTaken)
{
    ThreeVendors();
    // A closed order keeps its ID taken, so even a long finished one blocks a new order of that
    // name.
    StoreOrder("OLD7", 99, {});
    const QString list = "Please specify a unique PO ID.  This one duplicates another PO ID in the list.";
    const QString past = "Please specify a unique PO ID.  This one duplicates an existing PO ID created in the past.";
    // Spaces alone count as a missing ID. In the third case "po1" clashes with "PO1" although row
    // 3 is unchecked, and the first of the two is opened. In the last, "old7" clashes with the
    // stored OLD7. Letter case makes no difference in either.
    const struct {
        QStringList ids;
        std::vector<bool> checked;
        const char *title, *text;
        int openRow;   // the PO ID cell opened for typing, 0 for none
    } cases[] = {
        {{"A1", "  ", "A3"}, {true, true, true}, "Missing PO ID", "Please specify the missing PO ID.", 2},
        {{"", "", ""}, {false, false, false}, "No POs to Create",
         "There are no POs to be created.  Please check the POs you want to create.", 0},
        {{"po1", "X2", "PO1"}, {true, true, false}, "Duplicate PO ID", "", 1},
        {{"A1", "old7", "A3"}, {true, true, true}, "Duplicate PO ID", "", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        OrderNow([&](frmPOAutoOrder2 *d) {
            for (int r = 1; r <= 3; ++r) {
                d->SetChecked(r, c.checked[r - 1]);
                // An empty entry is not typed, so the cell stays as the dialog opened it.
                if (!c.ids[r - 1].isEmpty()) TypeInCell(d->grdData, r, DCol::colPOID, c.ids[r - 1]);
            }
            // Cases without a text of their own are the duplicates; the second ID decides which of
            // the two wordings is due.
            const QString text = QString(c.text).isEmpty() ? (QString(c.ids[1]) == "old7" ? past : list) : QString(c.text);
            prompts.ExpectMsgBox(c.title, text);
            d->cmdSave->ClickByUser();
            EXPECT_TRUE(d->isVisible());
            if (c.openRow) {
                EXPECT_EQ(d->grdData->Row(), c.openRow);
                EXPECT_EQ(d->grdData->Col(), DCol::colPOID);
                EXPECT_TRUE(d->grdData->IsEditing());
                // The refusal left the cell open for typing, so that edit is ended before Exit is
                // pressed.
                d->grdData->FinishEditing(true);
            }
            prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
            d->cmdClose->ClickByUser();
        });
    }
    // Only OLD7 is there: no refused list left an order behind.
    EXPECT_EQ(Orders(), 1);
}

TEST_F(OrderNowTest, APOIDIsCleanedAndCutAsItIsTyped)
{
    ThreeVendors();
    // Queued before the dialog opens, for the Exit at the end of the callback.
    prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
    OrderNow([&](frmPOAutoOrder2 *d) {
        // Twenty letters are typed and fifteen kept, the last being O.
        TypeInCell(d->grdData, 1, DCol::colPOID, "ABCDEFGHIJKLMNOPQRST");
        // Spaces, the apostrophe and the # are dropped, while letters keep their case.
        TypeInCell(d->grdData, 2, DCol::colPOID, " O'Brien#1 ");
        EXPECT_EQ(d->grdData->TextMatrix(1, DCol::colPOID), "ABCDEFGHIJKLMNO");
        EXPECT_EQ(d->grdData->TextMatrix(2, DCol::colPOID), "OBrien1");
        d->grdData->Select(1, DCol::colVendorID);
        d->grdData->EditCell();
        EXPECT_FALSE(d->grdData->IsEditing());
        d->cmdClose->ClickByUser();
    });
}

TEST_F(OrderNowTest, EachCheckedProposalBecomesAPurchaseOrderInCreation)
{
    ThreeVendors();
    QStringList printing;
    OrderNow([&](frmPOAutoOrder2 *d) {
        d->SetChecked(2, false);   // BESTCO not now
        // The second ID stays empty without a complaint, because BESTCO is unchecked.
        NameAndConfirm(d, {"A-100", "", "Z-1"});
    }, [&](frmPOAutoOrder2 *d) {
        // Print mode lists only the orders just created, so BESTCO has no row.
        printing = DialogColumn(d, DCol::colPOID);
        EXPECT_TRUE(d->lblInfo->Caption().startsWith("You may print the following new purchase orders."));
        EXPECT_FALSE(d->cmdSave->isVisible());
        d->cmdClose->ClickByUser();   // no question in print mode
    });
    EXPECT_EQ(printing, (QStringList{"A-100", "Z-1"}));
    // Creating an order does not place it: both stay in status 0 with no print date.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE Status = 0 AND DatePrinted IS NULL AND TechID = 'T1' "
                    "AND PODate IS NOT NULL AND DateUpdated IS NOT NULL"),
              2);
    EXPECT_EQ(Value("SELECT VendorID FROM Ze18POHeader WHERE POID = 'Z-1'").ToString(), "ZZ");
    EXPECT_EQ(AllLines(), (QStringList{"A-100 1 1/1", "A-100 2 1/1", "Z-1 4 1/1"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE QtyReceived = 0"), 3);
    // Costs are stored per order unit, rounded to cents: 12 x 1.25 gives 15, and 0.125 gives 0.13,
    // where rounding halves to the even digit would give 0.12. The last value is the pack size,
    // which goes into ProductReorderQty.
    const struct {
        const char *product, *cost, *list, *size;
    } lines[] = {{"1", "15", "30", "12"}, {"2", "0.13", "0.25", "1"}};
    for (const auto &l : lines) {
        SCOPED_TRACE(l.product);
        EXPECT_EQ(vb::CStr(Value("SELECT ProductCost FROM Ze18PODetail WHERE ProductID = ?", {QString(l.product)})), l.cost);
        EXPECT_EQ(vb::CStr(Value("SELECT ProductList FROM Ze18PODetail WHERE ProductID = ?", {QString(l.product)})), l.list);
        EXPECT_EQ(vb::CStr(Value("SELECT ProductReorderQty FROM Ze18PODetail WHERE ProductID = ?", {QString(l.product)})),
                  l.size);
    }
    EXPECT_EQ(Value("SELECT ProductName FROM Ze18PODetail WHERE ProductID = '1'").ToString(), "Primer");
    // Leaving print mode closes the suggestion window as well as the dialog.
    EXPECT_FALSE(Forms::IsLoaded("frmPOAutoOrder"));
    EXPECT_FALSE(Forms::IsLoaded("frmPOAutoOrder2"));
    EXPECT_TRUE(printer.calls.isEmpty());
}

// A large order: 300 lines of 10,111.01 each. Added up in single precision (and read back from
// seven-digit texts) the PO Cost drifts by dollars from what the saved lines sum to; added as
// Currency it is the saved lines' sum to the cent. (A generated shop of 100 000 products shows the
// same drift; this fixture shows it without the generator's run time.)
TEST_F(OrderNowTest, ThePOCostIsTheSavedLinesSumToTheCent)
{
    std::vector<std::string> ids;
    // All IDs are in place before the items take pointers to their texts: a growing vector moves
    // its strings and would leave those pointers dangling.
    for (int i = 0; i < 300; ++i) ids.push_back("P" + std::to_string(1000 + i));
    std::vector<Item> items;
    // Each product lacks 13 at 777.77, which makes a line of 10,111.01.
    for (const std::string &id : ids) items.push_back({id.c_str(), "Paint", 0, 13, 1.0, 777.77, "ACME"});
    Stock(items);
    OpenAuto();
    QString shown;
    OrderNow([&](frmPOAutoOrder2 *d) {
        // One vendor, so the captions and a single proposal. A failed ASSERT here leaves only the
        // callback, not the test.
        ASSERT_EQ(d->grdData->Rows(), 2);
        // Reads the cell's own text, not its display format, and does so before confirming, as the
        // dialog closes then.
        shown = d->grdData->TextMatrix(1, DCol::colCost);
        NameAndConfirm(d, {"BIG-1"});
    }, [&](frmPOAutoOrder2 *d) { d->cmdClose->ClickByUser(); });
    vb::Currency saved;
    dao::Recordset rs = database.Db().OpenRecordset("SELECT QtyOrdered, ProductCost FROM Ze18PODetail WHERE POID = 'BIG-1'");
    int lines = 0;
    for (; !rs.EOF(); rs.MoveNext(), ++lines)
        saved += vb::CCur(rs.Value("ProductCost")) * vb::Currency::FromDouble(rs.Value("QtyOrdered").ToDouble());
    EXPECT_EQ(lines, 300);
    // 300 x 10,111.01; the sum runs in Currency, so no binary fraction creeps in.
    EXPECT_EQ(saved, vb::Currency::FromDouble(3033303.00));
    EXPECT_EQ(vb::CCur(vb::Variant(shown)), saved) << shown.toStdString();
}

// A generated shop of fractional costs and pack sizes over six vendors: for every purchase order
// the dialog's PO Cost, the printed "Total:" and the saved lines' SUM(ROUND(QtyOrdered *
// ProductCost, 2)) are one figure, and the saved order-unit costs carry no single-precision
// leftovers (996.38 x 11 is 10,960.18, never 10,960.1797).
TEST_F(OrderNowTest, EveryOrderReadsTheSameInTheDialogOnPaperAndInTheLines)
{
    std::vector<std::string> ids;
    ids.reserve(600);   // the items point into these texts
    std::vector<Item> items;
    const double sizes[] = {1, 11, 2.5, 12, 0.75, 6};
    for (int i = 0; i < 600; ++i) {
        ids.push_back("G" + std::to_string(10000 + i));
        // The formula spreads costs with four decimals over a wide range: product 1 costs 0.0137 x
        // 7919 + 0.0005 = 108.4908. Product 0 has a fixed cost so that its stored value can be
        // checked by itself.
        const double cost = i == 0 ? 996.38 : 0.0137 * (i * 7919 % 100003) + (i % 9) * 0.0005;
        const double size = sizes[i % 6];
        // Runs from 1 to 25 in quarters. Stock is never above 0.5, so every product falls short
        // and is ordered.
        const double minimum = 1 + (i * 31 % 97) / 4.0;
        static const char *const vendors[] = {"V0", "V1", "V2", "V3", "V4", "V5"};
        items.push_back({ids.back().c_str(), "Generated", 0.25 * (i % 3), minimum, size, cost, vendors[i % 6]});
    }
    Stock(items);
    OpenAuto();
    QMap<QString, QString> dialogCost;   // vendor -> PO Cost as the dialog shows it
    const QStringList poids = {"G-0", "G-1", "G-2", "G-3", "G-4", "G-5"};
    OrderNow([&](frmPOAutoOrder2 *d) {
        // The captions and six vendors. Vendor and pack size both follow i % 6, so each order
        // holds products of one pack size.
        ASSERT_EQ(d->grdData->Rows(), 7);
        for (int r = 1; r < d->grdData->Rows(); ++r)
            dialogCost[d->grdData->TextMatrix(r, DCol::colVendorID)] =
                d->grdData->Cell(grid::flexcpTextDisplay, r, DCol::colCost).ToString();
        NameAndConfirm(d, poids);
    }, [&](frmPOAutoOrder2 *d) { d->cmdClose->ClickByUser(); });
    ASSERT_EQ(Orders(), 6);
    // Product 0 has pack size 1, so its order-unit cost is its unit cost.
    EXPECT_EQ(vb::CStr(Value("SELECT ProductCost FROM Ze18PODetail WHERE ProductID = 'G10000'")), "996.38");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE ROUND(ProductCost, 2) <> ProductCost"), 0);
    for (const QString &poid : poids) {
        SCOPED_TRACE(poid.toStdString());
        // The vendor is read back from each order, so the comparison does not depend on the
        // dialog's row order matching the list of IDs.
        const QString vendor = Value("SELECT VendorID FROM Ze18POHeader WHERE POID = ?", {poid}).ToString();
        // Each line is rounded before it is added; rounding only the sum could differ by cents.
        const vb::Variant sql = Value("SELECT SUM(ROUND(QtyOrdered * ProductCost, 2)) FROM Ze18PODetail WHERE POID = ?", {poid});
        // Brought into the form the dialog and the report use, so that the three figures can be
        // compared as texts.
        const QString sqlText = vb::Format(sql, "###,###,###,##0.00");
        EXPECT_EQ(dialogCost.value(vendor), sqlText);
        arPurchaseOrderStd doc;
        doc.DAODataControl1.DatabaseName = strDBFile;
        doc.DAODataControl1.SetRecordSource(PurchaseOrderQuery(), {poid});
        // Lays out the pages in memory, where their text can be read; nothing goes to the recorded
        // printer.
        doc.Run();
        QString text;
        // The text of all pages is joined, because a long order runs over several and the total
        // need not be on the first.
        for (const auto &page : doc.Pages().Pages) text += page.Text() + "\n";
        const QRegularExpression total("Total:\\s*\\$\\s*([0-9,.-]+)");
        const auto m = total.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(1), sqlText);
    }
}

TEST_F(OrderNowTest, PrintingOrdersAndPrintsOnlyTheCheckedOnes)
{
    ThreeVendors();
    // Opened while there are no orders yet, so a row found at the end can only come from a
    // refresh.
    auto *list = Forms::Get<frmPOMaintenance>();
    list->Show();
    OrderNow([&](frmPOAutoOrder2 *d) { NameAndConfirm(d, {"A-1", "B-1", "Z-1"}); },
             [&](frmPOAutoOrder2 *d) {
                 EXPECT_EQ(ColourOf(d->grdData->Cell(grid::flexcpBackColor, 1, DCol::colPOID)), 0x80000005u);
                 d->grdData->Select(2, DCol::colPOID);
                 d->grdData->EditCell();
                 EXPECT_FALSE(d->grdData->IsEditing()) << "print mode edits only the check boxes";
                 d->grdData->Select(2, DCol::colOrder);
                 // Space unchecks BESTCO's order, which is thereby neither ordered nor printed.
                 test::PressKey(d->grdData, Qt::Key_Space);
                 EXPECT_FALSE(d->Checked(2));
                 d->cmdPrint->ClickByUser();
             });
    EXPECT_EQ(printer.calls, (QStringList{"A-1 0 0", "Z-1 0 0"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE Status = 10 AND DatePrinted IS NOT NULL"), 2);
    // This query returns the status itself, not a number of rows: B-1 is still in Creation.
    EXPECT_EQ(Count("SELECT Status FROM Ze18POHeader WHERE POID = 'B-1'"), 0);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GE(list->grdData->FindRow("B-1", 1, 0), 1) << "the list is refreshed after ordering";
}

TEST_F(OrderNowTest, APOIDTakenMeanwhileIsPassedOverAndNeverPrinted)
{
    ThreeVendors();
    OrderNow(
        [&](frmPOAutoOrder2 *d) {
            NameAndConfirm(d, {"P1", "P2", "P3"});
            // The dialog has already accepted P2, so only the check made while the orders are
            // written can notice the clash, and it has to ignore letter case.
            OtherWorkstation("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES ('p2', 'OTHER', 0)");
            prompts.ExpectMsgBox("Duplicate PO ID",
                                 "Another user has created a PO that duplicates your Auto Creation ID P2 for Vendor "
                                 "BESTCO.  Unable to create new PO.");
        },
        [&](frmPOAutoOrder2 *d) {
            // P2 is missing although the user named it; offering it would print the other
            // workstation's order.
            EXPECT_EQ(DialogColumn(d, DCol::colPOID), (QStringList{"P1", "P3"}));
            d->cmdPrint->ClickByUser();
        });
    EXPECT_EQ(printer.calls, (QStringList{"P1 0 0", "P3 0 0"}));
    EXPECT_EQ(Value("SELECT VendorID FROM Ze18POHeader WHERE POID = 'P2'").ToString(), "OTHER");
    // The other workstation's order must not receive this run's lines.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail WHERE POID = 'p2'"), 0);
    EXPECT_TRUE(log->Errors.join('\n').contains("Auto Creation ID P2"));
}

// Another workstation ordered the same IDs a moment earlier: this run created nothing, so it
// offers nothing to print, least of all the other workstation's orders.
TEST_F(OrderNowTest, ARunThatCreatedNothingOffersNothingToPrint)
{
    ThreeVendors();
    OrderNow([&](frmPOAutoOrder2 *d) {
        NameAndConfirm(d, {"RC1", "RC2", "RC3"});
        OtherWorkstation("INSERT INTO Ze18POHeader (POID, VendorID, Status) VALUES ('RC1', 'ACME', 0), "
                         "('RC2', 'BESTCO', 0), ('RC3', 'ZZ', 0)");
        // One message for each refused order, in the order of the dialog's rows; a clash does not
        // stop the ones after it.
        for (const char *id : {"RC1 for Vendor ACME", "RC2 for Vendor BESTCO", "RC3 for Vendor ZZ"})
            prompts.ExpectMsgBox("Duplicate PO ID",
                                 QStringLiteral("Another user has created a PO that duplicates your Auto Creation ID ") +
                                     id + QStringLiteral(".  Unable to create new PO."));
    });
    prompts.Verify();
    EXPECT_TRUE(printer.calls.isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18PODetail"), 0);
    // These three are the other workstation's orders.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE Status = 0"), 3);
    // The suggestion window closes after such a run too, unlike after a database error.
    EXPECT_FALSE(ao->IsLoaded());
}

TEST_F(OrderNowTest, AFailureLeavesEarlierOrdersWholeAndNoneOfTheFailedOne)
{
    ThreeVendors();
    // The trigger refuses B-1's line but not its header, so the header is gone afterwards only if
    // both are written as one unit.
    OtherWorkstation("CREATE TRIGGER refuse BEFORE INSERT ON Ze18PODetail WHEN NEW.POID = 'B-1' "
                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    prompts.ExpectMsgBox("Error", "Database error - unable to auto create purchase orders.  ", vb::vbOK, Match::Contains);
    OrderNow([&](frmPOAutoOrder2 *d) { NameAndConfirm(d, {"A-1", "B-1", "Z-1"}); });
    EXPECT_EQ(AllLines(), (QStringList{"A-1 1 1/1", "A-1 2 1/1"}));
    // B-1 is undone as a whole, and Z-1 is missing because the run stops at the first database
    // error.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18POHeader WHERE POID IN ('B-1', 'Z-1')"), 0);
    // After an error the suggestion window stays open, and A-1, written before it, is kept.
    EXPECT_TRUE(ao->IsLoaded());
    EXPECT_TRUE(ao->isVisible());
    EXPECT_TRUE(ao->Saved());
    EXPECT_TRUE(log->Errors.join('\n').contains("disk says no"));
}

TEST_F(OrderNowTest, ADeletedProductIsLeftOutWithoutAMessage)
{
    ThreeVendors();
    OrderNow(
        [&](frmPOAutoOrder2 *d) {
            NameAndConfirm(d, {"A-1", "B-1", "Z-1"});
            // Deleted after the confirmation, so the product is on the proposal but no longer in
            // the table when the lines are written. A-1 keeps its other product.
            database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID = '1'");
        },
        [&](frmPOAutoOrder2 *d) { d->cmdClose->ClickByUser(); });
    EXPECT_EQ(AllLines(), (QStringList{"A-1 2 1/1", "B-1 3 3/3", "Z-1 4 1/1"}));
}


// Pressed again from inside itself (its access key held down, a second click) while it works
// with the status window painting, Order Now runs once.
TEST_F(OrderNowTest, OrderNowPressedAgainWhileItRunsRunsOnce)
{
    ThreeVendors();
    auto *status = Forms::Instance<frmStatus>();
    // The running work reports to this window, whose painting is what lets a second press in; the
    // sink is taken away again at the end, so later tests do not report to it.
    SetStatusSink(status);
    {
        // The inner block ends this helper's life before the status sink is removed.
        test::PressedAgainWhileRunning again(ao->cmdSave);
        // Expects the dialog once. A second run would open it again, with nothing queued to answer
        // it.
        modals.Expect("frmPOAutoOrder2", [&](Form *f) {
            prompts.ExpectMsgBox("Cancel Now?", "", vb::vbYes, Match::Contains);
            static_cast<frmPOAutoOrder2 *>(f)->cmdClose->ClickByUser();
        });
        test::Click(ao->cmdSave);
        test::ProcessEvents();
        // Without this check, a count of one could just mean that the second press never came.
        EXPECT_TRUE(again.PressedInside());
        EXPECT_EQ(again.Runs(), 1);
    }
    SetStatusSink(nullptr);
    modals.Verify();
}

} // namespace
