// A top-level window's size set in code is its outer size (the window manager's frame included)
// whether the frame is there yet or not: set before the first show, while hidden, or right after a
// show when the manager is still framing the window again. Were it the inside's size at one moment
// and the outer size at another, the window would grow or shrink by its title bar once framed and
// stand off the centre it was placed at (the status window did, now and then).
//
// Only a window manager frames windows, so the checks run in a child of this program on a display
// of its own with openbox (XSession); the parent starts it and reads its verdict.
#include "platform/forms/Form.h"
#include "platform/forms/Placement.h"
#include "platform/forms/Twips.h"
#include "support/XSession.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

const char *const kChildVariable = "TB_FRAMED_SIZE_CHILD";

class frmSized : public Form {
public:
    frmSized() : Form("frmSized") {}

protected:
    void CreateControls() override
    {
        SetCaption("Sized");
        SetClientSize(6000, 3000);
    }
};

// Events for `ms`, so the window manager's work reaches the window.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// The window's frame once the manager has framed it and it has kept still for a moment.
QRect SettledFrame(const QWidget *w)
{
    QRect last;
    int still = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && still < 20) {
        QApplication::processEvents();
        const QRect now = FrameOnScreen(w);
        still = now == last && now != w->geometry() ? still + 1 : 0;
        last = now;
        QThread::msleep(10);
    }
    return last;
}

void ExpectOuterAndCentred(const Form &f, int heightTwips, const char *when)
{
    SCOPED_TRACE(when);
    const QRect frame = SettledFrame(&f);
    ASSERT_NE(frame, f.geometry()) << "the window manager never framed the window";
    EXPECT_EQ(frame.height(), ToPixels(heightTwips)) << "inside " << f.height() << " px";
    EXPECT_EQ(f.Height(), heightTwips);
    const QRect area = WorkAreaOnScreen();
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1) << "frame top " << frame.top();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1) << "frame left " << frame.left();
}

} // namespace

// In the child only: the sizes, shown after each way of setting them.
TEST(FramedSizeChild, SizeSetInCodeIsTheOuterSize)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "runs in the child of FramedSize";
    frmSized f;
    f.Load();
    f.SetHeight(2400);   // before the first show: the frame is not known yet
    f.Show();
    ExpectOuterAndCentred(f, 2400, "set before the first show");
    for (int round = 0; round < 5; ++round) {
        const int height = round % 2 ? 2400 : 3600;
        f.Hide();
        Settle(50);
        f.SetHeight(height);   // while hidden
        f.Show();
        f.SetHeight(height);   // and again at once, as the window is framed anew
        ExpectOuterAndCentred(f, height, round % 2 ? "shown again, smaller" : "shown again, taller");
    }
    // A size the user gives the window (its frame dragged, which the manager tells as a resize)
    // is kept when the window is shown again; only the size the code set is set again.
    const QSize dragged = f.size() + QSize(40, 60);
    f.resize(dragged);
    Settle(200);
    ASSERT_EQ(f.size(), dragged);
    f.Hide();
    Settle(50);
    f.Show();
    SettledFrame(&f);
    EXPECT_EQ(f.size(), dragged) << "the user's size went back to the one set in code";
}

TEST(FramedSize, SizeSetInCodeIsTheOuterSizeUnderAWindowManager)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP();
    test::XSession x(1024, 768);
    if (!x.Ok()) TB_X_SKIP_OR_FAIL(x);
    QProcessEnvironment env = x.Environment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FramedSizeChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}
