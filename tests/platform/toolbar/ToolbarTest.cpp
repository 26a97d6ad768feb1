// Tools and panes by key, clicks reporting the key, and the clock panes in their formats.
#include "platform/system/Clock.h"
#include "platform/toolbar/KeyboardState.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/toolbar/StatusBar.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::toolbar;

// The list "clicked" gathers what the bar reports. Tools are looked up in other spellings than
// they were added in, yet the report must carry the key as added: "exit" is asked for and "EXIT"
// arrives.
TEST(SmartBarTest, ToolsByKeyIgnoreCaseAndClicksReportTheKey)
{
    SmartBar bar;
    QStringList clicked;
    bar.ToolClick = [&](const QString &key) { clicked << key; };
    bar.AddTool("EXIT", "Exit");
    bar.AddSeparator();
    bar.AddTool("REPAIRORDERS", "RO", "Repair Orders");
    Tool *tech = bar.AddText("TECHID");
    ASSERT_NE(bar.Tools("RepairOrders"), nullptr);
    EXPECT_EQ(bar.Tools("repairorders")->ToolTipText(), "Repair Orders");
    EXPECT_EQ(bar.Tools("nothing"), nullptr);
    tech->SetCaption("T1 - Pat");
    EXPECT_EQ(bar.Tools("techid")->Caption(), "T1 - Pat");

    bar.Tools("exit")->Action()->trigger();
    bar.ClickTool("techid");
    bar.Tools("REPAIRORDERS")->SetEnabled(false);
    // A disabled tool reports nothing even when clicked by code, so its key is missing from the
    // list below.
    bar.ClickTool("REPAIRORDERS");
    EXPECT_EQ(clicked, (QStringList{"EXIT", "TECHID"}));
}

TEST(StatusBarTest, PanesByKeyWithTextColourAndClick)
{
    StatusBar bar;
    QStringList clicked;
    bar.PanelClick = [&](const QString &key) { clicked << key; };
    bar.AddPane("PERCENT", "Ready", 0, true);
    bar.AddPane("", "", 0, false, Pane::SpacerPane);
    Pane *err = bar.AddPane("ERRORCOUNT", "");
    err->SetToolTipText("Number of errors generated");
    bar.Panes("errorcount")->SetText("3");
    bar.Panes("ErrorCount")->SetBackColor(QColor(255, 0, 0));
    EXPECT_EQ(err->Text(), "3");
    EXPECT_EQ(err->BackColor(), QColor(255, 0, 0));
    // The spacer was added with an empty key, yet an empty key finds no pane.
    EXPECT_EQ(bar.Panes(""), nullptr);

    QTest::mouseClick(err->Widget(), Qt::LeftButton);
    // Positions count from 0, so 1 is the spacer, which can still be clicked and reports its empty
    // key.
    bar.ClickPaneAt(1);
    EXPECT_EQ(clicked, (QStringList{"ERRORCOUNT", ""}));
}

TEST(StatusBarTest, DateAndTimePanesShowTheClockInTheirFormats)
{
    sys::FakeClock clock(QDateTime(QDate(2025, 3, 3), QTime(21, 5, 7)));
    sys::SetClock(&clock);
    StatusBar bar;
    Pane *date = bar.AddPane("DATE", "", 0, false, Pane::DatePane);
    Pane *time = bar.AddPane("TIME", "", 0, false, Pane::TimePane);
    date->SetFormat("ddd m/d/yy");
    // With AM/PM in the format H counts to twelve and Nn gives the minutes in two digits: 21:05:07
    // shows as 9:05 PM.
    time->SetFormat("H:Nn AM/PM");
    EXPECT_EQ(date->Text(), "Mon 3/3/25");
    EXPECT_EQ(time->Text(), "9:05 PM");
    // Three minutes in milliseconds: 21:05:07 becomes 21:08:07. The pane is looked at after
    // RefreshClock, which reads the clock again.
    clock.Advance(3 * 60 * 1000);
    bar.RefreshClock();
    EXPECT_EQ(time->Text(), "9:08 PM");
    // The fake clock lives on this test's stack, so it is taken out before it goes.
    sys::SetClock(nullptr);
}

// The keyboard panes show their caption only while their key is on, read again as keys go by and
// as a window is activated; Insert switches with each press the program receives.
TEST(StatusBarTest, KeyboardPanesFollowTheLockKeys)
{
    LockKeys keyboard;
    // The reader holds a reference to "keyboard", so a change to the struct is what the next
    // reading gives. It must be taken out again before the struct goes out of scope, as the last
    // line does.
    SetLockKeyReader([&] { return keyboard; });
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *bar = new StatusBar(&window);
    Pane *caps = bar->AddPane("", " CAPS ", 0, false, Pane::CapsLockPane);
    Pane *num = bar->AddPane("NUM_LOCK", " Num ", 0, false, Pane::NumLockPane);
    Pane *ins = bar->AddPane("NUM_INS", " Ins ", 0, false, Pane::InsertPane);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(caps->Text(), "");
    EXPECT_EQ(num->Text(), "");
    EXPECT_EQ(ins->Text(), "");
    const int offWidth = caps->Widget()->minimumWidth();
    EXPECT_GT(offWidth, 0) << "the pane keeps its room while its key is off";

    // Insert has no field for a key state, since the pane counts presses. The last step also turns
    // Num Lock off while Insert is pressed: any key that goes by must bring all the lock panes up
    // to date.
    struct Step { const char *what; int key; bool capsLock, numLock; const char *caps, *num, *ins; };
    const Step steps[] = {
        {"Caps Lock pressed", Qt::Key_CapsLock, true, false, " CAPS ", "", ""},
        {"a letter typed", Qt::Key_A, true, false, " CAPS ", "", ""},
        {"Num Lock pressed", Qt::Key_NumLock, true, true, " CAPS ", " Num ", ""},
        {"Caps Lock released", Qt::Key_CapsLock, false, true, "", " Num ", ""},
        {"Insert pressed", Qt::Key_Insert, false, true, "", " Num ", " Ins "},
        {"Insert pressed again", Qt::Key_Insert, false, false, "", "", ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        keyboard.CapsLock = s.capsLock;
        keyboard.NumLock = s.numLock;
        // The state is set before the key is sent, because the panes read it as the key goes by. A
        // click is a press and a release, and Insert may switch only once for the pair.
        QTest::keyClick(edit, static_cast<Qt::Key>(s.key));
        EXPECT_EQ(caps->Text(), s.caps);
        EXPECT_EQ(num->Text(), s.num);
        EXPECT_EQ(ins->Text(), s.ins);
    }
    EXPECT_EQ(caps->Widget()->minimumWidth(), offWidth);

    keyboard.CapsLock = true;     // switched on while another program had the keyboard
    // No key is sent here, so only the activation can make the pane read the state again.
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(qApp, &activate);
    EXPECT_EQ(caps->Text(), " CAPS ");
    SetLockKeyReader(nullptr);
}
