// A scanner types into whatever control has the focus, and keeps typing while the program works.
// In every scan window its codes reach the scan box whole and in their order: after the quantity
// dialog, a refusal, the product search, a click on a line; while a command runs; when the focus
// moves in the middle of a code. The lines change only as the scans say.
#include "ScanWindowCases.h"

#include "platform/forms/Commands.h"
#include "support/WedgeScanner.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tb::test {
namespace {

class ScanKeys : public RefusedScanTest, public ::testing::WithParamInterface<size_t> {};

struct Step {
    const char *what;
    bool needsQtyDialog;
    std::function<void(ScanWindowWalk &)> run;
};

void QtyDialog(ScanWindowWalk &k, bool ok)
{
    k.t.Modals().Expect(QString::fromLatin1(QtyDialogOf(k.c)), [ok](forms::Form *f) {
        if (ok) f->Find<forms::TextBox>(QStringLiteral("txtQty"))->SetText(QStringLiteral("7"));
        f->Find<forms::CommandButton>(QString::fromLatin1(ok ? "cmdSave" : "cmdCancel"))->ClickByUser();
    });
    const int row = k.g->FindRow(QStringLiteral("P1"), 1, k.c.productCol, false, true);
    ASSERT_GT(row, 0);
    ClickGridCell(k.g, row, k.c.productCol, true);
    ProcessEvents();
    k.t.Modals().Verify();
}

// "222" then "/C4" were scanned: P2's line holds 4, P1's what it held, the box is empty and every
// box the step expected came.
void ExpectTheTwoCodesHandled(ScanWindowWalk &w, double p1, const char *how)
{
    EXPECT_EQ(w.QtyOf("P2"), 4) << how;
    EXPECT_EQ(w.QtyOf("P1"), p1);
    EXPECT_TRUE(w.box->Text().isEmpty());
    w.t.Modals().Verify();
    w.t.Prompts().Verify();
}

} // namespace

// The focus is wherever the step left it; the next two codes come as a wedge types them, every key
// at once: "222" makes or raises P2's line and "/C4" sets it, and P1's line keeps its quantity.
TEST_P(ScanKeys, TheNextTwoCodesAreScansWhateverHasTheFocus)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    const WindowCase &c = w.c;
    forms::Form *window = w.window;

    const Step steps[] = {
        {"the quantity dialog answered OK", true, [](ScanWindowWalk &k) { QtyDialog(k, true); }},
        {"the quantity dialog cancelled", true, [](ScanWindowWalk &k) { QtyDialog(k, false); }},
        {"a refused code", false, [](ScanWindowWalk &k) { k.Refuse(); }},
        {"the product search left", false, [](ScanWindowWalk &k) { k.Search(nullptr); }},
        {"a click on a line",
         false,
         [](ScanWindowWalk &k) {
             const int row = k.g->FindRow(QStringLiteral("P1"), 1, k.c.productCol, false, true);
             ASSERT_GT(row, 0);
             ClickGridCell(k.g, row, k.c.productCol);
             ProcessEvents();
         }},
    };
    for (const Step &s : steps) {
        if (s.needsQtyDialog && !QtyDialogOf(c)) continue;
        SCOPED_TRACE(s.what);
        w.ScanCode("111");
        s.run(w);
        const double p1 = w.QtyOf("P1");
        ASSERT_GE(p1, 0);
        const int alertsBefore = alerts;
        PostKeysToWindow(window, QStringLiteral("222\r/C4\r"));
        SettleKeys();
        ExpectTheTwoCodesHandled(w, p1, "both codes reached the scan box, in their order");
        EXPECT_EQ(alerts, alertsBefore);
    }
}

// The keys reach the program at its worst moments for them: a code's Enter arrives while a command
// runs (input is dropped then), the next codes while a refused code is being answered, the focus is
// moved by the program between a code's keys. Every code is handled whole, once, in its order.
TEST_P(ScanKeys, ACodeIsNeverGluedCutOrDropped)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;

    const Step steps[] = {
        {"the Enter and the next code arrive while a command runs",
         false,
         [](ScanWindowWalk &k) {
             PostKeysToWindow(k.window, QStringLiteral("222"));
             ProcessEvents();
             const forms::CommandScope running;
             PostKeysToWindow(k.window, QStringLiteral("\r/C4\r"));
             ProcessEvents();
         }},
        {"the next codes arrive while a refused code is answered",
         false,
         [](ScanWindowWalk &k) {
             if (k.c.refusalTitle) k.t.Prompts().ExpectMsgBox(k.c.refusalTitle, "", k.c.answer, Match::Contains);
             PostKeysToWindow(k.window, QStringLiteral("999\r222\r/C4\r"));
         }},
        {"the program moves the focus to the lines in the middle of a code",
         false,
         [](ScanWindowWalk &k) {
             PostKeysToWindow(k.window, QStringLiteral("22"));
             QMetaObject::invokeMethod(
                 k.g, [g = k.g] { g->SetFocus(); }, Qt::QueuedConnection);
             PostKeysToWindow(k.window, QStringLiteral("2\r/C4\r"));
         }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        w.ScanCode("111");
        const double p1 = w.QtyOf("P1");
        ASSERT_GE(p1, 1);
        w.box->SetFocus();
        ProcessEvents();
        s.run(w);
        SettleKeys();
        ExpectTheTwoCodesHandled(w, p1, "both codes handled whole, in their order");
    }
}

// The grid's own keys stay the grid's when a person types them: on a line the user chose with the
// arrows, Enter opens the quantity dialog where the window has one, and a quantity typed into a
// cell goes into it where the grid's cells take quantities (a clicked cell: ScanEverywhereTest).
TEST_P(ScanKeys, ALineChosenWithTheArrowsKeepsTheGridsKeys)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    const WindowCase &c = w.c;
    forms::Form *window = w.window;
    w.ScanCode("111");
    w.ScanCode("222");
    const int row = w.g->FindRow(QStringLiteral("P1"), 1, c.productCol, false, true);
    ASSERT_GT(row, 0);
    ClickGridCell(w.g, row, c.productCol);
    PressKey(w.g, row + 1 < w.g->Rows() ? Qt::Key_Down : Qt::Key_Up);
    PressKey(w.g, row + 1 < w.g->Rows() ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(w.g->Row(), row);
    if (const char *dialog = QtyDialogOf(c)) {
        Modals().Expect(QString::fromLatin1(dialog), [](forms::Form *f) {
            f->Find<forms::CommandButton>(QStringLiteral("cmdCancel"))->ClickByUser();
        });
        TypeAtPersonsPace(window, QStringLiteral("\r"));
        Modals().Verify();
        return;
    }
    for (int col = c.productCol; col < c.qtyCol; ++col) PressKey(w.g, Qt::Key_Right);
    ASSERT_EQ(w.g->Col(), c.qtyCol);
    TypeAtPersonsPace(window, QStringLiteral("3\r"));
    EXPECT_EQ(w.QtyOf("P1"), 3) << "typed into the line's cell";
    EXPECT_TRUE(w.box->Text().isEmpty());
}

// A quantity code whose number holds a comma is no quantity: the bad-scan alert, and no line
// changes, in every scan window.
TEST_P(ScanKeys, AQuantityCodeWithACommaIsRefused)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("111");
    const QStringList before = Cells(w.g);
    const int alertsBefore = alerts;
    for (const char *code : {"/C0,5", "/C+1,5", "/C1,250", "/C/2,5", "/C-0,5"}) {
        SCOPED_TRACE(code);
        w.ScanCode(code);
        EXPECT_EQ(Cells(w.g), before);
    }
    EXPECT_EQ(alerts - alertsBefore, 5);
}

// The window closes with codes still waiting behind the one that closed it (its Exit scanned and
// answered while the scanner typed on): they are booked nowhere, and the user hears the alert.
TEST_F(RefusedScanTest, CodesLeftWhenTheScanWindowClosesAreRefusedAloud)
{
    const size_t physical = ScanWindowIndex("PhysicalCount");
    ASSERT_LT(physical, Windows().size());
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, physical);
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("111");
    const QPointer<forms::TextBox> box = w.box;
    prompts.ExpectMsgBox("Exit Now?", "", vb::vbYes, Match::Contains, [box] {
        // Typed while the question is up: kept for after it.
        PostKeysToWindow(box, QStringLiteral("222\r"));
        ProcessEvents();
    });
    const int alertsBefore = alerts;
    w.ScanCode("/BEX");
    SettleKeys();
    prompts.Verify();
    EXPECT_FALSE(w.window->IsLoaded());
    EXPECT_EQ(alerts - alertsBefore, 1);
}

INSTANTIATE_TEST_SUITE_P(ScanWindows, ScanKeys, ::testing::Range(size_t(0), Windows().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Windows()[i.param].what); });

} // namespace tb::test
