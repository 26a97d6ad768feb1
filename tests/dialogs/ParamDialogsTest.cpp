// The report parameter dialogs as the report routines use them: starting values in, shown
// modally, Cancel and the values read back.
#include "dialogs/DateDialogs.h"
#include "dialogs/ParamDialog.h"
#include "platform/forms/Controls.h"
#include "support/FormTestHelpers.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>

using namespace tb;
using namespace tb::forms;

namespace {

// Runs a dialog the way a report routine does. A test sets the starting values on the form,
// ShowModal plays the user while the dialog is up, and the results are read from the same form
// object after it has closed.
class ParamDialogsTest : public test::FormsTest {
protected:
    // The handler is registered before Show because a modal Show returns only when the dialog is
    // closed. For the same reason act has to end by closing it, through a button, a key or
    // close(). The cast holds because the handler is registered under the name of f itself.
    template <class T> T *ShowModal(T *f, std::function<void(T *)> act)
    {
        modals.Expect(f->Name(), [act](Form *w) { act(static_cast<T *>(w)); });
        f->Show(vbModal);
        return f;
    }
};

TEST_F(ParamDialogsTest, ABackwardsRangeComesBackInOrderWithTheCalendarsUnchanged)
{
    auto *f = Forms::Get<frmSelectDateRange>();
    f->DateStart = QDate(2024, 3, 1);
    f->DateEnd = QDate(2024, 3, 31);
    ShowModal<frmSelectDateRange>(f, [](frmSelectDateRange *d) {
        // The captions show the starting dates without leading zeros.
        EXPECT_EQ(d->lblDateStart->Caption(), "3/1/2024");
        EXPECT_EQ(d->lblDateEnd->Caption(), "3/31/2024");
        // The user picks the two ends the wrong way round: start March 31, end March 1.
        d->MonthStart->setSelectedDate(QDate(2024, 3, 31));
        d->MonthEnd->setSelectedDate(QDate(2024, 3, 1));
        test::Click(d->cmdSave);
    });
    EXPECT_FALSE(f->Cancel);
    // The dates are put in order on the way out, in the properties alone; the calendars below
    // still hold what was picked.
    EXPECT_EQ(f->DateStart, QDate(2024, 3, 1));
    EXPECT_EQ(f->DateEnd, QDate(2024, 3, 31));
    EXPECT_EQ(f->MonthStart->selectedDate(), QDate(2024, 3, 31));
    EXPECT_EQ(f->MonthEnd->selectedDate(), QDate(2024, 3, 1));
}

// The labels under the calendars follow every change, by key (arrows, Page Up) as by mouse, so
// the dates the report runs with are the dates shown.
TEST_F(ParamDialogsTest, TheDateLabelsFollowKeysAndClicks)
{
    auto *f = Forms::Get<frmSelectDateRange>();
    f->DateStart = QDate(2024, 3, 1);
    f->DateEnd = QDate(2024, 3, 31);
    ShowModal<frmSelectDateRange>(f, [](frmSelectDateRange *d) {
        // The calendar's day table takes the keys, as it has the focus inside the calendar.
        QWidget *days = d->MonthStart->findChild<QAbstractItemView *>();
        ASSERT_NE(days, nullptr);
        days->setFocus();
        // One day on, from March 1 to March 2.
        test::PressKey(days, Qt::Key_Right);
        EXPECT_EQ(d->MonthStart->selectedDate(), QDate(2024, 3, 2));
        EXPECT_EQ(d->lblDateStart->Caption(), "3/2/2024");
        QWidget *endDays = d->MonthEnd->findChild<QAbstractItemView *>();
        ASSERT_NE(endDays, nullptr);
        endDays->setFocus();
        // A month back from March 31 has no 31st to land on, so the date becomes the last day of
        // February, the 29th in 2024.
        test::PressKey(endDays, Qt::Key_PageUp);
        EXPECT_EQ(d->MonthEnd->selectedDate(), QDate(2024, 2, 29));
        EXPECT_EQ(d->lblDateEnd->Caption(), "2/29/2024");
        // This takes the start to March 3, now later than the end of February 29. Enter then
        // closes the dialog, and the two come back exchanged: 2/29 as the start and 3/3 as the
        // end.
        test::PressKey(days, Qt::Key_Right);
        test::PressKey(days, Qt::Key_Return);   // Enter selects
    });
    EXPECT_FALSE(f->Cancel);
    EXPECT_EQ(f->DateStart, QDate(2024, 2, 29));
    EXPECT_EQ(f->DateEnd, QDate(2024, 3, 3));
}

// From the Select button, where the dialog opens, the keyboard reaches either calendar as a user
// moves it there (Tab and Shift+Tab, the captions' access keys), and Page Up there moves that
// calendar a month back. "&End Date" once pressed All Dates instead, and Shift+Tab in a calendar
// stayed put.
struct CalendarKeys {
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char *what;
    // Pressed in order, each on the widget that has the focus by then.
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    bool end;   // the End calendar, else the Start calendar
};

class CalendarKeysTest : public ParamDialogsTest, public ::testing::WithParamInterface<CalendarKeys> {};

TEST_P(CalendarKeysTest, TheKeysReachTheCalendarFromSelect)
{
    const CalendarKeys &c = GetParam();
    auto *f = Forms::Get<frmSelectDateRange>();
    f->DateStart = QDate(2024, 3, 1);
    f->DateEnd = QDate(2024, 3, 31);
    ShowModal<frmSelectDateRange>(f, [&](frmSelectDateRange *d) {
        // Qt reports a focus widget only for the active window, so the keys have to wait for the
        // activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(QApplication::focusWidget(), d->cmdSave);
        // The focus widget is asked for again at each key, since the key before it may have moved
        // the focus.
        for (const auto &k : c.keys) test::PressKey(QApplication::focusWidget(), k.first, k.second);
        // A pressed button would have closed the dialog, leaving no calendar focus to test, so the
        // run stops here with its own message.
        if (!d->isVisible()) {
            ADD_FAILURE() << "a key pressed a button";
            return;
        }
        QCalendarWidget *chosen = c.end ? d->MonthEnd : d->MonthStart;
        // The focus sits on a widget inside the calendar, not on the calendar itself.
        EXPECT_TRUE(chosen->isAncestorOf(QApplication::focusWidget()));
        test::PressKey(QApplication::focusWidget(), Qt::Key_PageUp);
        // Both labels are checked to show that just one calendar moved: the start goes from 3/1 to
        // 2/1, or the end from 3/31 to 2/29.
        EXPECT_EQ(d->lblDateStart->Caption(), c.end ? "3/1/2024" : "2/1/2024");
        EXPECT_EQ(d->lblDateEnd->Caption(), c.end ? "2/29/2024" : "3/31/2024");
        test::Click(d->cmdCancel);
    });
}

// Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
const std::pair<Qt::Key, Qt::KeyboardModifiers> kTab{Qt::Key_Tab, Qt::NoModifier},
    kBackTab{Qt::Key_Backtab, Qt::ShiftModifier}, kAltE{Qt::Key_E, Qt::AltModifier};

// The cases fix a ring of five stops: Select, Exit, Start calendar, End calendar, All Dates. From
// Select the End calendar is therefore three steps forward or two back. A control added to the tab
// order changes these counts.
INSTANTIATE_TEST_SUITE_P(DateRange, CalendarKeysTest,
                         ::testing::Values(CalendarKeys{"TabPastExitToTheStart", {kTab, kTab}, false},
                                           CalendarKeys{"TabOnToTheEnd", {kTab, kTab, kTab}, true},
                                           CalendarKeys{"ShiftTabBackFromAllDates", {kBackTab, kBackTab}, true},
                                           CalendarKeys{"TheEndCaptionsAccessKey", {kAltE}, true},
                                           CalendarKeys{"ShiftTabFromTheEndCalendar", {kAltE, kBackTab}, false}),
                         [](const ::testing::TestParamInfo<CalendarKeys> &i) { return std::string(i.param.what); });

TEST_F(ParamDialogsTest, AllDatesReturnsTheWholeRangeAtOnce)
{
    auto *f = Forms::Get<frmSelectDateRangeAndQty>();
    f->DateStart = QDate(2024, 3, 1);
    f->DateEnd = QDate(2024, 3, 31);
    // The dialog is given 2 but opens on the first option all the same, so the starting mode has
    // no effect on what is shown.
    f->qtyMode = 2;
    ShowModal<frmSelectDateRangeAndQty>(f, [](frmSelectDateRangeAndQty *d) {
        EXPECT_TRUE(d->Option1->Value());   // always opens on all quantities
        d->Option2->SetValue(true);
        // All Dates closes the dialog without a Select. It overrides the given range and also the
        // option just chosen, so the mode comes back as 1 rather than 2.
        test::Click(d->cmdAllDates);
    });
    EXPECT_FALSE(f->Cancel);
    EXPECT_EQ(f->DateStart, QDate(1900, 1, 1));
    EXPECT_EQ(f->DateEnd, QDate(2200, 1, 1));
    EXPECT_EQ(f->qtyMode, 1);
}

TEST_F(ParamDialogsTest, ExitAndEscapeLeaveTheValuesAndSetCancel)
{
    for (bool escape : {false, true}) {
        auto *f = Forms::Get<frmSelectMonthYear>();
        // The form object keeps its properties between showings, so a Cancel left true by the
        // first pass would let the second succeed without Escape doing anything.
        f->Cancel = false;
        f->DateStart = QDate(2024, 3, 1);
        ShowModal<frmSelectMonthYear>(f, [escape](frmSelectMonthYear *d) {
            // A changed calendar makes the check meaningful: May 9 must not reach DateStart.
            d->MonthStart->setSelectedDate(QDate(2024, 5, 9));
            if (escape) test::PressKey(d->cmdSave, Qt::Key_Escape);
            else test::Click(d->cmdCancel);
        });
        EXPECT_TRUE(f->Cancel);
        EXPECT_EQ(f->DateStart, QDate(2024, 3, 1));
        f->Unload();
    }
}

TEST_F(ParamDialogsTest, TheCloseBoxActsAsExit)
{
    auto *f = Forms::Get<frmSelectIncluded>();
    f->IncludedFlag = 1;
    // close() is what the window's close box triggers; no button is involved.
    ShowModal<frmSelectIncluded>(f, [](frmSelectIncluded *d) { d->close(); });
    EXPECT_TRUE(f->Cancel);
    EXPECT_EQ(f->IncludedFlag, 1);
}

struct FlagCase {
    const char *name;
    // Sets the starting flag and hands the dialog back as its base type, so one test body serves
    // all four dialogs.
    std::function<OptionDialog *()> open;
    int start;
    const char *shown;   // the caption selected at activation
    int pick;            // -1: Select without a change; else the option to click
    // The code expected in the dialog's own flag, which need not equal the index of the option.
    int result;
};
// GoogleTest finds this overload by the parameter's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const FlagCase &c, std::ostream *os) { *os << c.name; }

class OptionDialogs : public ParamDialogsTest, public ::testing::WithParamInterface<FlagCase> {};

// The four dialogs keep their result in fields of different names and types, so the type decides
// which one is read. The last line takes whatever is left for frmSelectBillable; another dialog
// needs its own line above it.
int FlagOf(OptionDialog *f)
{
    if (auto *s = dynamic_cast<frmSelectStatus *>(f)) return s->StatusFlag;
    if (auto *s = dynamic_cast<frmSelectIncluded *>(f)) return s->IncludedFlag;
    if (auto *s = dynamic_cast<frmSelectQty *>(f)) return s->StatusFlag;
    return dynamic_cast<frmSelectBillable *>(f)->billableFlag;
}

TEST_P(OptionDialogs, StartingValueShownAndTheChoiceCoded)
{
    const FlagCase &c = GetParam();
    OptionDialog *f = c.open();
    // The handler may capture by reference, as it runs inside the Show below while the locals are
    // still alive.
    modals.Expect(f->Name(), [&](Form *w) {
        QString checked;
        for (auto *o : w->findChildren<OptionButton *>())
            if (o->Value()) checked = o->Caption();
        EXPECT_EQ(checked, c.shown);
        OptionButton *focus = nullptr;
        for (auto *o : w->findChildren<OptionButton *>())
            if (o->Value()) focus = o;
        // findChildren lists the options in the order they were created, which is what pick
        // counts. The picked option also becomes the one that gets Enter.
        if (c.pick >= 0) (focus = w->findChildren<OptionButton *>()[c.pick])->SetValue(true);
        // Enter on the option (not on a button) selects.
        focus->setFocus();
        test::PressKey(focus, Qt::Key_Return);
    });
    f->Show(vbModal);
    EXPECT_FALSE(f->Cancel);
    EXPECT_EQ(FlagOf(f), c.result);
}

OptionDialog *Status(int v) { auto *f = Forms::Get<frmSelectStatus>(); f->StatusFlag = uint8_t(v); return f; }
OptionDialog *Included(int v) { auto *f = Forms::Get<frmSelectIncluded>(); f->IncludedFlag = uint8_t(v); return f; }
OptionDialog *Qty(int v) { auto *f = Forms::Get<frmSelectQty>(); f->StatusFlag = uint8_t(v); return f; }
// The flag is signed here because -1 is one of its codes.
OptionDialog *Billable(int v) { auto *f = Forms::Get<frmSelectBillable>(); f->billableFlag = int16_t(v); return f; }

// For status, included and quantity the code equals the option's index: 0 both or all, then 1 and
// 2. Status 5 is out of range and falls back to 0. Billable differs: it opens on Billable Only
// whatever it is given, and its options 0, 1 and 2 return 1, -1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, OptionDialogs,
    ::testing::Values(FlagCase{"StatusOutOfRange", [] { return Status(5); }, 5, "Both Active and Inactive", -1, 0},
                      FlagCase{"StatusActive", [] { return Status(1); }, 1, "Active Only", -1, 1},
                      FlagCase{"StatusInactive", [] { return Status(1); }, 1, "Active Only", 2, 2},
                      FlagCase{"IncludedBoth", [] { return Included(0); }, 0, "Both Included and Not-Included", 1, 1},
                      FlagCase{"IncludedNot", [] { return Included(2); }, 2, "Not-Included Only", -1, 2},
                      FlagCase{"QtyPositive", [] { return Qty(1); }, 1, "Positive Qty's Only", 2, 2},
                      FlagCase{"QtyAll", [] { return Qty(1); }, 1, "Positive Qty's Only", 0, 0},
                      FlagCase{"BillableOnlyEveryTime", [] { return Billable(1); }, 1, "Billable Only", -1, -1},
                      FlagCase{"BillableBoth", [] { return Billable(0); }, 0, "Billable Only", 0, 1},
                      FlagCase{"NonBillable", [] { return Billable(-1); }, -1, "Billable Only", 2, 0}),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(ParamDialogsTest, BillableStaysLoadedAndOpensOnBillableOnlyAgain)
{
    auto *f = Forms::Get<frmSelectBillable>();
    ShowModal<frmSelectBillable>(f, [](frmSelectBillable *d) {
        d->optNonBillable->SetValue(true);
        test::Click(d->cmdSave);
    });
    EXPECT_EQ(f->billableFlag, 0);
    // The form isn't unloaded in between, so this second showing proves that the option is reset
    // when the dialog opens, not just when it loads.
    ShowModal<frmSelectBillable>(f, [](frmSelectBillable *d) {
        EXPECT_TRUE(d->OptBillable->Value());
        test::Click(d->cmdCancel);
    });
    EXPECT_TRUE(f->Cancel);
    // Opening has already put the flag back to -1, so after Exit it no longer holds the 0 chosen
    // before. A caller has to look at Cancel first.
    EXPECT_EQ(f->billableFlag, -1);
}

} // namespace
