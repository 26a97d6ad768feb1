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
#include "purchasing/frmPOCreate.h"
#include "repair_orders/editor/frmROEdit.h"
#include "shell/ModLaunchers.h"
#include "shell/ModStartup.h"
#include "shell/frmMenu.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

class ActivationTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        AgreeEULA();
        ASSERT_TRUE(SubMain());
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tom')"));
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply'), "
                                      "('BESTCO', 'Best Co')"));
        dbMain.Execute(QStringLiteral(
            "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderUnit, ReorderQty, Status, "
            "OnHandQty, MinimumQty, Cost, ListCost) VALUES ('P1', 'Primer', 'B1', 'ACME', 'BOX', 1, 0, 3, 5, 1, 2), "
            "('P3', 'Tape', 'B3', 'BESTCO', 'BOX', 1, 0, 3, 5, 4, 6)"));
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 1;
        strCurrentTechID = QStringLiteral("T1");   // the gate takes it without asking
    }
    vb::Variant Value(const QString &sql) { return dbMain.OpenRecordset(sql).Value(0); }
};

TEST_F(ActivationTest, APOSavedAfterTheVendorMisMatchQuestionCarriesTheTechnician)
{
    ShowPOMaintenance();
    ASSERT_EQ(strCurrentTechID, "T1");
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
    const int row = picker->grdData->FindRow(QStringLiteral("P3"), 1, 0);
    ASSERT_GT(row, 0);
    picker->grdData->SetRow(row);
    {
        RealPrompts boxes;
        boxes.Answer(QStringLiteral("Vendor Mis-Match"));   // Return: Yes, the box's default
        PressKey(picker->grdData, Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(boxes.Texts().size(), 1) << "one question, no second one nested in it";
    }
    EXPECT_EQ(po->grdData->Rows(), 2);
    EXPECT_EQ(po->grdData->TextMatrix(1, frmPOCreate::colProductID), "P3");
    EXPECT_NE(Forms::ActiveForm(), Forms::Instance<frmMenu>()) << "the main menu was not brought forward";
    EXPECT_EQ(strCurrentTechID, "T1");
    prompts.ExpectMsgBox(QStringLiteral("Order Products?"), QStringLiteral("Do you want to save (but not order)"), vb::vbYes,
                         Match::Contains);
    Click(po->cmdSave);
    ProcessEvents();
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18POHeader WHERE POID = 'PO7'")).ToString(), "T1");
}

TEST_F(ActivationTest, ClosingTheProductEditorOfProductDetailKeepsTheTechnicianOnLaterLines)
{
    ShowROEdit();
    ASSERT_EQ(strCurrentTechID, "T1");
    auto *ro = dynamic_cast<frmROEdit *>(Forms::Find(QStringLiteral("frmROEdit")));
    ASSERT_TRUE(ro);
    ro->txtItemID->SetFocus();
    Scan(ro->txtItemID, QStringLiteral("R1"));
    ProcessEvents();
    ro->txtBarcode->SetFocus();
    Scan(ro->txtBarcode, QStringLiteral("B1"));
    ProcessEvents();
    ASSERT_EQ(ro->grdData->Rows(), 2);
    ro->grdData->SetRow(1);
    Click(ro->cmdDetail);   // Product Detail: the product editor
    ProcessEvents();
    Form *editor = Forms::Find(QStringLiteral("frmProductEdit"));
    ASSERT_TRUE(editor);
    editor->Unload(forms::vbFormControlMenu);   // its close box
    ProcessEvents();
    EXPECT_EQ(Forms::ActiveForm(), ro);
    EXPECT_EQ(strCurrentTechID, "T1");
    ro->txtBarcode->SetFocus();
    Scan(ro->txtBarcode, QStringLiteral("B3"));
    ProcessEvents();
    EXPECT_EQ(Value(QStringLiteral("SELECT TechID FROM Ze18RODetail WHERE ProductID = 'P3'")).ToString(), "T1");
}

} // namespace
} // namespace tb::test
