// The technician's log-in lives until the user brings the main menu forward: a question box or a
// child window that closes hands the activation back to the window that opened it, never to the
// main menu, whose activation logs the technician out. Driven in the real program with the real
// message boxes, answered by key.
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "dialogs/frmSelectItem.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "core/DocumentStatus.h"
#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPOMaintenance.h"
#include "purchasing/frmPOReceive.h"
#include "repair_orders/editor/frmROEdit.h"
#include "shell/ModLaunchers.h"
#include "shell/ModStartup.h"
#include "counts_returns/ScanListWindow.h"
#include "lists/KitWindows.h"
#include "shell/frmTechLogin.h"
#include "repair_orders/quote/frmQuote.h"
#include "shell/frmMenu.h"
#include "support/ShopTechnician.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

// Starts the program, stocks two vendors and three products, and then works real windows by key,
// scan and click while watching who is logged in. The shared state is strCurrentTechID: it is
// filled at the log-in window, must outlive pickers, questions and child windows, and is emptied
// when the main menu becomes active. LogIn only queues the answer to the log-in window, so it has
// to be called before the action that makes the program ask. ProcessEvents follows the steps that
// move focus or open and close windows, so that pending activation is handled before the next
// check. The rows saved in the database then show whether the technician was still known.
class ActivationTest : public StartupFixture {
protected:
    void SetUp() override
    {
        // The order matters: the fixture prepares first, the licence is agreed to before SubMain
        // starts the program, and the rows below go in through dbMain after the start has
        // succeeded.
        StartupFixture::SetUp();
        AgreeEULA();
        ASSERT_TRUE(SubMain());
        test::OnlyTechnicianTom();
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply'), "
                                      "('BESTCO', 'Best Co')"));
        // P1 and P2 belong to ACME and P3 to BESTCO, so P3 on an ACME purchase order raises the
        // vendor question while the other two do not. The barcodes B1 to B3 follow the same
        // numbering.
        dbMain.Execute(QStringLiteral(
            "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, ReorderQty, Status, "
            "OnHandQty, MinimumQty, Cost, ListCost) VALUES ('P1', 'Primer', 'B1', 'ACME', 'BOX', 1, 0, 3, 5, 1, 2), "
            "('P2', 'Sandpaper', 'B2', 'ACME', 'BOX', 1, 0, 3, 5, 3, 5), ('P3', 'Tape', 'B3', 'BESTCO', 'BOX', 1, 0, 3, 5, 4, 6)"));
        // The requirements to log in are switched on, so that an empty strCurrentTechID makes the
        // program ask instead of passing unnoticed.
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 1;
    }
    // The technician logs in at the gate.
    void LogIn()
    {
        // The lambda runs when the log-in window comes up and scans T1 into its ID box.
        // modals.Verify can then tell whether the window was really asked for.
        modals.Expect("frmTechLogin", [](Form *f) { Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "T1"); });
    }
    // The TechID of the first row the query gives.
    QString TechID(const QString &sql) { return dbMain.OpenRecordset(sql).Value(QStringLiteral("TechID")).ToString(); }
};

TEST_F(ActivationTest, APOSavedAfterTheVendorMisMatchQuestionCarriesTheTechnician)
{
    LogIn();
    ShowPOMaintenance();
    ASSERT_EQ(strCurrentTechID, "T1");
    // This way in asks for no log-in, so the technician on the saved order can only be the one who
    // logged in at the list.
    ShowPOCreateNoLogin();   // the list's New
    auto *po = dynamic_cast<frmPOCreate *>(Forms::Find(QStringLiteral("frmPOCreate")));
    ASSERT_TRUE(po);
    po->txtPOID->SetFocus();
    Scan(po->txtPOID, QStringLiteral("PO7"));
    Scan(po->txtVendorID, QStringLiteral("ACME"));
    ProcessEvents();
    Click(po->cmdAdd);   // SEARCH: the modeless picker
    ProcessEvents();
    auto *picker = dynamic_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
    ASSERT_TRUE(picker);
    // The search starts at row 1 because row 0 holds the headings, so a result above 0 means the
    // product was found.
    const int row = picker->grdData->FindRow(QStringLiteral("P3"), 1, 0);
    ASSERT_GT(row, 0);
    picker->grdData->SetRow(row);
    {
        // Within this block the program's real message boxes appear, because a scripted answer
        // would not move the window activation under test. The block ends before the save
        // question, which is scripted again.
        RealPrompts boxes;
        boxes.Answer(QStringLiteral("Vendor Mis-Match"));   // Return: Yes, the box's default
        PressKey(picker->grdData, Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(boxes.Texts().size(), 1) << "one question, no second one nested in it";
    }
    // Two rows are the heading and the one picked line.
    EXPECT_EQ(po->grdData->Rows(), 2);
    EXPECT_EQ(po->grdData->TextMatrix(1, frmPOCreate::colProductID), "P3");
    EXPECT_NE(Forms::ActiveForm(), Forms::Instance<frmMenu>()) << "the main menu was not brought forward";
    EXPECT_EQ(strCurrentTechID, "T1");
    prompts.ExpectMsgBox(QStringLiteral("Order Products?"), QStringLiteral("Do you want to save (but not order)"), vb::vbYes,
                         Match::Contains);
    Click(po->cmdSave);
    ProcessEvents();
    // The saved header is the real proof: had the menu come forward in between, strCurrentTechID
    // would have been emptied before the save.
    EXPECT_EQ(TechID(QStringLiteral("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO7'")), "T1");
}

TEST_F(ActivationTest, ClosingTheProductEditorOfProductDetailKeepsTheTechnicianOnLaterLines)
{
    LogIn();
    ShowROEdit();
    ASSERT_EQ(strCurrentTechID, "T1");
    auto *ro = dynamic_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_TRUE(ro);
    ro->txtItemID->SetFocus();
    TypeText(ro->txtItemID, QStringLiteral("R1"));
    PressKey(ro->txtItemID, Qt::Key_Return);
    ProcessEvents();
    ro->txtBarcode->SetFocus();
    Scan(ro->txtBarcode, QStringLiteral("B1"));
    ProcessEvents();
    // The heading plus the line for P1. That line is made current next, because Product Detail
    // works on the selected row.
    ASSERT_EQ(ro->grdData->Rows(), 2);
    ro->grdData->SetRow(1);
    Click(ro->cmdDetail);   // Product Detail: the product editor
    ProcessEvents();
    Form *editor = Forms::Find(QStringLiteral("frmProductEdit"));
    ASSERT_TRUE(editor);
    editor->Unload(forms::vbFormControlMenu);   // its close box
    ProcessEvents();
    // Closing the product editor must activate the repair order it was opened from. Had the main
    // menu been activated instead, the technician would be gone before the next scan.
    EXPECT_EQ(Forms::ActiveForm(), ro);
    EXPECT_EQ(strCurrentTechID, "T1");
    ro->txtBarcode->SetFocus();
    Scan(ro->txtBarcode, QStringLiteral("B3"));
    ProcessEvents();
    // B3 is P3, which was not on the order before, so this query finds just the line added after
    // the editor was closed.
    EXPECT_EQ(TechID(QStringLiteral("SELECT TechID FROM Ze18RODetail WHERE ProductID = 'P3'")), "T1");
}

// Every scanning window, its product picker used by the mouse only: SEARCH clicked, the row
// clicked, Select clicked, and in the purchase order the other vendor's question answered by a
// click on Yes. The keyboard is then in the window's scan box, where the next scan adds its line.
TEST_F(ActivationTest, APickByMouseLeavesTheKeyboardInTheScanBox)
{
    // The controls the test needs from a window, whatever its class. An empty Window holds null
    // pointers, which lets a failed lookup end in the assertion after open() and not in a crash.
    struct Window {
        forms::TextBox *scanBox;
        forms::CommandButton *search;
        grid::FlexGrid *lines;
    };
    // Serves the windows that share ScanListWindow and can take scans as soon as they are open.
    const auto scanList = [](const char *name) {
        auto *w = dynamic_cast<ScanListWindow *>(Forms::Find(QString::fromLatin1(name)));
        return w ? Window{w->txtBarcode, w->cmdBrowseProduct, w->grdData} : Window{};
    };
    // The repair order and the quote share ROEditorBase, and both get their own ID scanned in
    // before products are added.
    const auto editor = [](const char *name, const char *id) {
        auto *w = dynamic_cast<ROEditorBase *>(Forms::Find(QString::fromLatin1(name)));
        if (!w) return Window{};
        w->txtItemID->SetFocus();
        Scan(w->txtItemID, QString::fromLatin1(id));
        ProcessEvents();
        return Window{w->txtBarcode, w->cmdBrowseProduct, w->grdData};
    };
    // Each case opens its window and brings it to the point where products can be added. A null
    // question means that the pick must go through without a message box.
    const struct {
        const char *window, *pick, *question;
        std::function<Window()> open;
    } cases[] = {
        {"purchase order", "P3", "Vendor Mis-Match", [] {
             ShowPOCreateNoLogin();
             auto *po = dynamic_cast<frmPOCreate *>(Forms::Find(QStringLiteral("frmPOCreate")));
             if (!po) return Window{};
             po->txtPOID->SetFocus();
             Scan(po->txtPOID, QStringLiteral("PO7"));
             Scan(po->txtVendorID, QStringLiteral("ACME"));
             ProcessEvents();
             return Window{po->txtBarcode, po->cmdBrowseProduct, po->grdData};
         }},
        {"repair order", "P2", nullptr, [&] {
             ShowROEdit();
             return editor("frmROEdit", "R1");
         }},
        {"quote", "P2", nullptr, [&] {
             ShowQuoteEdit();
             return editor("frmQuote", "Q1");
         }},
        {"count", "P2", nullptr, [&] {
             ShowPhysical();
             return scanList("frmPhysical");
         }},
        {"return to vendor", "P2", nullptr, [&] {
             ShowReturnToVendor();
             // The vendor is scanned after the controls are collected, and before the common part
             // opens the product picker.
             Window w = scanList("frmReturnToVendor");
             if (auto *v = Forms::Find(QStringLiteral("frmReturnToVendor"))->Find<forms::TextBox>(QStringLiteral("txtVendorID"))) {
                 v->SetFocus();
                 Scan(v, QStringLiteral("ACME"));
                 ProcessEvents();
             }
             return w;
         }},
        {"return to inventory", "P2", nullptr, [&] {
             ShowReturnToInventory();
             return scanList("frmReturnToInventory");
         }},
        {"kit", "P2", nullptr, [&] {
             // The kit editor is reached through the Add button of the kit list, so the list has
             // to be opened first.
             ShowKitMaintenance();
             auto *list = dynamic_cast<ListWindow *>(Forms::Find(QStringLiteral("frmKitMaintenance")));
             if (!list) return Window{};
             Click(list->cmdAdd);
             ProcessEvents();
             return scanList("frmKitEdit");
         }},
    };
    LogIn();
    // This single log-in serves all seven windows. The check after the loop therefore fails if any
    // of the picks brought the main menu forward.
    ShowPOMaintenance();   // logged in for the windows that ask
    ASSERT_EQ(strCurrentTechID, "T1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        const Window w = c.open();
        ASSERT_TRUE(w.scanBox && w.search && w.lines);
        Click(w.search);
        ProcessEvents();
        auto *picker = dynamic_cast<frmSelectItem *>(Forms::Find(QStringLiteral("frmSelectItem")));
        ASSERT_TRUE(picker && picker->Shown());
        const int row = picker->grdData->FindRow(QString::fromLatin1(c.pick), 1, 0);
        ASSERT_GT(row, 0);
        ClickGridCell(picker->grdData, row, 0);
        // The count is taken just before the pick, so the checks work with differences and do not
        // depend on what the window already holds.
        const int lines = w.lines->Rows();
        {
            RealPrompts boxes;
            if (c.question)
                boxes.Expect(QString::fromLatin1(c.question), [](QWidget *box) {
                    // The button's text includes the ampersand that marks its shortcut key, so the
                    // comparison has to include it too.
                    for (QPushButton *b : box->findChildren<QPushButton *>())
                        if (b->text() == QLatin1String("&Yes")) Click(b);
                });
            Click(picker->cmdSave);
            ProcessEvents();
        }
        ASSERT_EQ(w.lines->Rows(), lines + 1) << "the pick added no line";
        EXPECT_FALSE(picker->IsLoaded());
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, w.scanBox) << (focus ? focus->objectName().toStdString() : "no focus");
        // The scan goes to whichever widget has the focus and not straight to the scan box, just
        // as a keyboard scanner would send it. B1 is P1, which no case picks, and it belongs to
        // ACME, so it raises no vendor question on the purchase order.
        if (focus) Scan(focus, QStringLiteral("B1"));
        ProcessEvents();
        // From a window with only its heading row, the count goes from 1 to 2 with the pick and to
        // 3 with this scan.
        EXPECT_EQ(w.lines->Rows(), lines + 2) << "the next scan was lost";
        EXPECT_FALSE(picker->IsLoaded()) << "the scan's Enter opened the picker again";
    }
    EXPECT_EQ(strCurrentTechID, "T1");
}

// The purchase-order list stays open while the main menu logs the technician out, by whichever
// route the menu comes forward. A receipt opened from the list afterwards asks for the log-in
// before it books, and every receipt row carries the technician.
TEST_F(ActivationTest, AReceiptAfterTheMainMenuLoggedTheTechnicianOutAsksForHim)
{
    // Three ways to bring the menu forward. The first two need nothing from the list; the key
    // combination has to be sent to it.
    const struct {
        const char *route;
        std::function<void(Form *list)> toMenu;
    } routes[] = {
        {"the menu activated", [](Form *) { Forms::Instance<frmMenu>()->SetFocus(); }},
        {"a click on the menu", [](Form *) { Click(Forms::Instance<frmMenu>()); }},
        {"Ctrl+Tab", [](Form *list) {
             // Ctrl is only a modifier of the Tab press here, so its own release is sent
             // separately to complete the combination.
             PressKey(list, Qt::Key_Tab, Qt::ControlModifier);
             QTest::keyRelease(list, Qt::Key_Control);
         }},
    };
    int n = 0;
    for (const auto &r : routes) {
        SCOPED_TRACE(r.route);
        // The counter gives PO11, PO12 and PO13, and also serves as the detail row's ID, so every
        // round receives an order of its own.
        const QString poid = QStringLiteral("PO1%1").arg(++n);
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) "
                                      "VALUES (?, 'ACME', '2024-03-05 10:00:00', 'T1', ?, '2024-03-05 10:00:00')"),
                       {poid, int32_t(kPOOpen)});
        // Two pieces are ordered and none received, so Receive All has something to book.
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, "
                                      "ProductReorderUnit, ProductReorderQty, QtyOrdered, QtyReceived, QtyBackOrder, "
                                      "ProductUnitCost, ProductCost) VALUES (?, ?, 'P3', 'Tape', 'BOX', 1, 2, 0, 2, 4, 4)"),
                       {n, poid});
        // The previous round ends with the technician logged in by the receipt. Without clearing
        // him, the list would not ask and the queued log-in would stay unused.
        ClearTechLogin();
        LogIn();
        ShowPOMaintenance();
        modals.Verify();
        auto *list = dynamic_cast<frmPOMaintenance *>(Forms::Find(QStringLiteral("frmPOMaintenance")));
        ASSERT_TRUE(list);
        ASSERT_EQ(strCurrentTechID, "T1");
        r.toMenu(list);
        ProcessEvents();
        EXPECT_EQ(Forms::ActiveForm(), Forms::Instance<frmMenu>());
        EXPECT_TRUE(strCurrentTechID.isEmpty()) << "the main menu logged him out";

        list->SetFocus();   // back to the list, which needs no new log-in to be shown
        ProcessEvents();
        list->OptAll->SetValue(true);
        // The list is filled again before the search, so the order added in this round has a row
        // even if the window was already open.
        list->RefreshGrid(poid);
        const int row = list->grdData->FindRow(poid, 1, 0);
        ASSERT_GT(row, 0);
        list->grdData->SetRow(row);
        list->EditItem();   // an open order opens for receiving
        ProcessEvents();
        auto *rc = dynamic_cast<frmPOReceive *>(Forms::Find(QStringLiteral("frmPOReceive")));
        ASSERT_TRUE(rc && rc->IsLoaded());
        // The log-in is queued only now that the receiving window is open, which pins the question
        // to the booking and not to the opening of the window.
        LogIn();
        prompts.ExpectMsgBox(QStringLiteral("Receive All?"), QStringLiteral("Do you want to receive all items"), vb::vbYes,
                             Match::Contains);
        Click(rc->cmdReceiveAll);
        ProcessEvents();
        modals.Verify();
        prompts.Verify();
        // The order ID in the condition keeps the rounds apart, so a receipt from an earlier route
        // cannot satisfy this check.
        EXPECT_EQ(TechID(QStringLiteral("SELECT TechID FROM Ze18Adjustment WHERE AdjType = 6 AND POID = '%1'").arg(poid)),
                  "T1");
        // TechID reads one row only, so this count covers the rest: no receipt row may lack a
        // technician, whether the field is Null or empty.
        EXPECT_EQ(dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = 6 AND COALESCE(TechID, '') = ''"))
                      .Fields(0)
                      .Value()
                      .ToLong(),
                  0);
    }
}

} // namespace
} // namespace tb::test
