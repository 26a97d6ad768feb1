// The editor, the line quantity dialog and the repair-order list as a user sees them: nothing overlaps, sticks out or is
// cut off, and every box has a caption whose access key leads to it. With TB_SHOT_DIR set both are
// saved there as pictures (run under a real X server to see the desktop's fonts).
#include "ROEditFixture.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "repair_orders/list/frmROMaintenance.h"
#include <QLabel>

using namespace tb;
using namespace tb::forms;

namespace {

class PictureTest : public test::ROEditTest {
protected:
    // A box counts as captioned when some QLabel under the form has it as its buddy, which is also
    // what lets the label's access key move the focus there. EXPECT rather than ASSERT lets the
    // loop go on, so one run names every box without a caption.
    static void ExpectCaptioned(Form *f, std::initializer_list<TextBox *> boxes)
    {
        for (TextBox *box : boxes) {
            bool captioned = false;
            for (QLabel *l : f->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
            EXPECT_TRUE(captioned) << box->Name().toStdString();
        }
    }
};

TEST_F(PictureTest, TheEditorNewFilledAndDisplayed)
{
    Open();
    // The faults are joined into one string and compared with "", so a failure prints them all at
    // once.
    EXPECT_EQ(test::LayoutFaults(editor).join("; ").toStdString(), "");
    test::Shot(editor, "ro-edit-new");

    OpenA100();
    editor->txtVIN->SetText(QStringLiteral("1FTFW1E50JFA00001"));
    editor->txtYear->SetText(QStringLiteral("2018"));
    editor->txtMake->SetText(QStringLiteral("Ford"));
    editor->txtModel->SetText(QStringLiteral("F-150"));
    editor->txtBodyStyle->SetText(QStringLiteral("Super Crew"));
    editor->txtInsuranceName->SetText(QStringLiteral("State Farm Mutual"));
    editor->txtBodyHrs->SetText(QStringLiteral("6.5"));
    editor->txtRefinishHrs->SetText(QStringLiteral("4"));
    // A repeated code raises its line instead of adding another: the three P1 scans leave one P1
    // line with quantity 3.
    for (const char *code : {"P1", "P1", "P1", "/LB1", "P2", "P3", "10", "9"}) ScanCode(QString::fromLatin1(code));
    ScanCode("/LB2");
    editor->txtBarcode->SetFocus();
    // Pending events are run first so that the check and the picture see the window after the
    // scans and the focus change have taken effect.
    test::ProcessEvents();
    EXPECT_EQ(test::LayoutFaults(editor).join("; ").toStdString(), "");
    ExpectCaptioned(editor, {editor->txtItemID, editor->txtBarcode, editor->txtVIN, editor->txtYear, editor->txtMake,
                             editor->txtModel, editor->txtBodyStyle, editor->txtInsuranceName, editor->txtBodyHrs,
                             editor->txtRefinishHrs});
    test::Shot(editor, "ro-edit-filled");

    // Status 99 with a bill number is a printed bill, so this third picture shows the editor in
    // its display state.
    AddHeader("R1", 57, 99, "VIN57");
    AddLine(901, "R1", 57, "P1", 3);
    Open(QStringLiteral("R1"), 57);
    EXPECT_EQ(test::LayoutFaults(editor).join("; ").toStdString(), "");
    test::Shot(editor, "ro-edit-display");
}

TEST_F(PictureTest, TheLineQuantityDialog)
{
    auto *d = Forms::Get<frmROProductQty>();
    d->ProductName = QStringLiteral("Clear coat, high solids, 1 gallon");
    d->Qty = 2.5f;
    d->UseLocationID = QStringLiteral("B1");
    // The handler has to be registered before the modal Show below, which does not return while
    // the dialog is up. The checks therefore run inside it, and its Hide is what lets Show return.
    modals.Expect("frmROProductQty", [d](Form *) {
        test::ProcessEvents();
        EXPECT_EQ(test::LayoutFaults(d).join("; ").toStdString(), "");
        ExpectCaptioned(d, {d->txtQty, d->txtUseLocationID});
        test::Shot(d, "ro-product-qty");
        d->Hide();
    });
    d->Show(vbModal);
}

TEST_F(PictureTest, TheListUnderAll)
{
    // Open bills (status 0), a quote (1) and printed bills (99). A100 appears three times, told
    // apart only by bill number, and the 18-character ID tests the column's width.
    const struct {
        const char *id;
        int32_t bill, status;
    } bills[] = {{"A100", 0, 0}, {"A100", 57, 99}, {"A100", 58, 99}, {"1FTFW1E50JFA00001X", 0, 0}, {"Q-2024-0815", 0, 1},
                 {"B7", 0, 0}};
    // Counts on across the bills, so each line gets its own detail ID.
    int detail = 1;
    for (const auto &b : bills) {
        AddHeader(QString::fromLatin1(b.id), b.bill, b.status);
        AddLine(detail++, QString::fromLatin1(b.id), b.bill, "P2", 250000);   // a total in the millions
    }
    auto *list = Forms::Get<frmROMaintenance>();
    list->Show();
    list->optAll->SetValue(true);
    list->RefreshGrid(QStringLiteral("B7"));
    test::ProcessEvents();
    // P2 lists at 4, so 250000 x 4 = 1,000,000.00. Every bill has the same line, so the expected
    // total does not depend on which bill's row is current.
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), frmROMaintenance::colTotalList), "1,000,000.00");
    EXPECT_EQ(test::LayoutFaults(list).join("; ").toStdString(), "");
    test::Shot(list, "ro-list-all");
}

} // namespace
