// A scan is told by its keys, not by the focus: keys at a wedge's pace ending in Enter are a code
// for the window's scan box, wherever the focus is and whatever box the window shows. Keys at a
// person's pace keep their meaning there: the grid searches, a clicked cell takes them, a box
// takes its answer.
#include "ScanWindowCases.h"

#include "platform/forms/Commands.h"
#include "platform/forms/ScanTarget.h"
#include "support/WedgeScanner.h"
#include "winbase/LoadedRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <string>

namespace tb::test {
namespace {

class ScanEverywhere : public RefusedScanTest, public ::testing::WithParamInterface<size_t> {};

QAbstractButton *ButtonOf(QWidget *box, const QString &caption)
{
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == caption) return b;
    return nullptr;
}

int RowOf(ScanWindowWalk &w, const char *product)
{
    return w.g->FindRow(QString::fromLatin1(product), 1, w.c.productCol, false, true);
}

QStringList RowCells(grid::FlexGrid *g, int row)
{
    QStringList cells;
    if (row < 1) return cells;
    for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(row, c);
    return cells;
}

void ClickLine(ScanWindowWalk &w, const char *product, int col = -1)
{
    const int row = RowOf(w, product);
    ASSERT_GT(row, 0);
    ClickGridCell(w.g, row, col < 0 ? w.c.productCol : col);
    ProcessEvents();
}

const char *DeleteQuestionOf(const WindowCase &c)
{
    const std::string what = c.what;
    if (what == "RepairOrder") return "Delete Repair Order?";
    if (what == "Quote") return "Delete Quote?";
    if (what == "Receiving") return nullptr;   // its lines are the order's: nothing to delete
    return "Delete Product?";
}

const char *ObjectWordOf(const WindowCase &c)
{
    const std::string what = c.what;
    if (what == "RepairOrder") return "Repair Order";
    if (what == "Quote") return "Quote";
    if (what == "PurchaseOrder" || what == "Receiving") return "Purchase Order";
    return "Kit";
}

// Two codes, "222" (P2's line made or raised) and "/C4" (it holds 4), typed by a wedge while the
// focus is where a step left it, or while a box is up (the step's box action posts them itself).
struct Row {
    const char *what;
    // Puts the focus there, or opens the box and posts the codes while it is up (returns the
    // person's answer then). False: the window has no such place.
    std::function<bool(ScanWindowWalk &, bool &postedInBox)> run;
};

constexpr auto kCodes = "222\r/C4\r";

// The box is up: the codes come, the box stays up (no code answers it), and then the person
// clicks `answer`.
void CodesUnderTheBox(QWidget *box, const char *answer)
{
    const QPointer<QWidget> up = box;
    PostWedgeKeys(box, QString::fromLatin1(kCodes), KeyStampNow());
    SettleKeys();
    EXPECT_TRUE(up && up->isVisible()) << "a scanned code answered the box";
    if (!up || !up->isVisible()) return;
    QAbstractButton *b = ButtonOf(up, QString::fromLatin1(answer));
    ASSERT_TRUE(b) << answer;
    Click(b);
}

// A box the window shows while no scan is handled: from its event handling (a refusal, the
// changed-elsewhere refusal after a failed write), or inside one of its commands (a button's
// Click: the 10000 refusal of Plus 1).
void ShowBoxLater(std::function<void()> show, bool inCommand)
{
    QTimer::singleShot(0, qApp, [show = std::move(show), inCommand] {
        if (!inCommand) {
            show();
            return;
        }
        const forms::CommandScope running;
        show();
    });
}

std::vector<Row> Rows()
{
    const auto refusal = [] {
        vb::MsgBox(QStringLiteral("Quantity entered cannot exceed 10000. Please enter a value between .01 - 10000."),
                   vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
    };
    return {
        {"the lines after the arrows",
         [](ScanWindowWalk &w, bool &) {
             ClickLine(w, "P1");
             PressKey(w.g, w.g->Row() + 1 < w.g->Rows() ? Qt::Key_Down : Qt::Key_Up);
             return w.g->hasFocus();
         }},
        {"the lines after Tab",
         [](ScanWindowWalk &w, bool &) {
             w.box->SetFocus();
             ProcessEvents();
             for (int i = 0; i < 30 && !w.g->hasFocus(); ++i) PressKey(QApplication::focusWidget(), Qt::Key_Tab);
             return w.g->hasFocus();
         }},
        {"the lines after Ctrl+Home",
         [](ScanWindowWalk &w, bool &) {
             ClickLine(w, "P1");
             PressKey(w.g, Qt::Key_Home, Qt::ControlModifier);
             return w.g->hasFocus();
         }},
        {"a quantity cell clicked",
         [](ScanWindowWalk &w, bool &) {
             ClickLine(w, "P1", w.c.qtyCol);
             return true;
         }},
        {"a button",
         [](ScanWindowWalk &w, bool &) {
             ClickLine(w, "P1");
             auto *save = w.window->Find<forms::CommandButton>(QStringLiteral("cmdSave"));
             if (!save || !save->isVisible()) return false;
             save->SetFocus();
             ProcessEvents();
             return save->hasFocus();
         }},
        {"an open quantity dialog",
         [](ScanWindowWalk &w, bool &posted) {
             const char *dialog = QtyDialogOf(w.c);
             if (!dialog) return false;
             w.t.Modals().Expect(QString::fromLatin1(dialog), [](forms::Form *f) {
                 auto *qty = f->Find<forms::TextBox>(QStringLiteral("txtQty"));
                 const QString before = qty->Text();
                 PostWedgeKeys(f, QString::fromLatin1(kCodes), KeyStampNow());
                 SettleKeys();
                 EXPECT_TRUE(f->isVisible()) << "a scanned code closed the quantity dialog";
                 EXPECT_EQ(qty->Text(), before) << "a scanned code typed into the quantity dialog";
                 if (f->isVisible()) f->Find<forms::CommandButton>(QStringLiteral("cmdCancel"))->ClickByUser();
             });
             ClickLine(w, "P1");
             ClickGridCell(w.g, RowOf(w, "P1"), w.c.productCol, true);
             SettleKeys();
             w.t.Modals().Verify();
             posted = true;
             return true;
         }},
        {"the Delete question",
         [](ScanWindowWalk &w, bool &posted) {
             const char *title = DeleteQuestionOf(w.c);
             auto *del = w.window->Find<forms::CommandButton>(QStringLiteral("cmdDelete"));
             if (!title || !del || !del->isVisible()) return false;
             ClickLine(w, "P1");
             RealPrompts boxes;
             boxes.Expect(QString::fromLatin1(title), [](QWidget *box) { CodesUnderTheBox(box, "No"); });
             Click(del);
             SettleKeys();
             boxes.Verify();
             posted = true;
             return true;
         }},
        {"the Delete question a scanned /BDE asks",
         [](ScanWindowWalk &w, bool &posted) {
             const std::string what = w.c.what;
             if (what != "RepairOrder" && what != "Quote") return false;   // the others have no /BDE
             ClickLine(w, "P1");
             RealPrompts boxes;
             boxes.Expect(QString::fromLatin1(DeleteQuestionOf(w.c)), [](QWidget *box) { CodesUnderTheBox(box, "No"); });
             w.box->SetFocus();
             PostWedgeKeys(w.window, QStringLiteral("/BDE\r"), KeyStampNow());
             SettleKeys();
             boxes.Verify();
             posted = true;
             return true;
         }},
        {"a refusal box",
         [refusal](ScanWindowWalk &w, bool &posted) {
             ClickLine(w, "P1");
             RealPrompts boxes;
             boxes.Expect(QStringLiteral("Error"), [](QWidget *box) { CodesUnderTheBox(box, "OK"); });
             ShowBoxLater(refusal, false);
             SettleKeys();
             boxes.Verify();
             posted = true;
             return true;
         }},
        {"a refusal box a command shows",
         [refusal](ScanWindowWalk &w, bool &posted) {
             ClickLine(w, "P1");
             RealPrompts boxes;
             boxes.Expect(QStringLiteral("Error"), [](QWidget *box) { CodesUnderTheBox(box, "OK"); });
             ShowBoxLater(refusal, true);
             SettleKeys();
             boxes.Verify();
             posted = true;
             return true;
         }},
        {"the changed-by-another-workstation box",
         [](ScanWindowWalk &w, bool &posted) {
             ClickLine(w, "P1");
             const QString word = QString::fromLatin1(ObjectWordOf(w.c));
             RealPrompts boxes;
             boxes.Expect(ChangedElsewhereTitle(LoadedRows::Stand::Changed, word),
                          [](QWidget *box) { CodesUnderTheBox(box, "OK"); });
             ShowBoxLater([word] { TellChangedElsewhere(LoadedRows::Stand::Changed, QStringLiteral("change"), word,
                                                        QStringLiteral("RO-7")); },
                          false);
             SettleKeys();
             boxes.Verify();
             posted = true;
             return true;
         }},
    };
}

} // namespace

// Every scan window (the windows whose box the key pipeline serves) x every place the focus can
// be and every box the window shows: the two codes are handled as scans, in their order; P1's
// line keeps what it holds, nothing is deleted and no box is answered by them.
TEST_P(ScanEverywhere, TwoWedgeCodesAreScansWhereverTheyLand)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    ASSERT_EQ(forms::ScanTargetOf(w.window), w.box) << "the window's scan box is served by the key pipeline";
    for (const Row &r : Rows()) {
        SCOPED_TRACE(r.what);
        w.ScanCode("111");
        w.ScanCode("222");
        w.ScanCode("/C2");   // P2's line, the current one, holds 2
        const QStringList p1 = RowCells(w.g, RowOf(w, "P1"));
        ASSERT_FALSE(p1.isEmpty());
        const int alertsBefore = alerts;
        bool posted = false;
        if (!r.run(w, posted)) continue;
        if (!posted) PostWedgeKeys(w.window, QString::fromLatin1(kCodes), KeyStampNow());
        SettleKeys();
        EXPECT_EQ(RowCells(w.g, RowOf(w, "P1")), p1) << "P1's line changed";
        EXPECT_EQ(w.QtyOf("P2"), 4) << "both codes handled as scans, in their order";
        EXPECT_TRUE(w.box->Text().isEmpty());
        EXPECT_EQ(alerts, alertsBefore);
        Modals().Verify();
        Prompts().Verify();
    }
}

// The user answers a box while the wedge is in the middle of the two codes: a box the window shows
// by itself, or the question a refused scan raised. Whatever the instant, each code is handled
// whole, once, in its order; none is cut, glued or lost.
TEST_P(ScanEverywhere, ClosingABoxInTheMiddleOfACodeCutsNothing)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("111");
    w.ScanCode("222");
    const QString codes = QString::fromLatin1(kCodes);
    for (const bool raisedByAScan : {false, true}) {
        if (raisedByAScan && !w.c.refusalTitle) continue;   // a refused code there raises no question
        SCOPED_TRACE(raisedByAScan ? "the question of a refused scan" : "a box the window shows");
        const QString title = QString::fromLatin1(raisedByAScan ? w.c.refusalTitle : "Error");
        const QString answer = QString::fromLatin1(raisedByAScan && w.c.answer == vb::vbNo ? "No" : "OK");
        for (int split = 1; split < codes.size(); ++split) {
            SCOPED_TRACE("answered after " + codes.left(split).replace(QLatin1Char('\r'), QLatin1Char('|')).toStdString());
            w.ScanCode("/C2");
            const QStringList p1 = RowCells(w.g, RowOf(w, "P1"));
            const int alertsBefore = alerts;
            {
                RealPrompts boxes;
                boxes.Expect(title, [&](QWidget *box) {
                    const quint64 next = PostWedgeKeys(box, codes.left(split), KeyStampNow());
                    ProcessEvents();
                    ASSERT_TRUE(box->isVisible());
                    Click(ButtonOf(box, answer));
                    PostWedgeKeys(w.window, codes.mid(split), next);
                });
                if (raisedByAScan) {
                    w.box->SetFocus();
                    PostWedgeKeys(w.window, QStringLiteral("999\r"), KeyStampNow());
                } else {
                    ShowBoxLater([] { vb::MsgBox(QStringLiteral("Please first select a line."),
                                                 vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error")); },
                                 false);
                }
                SettleKeys();
                boxes.Verify();
            }
            SettleKeys();
            EXPECT_EQ(RowCells(w.g, RowOf(w, "P1")), p1);
            EXPECT_EQ(w.QtyOf("P2"), 4);
            EXPECT_TRUE(w.box->Text().isEmpty());
            // The refused code's own alert, where the window sounds one.
            EXPECT_LE(alerts - alertsBefore, raisedByAScan ? 1 : 0);
            Prompts().Verify();
            if (HasFatalFailure()) return;
        }
    }
}

// The same keys typed by a person keep their meaning: in the lines they search the current column
// (the help text of the scan lists says so), in a clicked cell that takes quantities they are the
// quantity, and on a box they are its answer.
TEST_P(ScanEverywhere, KeysAtAPersonsPaceKeepTheirMeaning)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("111");
    w.ScanCode("222");
    const int p1 = RowOf(w, "P1"), p2 = RowOf(w, "P2");
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    {
        SCOPED_TRACE("the lines");
        const QStringList lines = Cells(w.g);
        ClickLine(w, "P2");
        TypeAtPersonsPace(w.window, QStringLiteral("P1"));
        if (QtyDialogOf(w.c)) {
            // Grids that take no typing search the column clicked.
            EXPECT_EQ(w.g->Row(), p1) << "typing searched the product column";
            EXPECT_EQ(Cells(w.g), lines);
        }
        EXPECT_TRUE(w.box->Text().isEmpty()) << "the keys went to the scan box";
        Prompts().Verify();
    }
    if (!QtyDialogOf(w.c)) {
        SCOPED_TRACE("a clicked quantity cell");
        ClickLine(w, "P1", w.c.qtyCol);
        TypeAtPersonsPace(w.window, QStringLiteral("3\r"));
        EXPECT_EQ(w.QtyOf("P1"), 3) << "typed into the clicked cell";
        EXPECT_TRUE(w.box->Text().isEmpty());
    } else {
        SCOPED_TRACE("Enter on a line the user chose");
        ClickLine(w, "P2");
        PressKey(w.g, Qt::Key_Up);
        Modals().Expect(QString::fromLatin1(QtyDialogOf(w.c)), [](forms::Form *f) {
            f->Find<forms::CommandButton>(QStringLiteral("cmdCancel"))->ClickByUser();
        });
        TypeAtPersonsPace(w.window, QStringLiteral("\r"));
        Modals().Verify();
    }
    if (const char *title = DeleteQuestionOf(w.c)) {
        SCOPED_TRACE("the Delete question");
        ClickLine(w, "P1");
        RealPrompts boxes;
        boxes.Expect(QString::fromLatin1(title), [](QWidget *box) { TypeAtPersonsPace(box, QStringLiteral("\r")); });
        Click(w.window->Find<forms::CommandButton>(QStringLiteral("cmdDelete")));
        SettleKeys();
        boxes.Verify();
        EXPECT_LT(RowOf(w, "P1"), 1) << "Enter typed by the person answered Yes";
    }
}

// The bill editors take a product scanned twice in a row as "one more of the line selected": scan
// P, move to another line with Tab and the arrows, scan P again, and that other line rises by one;
// the second scan opens no quantity dialog and searches nothing.
TEST_P(ScanEverywhere, ARepeatedScanAfterTheArrowsRaisesTheLineChosen)
{
    const std::string what = Windows()[GetParam()].what;
    if (what != "RepairOrder" && what != "Quote") GTEST_SKIP() << "only the bill editors take a repeat as the line selected";
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("222");
    w.ScanCode("111");
    const QStringList p1 = RowCells(w.g, RowOf(w, "P1"));
    const double p2 = w.QtyOf("P2");
    for (int i = 0; i < 30 && !w.g->hasFocus(); ++i) PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(w.g->hasFocus());
    const int other = RowOf(w, "P2");
    while (w.g->Row() != other) PressKey(w.g, w.g->Row() < other ? Qt::Key_Down : Qt::Key_Up);
    PostWedgeKeys(w.window, QStringLiteral("111\r"), KeyStampNow());
    SettleKeys();
    EXPECT_EQ(w.QtyOf("P2"), p2 + 1) << "the line chosen with the arrows rose by one";
    EXPECT_EQ(RowCells(w.g, RowOf(w, "P1")), p1);
    EXPECT_TRUE(w.box->Text().isEmpty());
}

// Codes scanned while the Exit question is up wait for it; the user answers Yes and the window
// closes: they are booked nowhere, and the user hears the alert once.
TEST_F(RefusedScanTest, CodesUnderABoxWhoseWindowThenClosesAreRefusedAloud)
{
    const size_t physical = ScanWindowIndex("PhysicalCount");
    ASSERT_LT(physical, Windows().size());
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, physical);
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    w.ScanCode("111");
    const int alertsBefore = alerts;
    {
        RealPrompts boxes;
        boxes.Expect(QStringLiteral("Exit Now?"), [](QWidget *box) { CodesUnderTheBox(box, "Yes"); });
        Click(w.window->Find<forms::CommandButton>(QStringLiteral("cmdCancel")));
        SettleKeys();
        boxes.Verify();
    }
    SettleKeys();
    EXPECT_FALSE(w.window->IsLoaded());
    EXPECT_EQ(alerts - alertsBefore, 1);
}

INSTANTIATE_TEST_SUITE_P(ScanWindows, ScanEverywhere, ::testing::Range(size_t(0), Windows().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Windows()[i.param].what); });

} // namespace tb::test
