// Tools and panes by key, clicks reporting the key, and the clock panes in their formats.
#include "platform/system/Clock.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/toolbar/StatusBar.h"
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::toolbar;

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
    EXPECT_EQ(bar.Panes(""), nullptr);

    QTest::mouseClick(err->Widget(), Qt::LeftButton);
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
    time->SetFormat("H:Nn AM/PM");
    EXPECT_EQ(date->Text(), "Mon 3/3/25");
    EXPECT_EQ(time->Text(), "9:05 PM");
    clock.Advance(3 * 60 * 1000);
    bar.RefreshClock();
    EXPECT_EQ(time->Text(), "9:08 PM");
    sys::SetClock(nullptr);
}
