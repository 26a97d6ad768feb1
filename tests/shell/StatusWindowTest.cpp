// The status window as the long operations drive it through zModStatus.
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/system/Clock.h"
#include "shell/frmMain.h"
#include "winbase/frmStatus.h"
#include "support/FormTestHelpers.h"
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

class StatusWindowTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        status = Forms::Get<frmStatus>();
        SetStatusSink(status);
        HideStatus();
    }
    void TearDown() override
    {
        SetStatusSink(nullptr);
        sys::SetClock(nullptr);
        test::FormsTest::TearDown();
    }
    QString Pane() { return Forms::Get<frmMain>()->StatusBar->Panes("PERCENT")->Text(); }
    sys::FakeClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))};
    frmStatus *status = nullptr;
};

TEST_F(StatusWindowTest, ShowStatusDefaultsAndDashLeavesLabels)
{
    ShowStatus("", "", "");
    EXPECT_EQ(status->lblStatus->Caption(), "Working... Please Wait.");
    EXPECT_EQ(status->lblStatus2->Caption(), DefaultStatusHint());
    EXPECT_EQ(Pane(), "Working, please wait...");
    EXPECT_TRUE(status->Shown());
    EXPECT_EQ(ScreenMousePointer(), vbHourglass);

    ShowStatus("Backing up", "Hint", "Backup");
    ShowStatus("-", "-", "Still");
    EXPECT_EQ(status->lblStatus->Caption(), "Backing up");
    EXPECT_EQ(status->lblStatus2->Caption(), "Hint");
    EXPECT_EQ(Pane(), "Still");

    HideStatus();
    EXPECT_FALSE(status->Shown());
    EXPECT_EQ(Pane(), "Ready");
    EXPECT_EQ(ScreenMousePointer(), vbDefault);
}

TEST_F(StatusWindowTest, ProgressRangeRule)
{
    struct Case { double min, max; bool shown; float barMin; };
    const Case cases[] = {{0, 0, false, 0}, {5, 5, false, 0}, {-1, 10, false, 0}, {10, 5, false, 0},
                          {0, 1, true, 0}, {3, 10, true, 3}};
    for (const Case &c : cases) {
        ResetStatusProgress();
        SetStatusProgressRange(c.min, c.max);
        EXPECT_EQ(status->Bar->Visible(), c.shown) << c.min << ".." << c.max;
        EXPECT_EQ(status->Bar->Min(), c.barMin) << c.min << ".." << c.max;
        EXPECT_EQ(status->Bar->Value(), c.barMin);
        EXPECT_EQ(status->Bar->Max(), c.shown ? float(c.max) : 100.f);
    }
    clock.Advance(kStatusFrameMs);   // the bar moves at most once a screen refresh
    SetStatusProgress(7);
    EXPECT_EQ(status->Bar->Value(), 7.f);
    SetStatusProgress(11);   // outside 3..10: not applied, nothing raised
    EXPECT_EQ(status->Bar->Value(), 7.f);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

TEST_F(StatusWindowTest, ALongJobPaintsTheBarAtMostOnceARefresh)
{
    // The monthly snapshot of 95 000 products, about 3 s of work, reporting every product.
    ShowStatus("Saving", "", "");
    PaintCounter paints(status->Bar);
    const int items = 95000, itemsPerMs = 32;
    SetStatusProgressRange(0, items);
    for (int i = 1; i <= items; ++i) {
        if (i % itemsPerMs == 0) clock.Advance(1);
        SetStatusProgress(i);
    }
    // Each shown value may be painted twice (once by the bar itself on its new value).
    const int frames = items / itemsPerMs / kStatusFrameMs + 2;
    EXPECT_LE(paints.count, 2 * frames);
    EXPECT_GE(paints.count, frames / 2);
    EXPECT_EQ(status->Bar->Value(), float(items));
    HideStatus();
}

TEST_F(StatusWindowTest, FirstStatusLogGrowsTheWindowAndLinesAreStamped)
{
    EXPECT_EQ(status->Height(), 3015);
    EXPECT_FALSE(status->txtStatus->Visible());
    zModStatus::StatusLog("Step one");
    EXPECT_EQ(status->Height(), 5315);
    EXPECT_TRUE(status->txtStatus->Visible());
    zModStatus::StatusLog("");
    zModStatus::StatusLog("Step two");
    EXPECT_EQ(status->Height(), 5315);
    EXPECT_EQ(status->txtStatus->Text(),
              "Mon 3/3/25 9:05:07 AM - Step one\r\n\r\nMon 3/3/25 9:05:07 AM - Step two\r\n");
    HideStatus();
    EXPECT_EQ(status->Height(), 3015);
    EXPECT_EQ(status->txtStatus->Text(), "");
}

// Shown again after a hide, the window may be given back its collapsed height by the window
// manager after the first line has expanded it: the work's repaints, whichever route they take,
// give it the expanded height again, so its status log stands whole in it through the work.
TEST_F(StatusWindowTest, HeightLostAfterTheFirstLineComesBackWhileTheWorkRuns)
{
    struct Case {
        const char *name;
        bool stoppable;
        std::function<void(int)> step;
    };
    const Case cases[] = {
        {"one engine statement", false, [](int) { KeepStatusPainted(); }},
        {"counted items", false, [](int i) { SetStatusProgress(i); }},
        {"stoppable work", true, [](int i) { SetStatusProgress(i); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HideStatus();
        ShowStatus("Backing up database.");
        std::optional<StatusCancellable> stoppable;
        if (c.stoppable) stoppable.emplace();
        SetStatusProgressRange(0, 50);
        zModStatus::StatusLog("Starting Database Backup");
        ASSERT_EQ(status->Height(), 5315);
        // What the window manager does as it maps the window again (offscreen: no frame).
        status->resize(status->width(), ToPixels(3015));
        for (int i = 1; i <= 5; ++i) {
            clock.Advance(kStatusKeepPaintedMs);
            c.step(i * 10);
        }
        EXPECT_EQ(status->Height(), 5315);
        for (Control *shown : std::initializer_list<Control *>{status->txtStatus, status->Bar}) {
            const QWidget *w = shown->Widget();
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_TRUE(status->rect().contains(QRect(w->mapTo(status, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        }
    }
    HideStatus();
}

TEST_F(StatusWindowTest, StatusLogOver32000CharactersIsClearedFirst)
{
    for (int size : {32000, 32001}) {
        HideStatus();
        status->SetLogText(QString(size, 'x'));
        zModStatus::StatusLog("next");
        const QString text = status->txtStatus->Text();
        EXPECT_EQ(text.startsWith("Status log cleared.\r\n\r\n"), size > 32000) << size;
        EXPECT_TRUE(text.endsWith(" - next\r\n"));
    }
}

TEST_F(StatusWindowTest, CloseBoxHidesAndKeepsState)
{
    ShowStatus("Working", "", "");
    zModStatus::StatusLog("kept");
    status->close();
    EXPECT_TRUE(status->IsLoaded());
    EXPECT_FALSE(status->Shown());
    ShowStatus("-", "-", "");
    EXPECT_TRUE(status->Shown());
    EXPECT_EQ(status->lblStatus->Caption(), "Working");
    EXPECT_TRUE(status->txtStatus->Text().contains("kept"));
}

} // namespace

namespace {

// Work that can stop shows a Cancel button beside a shorter bar; while the windows repaint for it,
// that button's click and Escape on the window ask the work to stop, and nothing else gets
// through: a click on another window's button, or a key typed there, is dropped. Work that cannot
// stop shows no button, and its repaints keep the input for later as before.
TEST_F(StatusWindowTest, CancelButtonShowsForStoppableWorkAndOnlyItsClickGetsThrough)
{
    const int fullBar = status->Bar->width();
    ShowStatus("Working", "", "");
    EXPECT_FALSE(status->cmdCancel->isVisible());
    QPushButton other("Other");
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    const struct {
        const char *how;
        std::function<void()> stop;
    } cases[] = {
        {"the button", [&] { test::Click(status->cmdCancel); }},
        {"Escape on the window", [&] { test::PressKey(status->cmdCancel, Qt::Key_Escape); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        {
            StatusCancellable work;
            EXPECT_TRUE(status->cmdCancel->isVisible());
            EXPECT_LT(status->Bar->width(), fullBar);
            EXPECT_LE(status->Bar->geometry().right(), status->cmdCancel->geometry().left());
            EXPECT_EQ(status->cmdCancel->Caption(), "Cancel");
            // What the user does while the work repaints, delivered in those repaints.
            QTimer::singleShot(0, [&] {
                test::Click(&other);
                EXPECT_FALSE(StatusCancelRequested());
                c.stop();
            });
            status->KeepPainted();
            EXPECT_TRUE(StatusCancelRequested());
            EXPECT_EQ(otherClicks, 0);
        }
        EXPECT_FALSE(StatusCancelRequested()) << "the request ends with the work";
        EXPECT_FALSE(status->cmdCancel->isVisible());
        EXPECT_EQ(status->Bar->width(), fullBar);
    }
    RequestStatusCancel();
    EXPECT_FALSE(StatusCancelRequested()) << "nothing to stop";
    HideStatus();
}

// The bar's own text stands for its count while it is set, and goes with the progress.
TEST_F(StatusWindowTest, BarTextReplacesTheCountUntilReset)
{
    ShowStatus("Working", "", "");
    SetStatusProgressRange(0, 1000);
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(10, "3 pages built");
    EXPECT_EQ(status->Bar->format().toStdString(), "3 pages built");
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(10, "4 pages built");
    EXPECT_EQ(status->Bar->format().toStdString(), "4 pages built") << "a new text repaints at the same position";
    ResetStatusProgress();
    SetStatusProgressRange(0, 50);
    clock.Advance(kStatusFrameMs);
    SetStatusProgress(5);
    EXPECT_EQ(status->Bar->format().toStdString(), "5 of 50");
    HideStatus();
}

} // namespace
