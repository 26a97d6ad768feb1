// A code that reaches a scan box while one of its codes is being handled (a key the window system
// did not stamp, the box losing the focus to a box the scan raised) waits in the box's one queue:
// it is handled whole, after the code before it and in its order, never inside it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/system/Sound.h"
#include "winbase/ScanBox.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tb;

namespace {

TEST(ScanBoxTest, CodesArrivingDuringAScanWaitTheirTurn)
{
    QWidget window;
    auto *box = new forms::TextBox(&window);
    auto *other = new forms::TextBox(&window);
    QStringList steps;
    std::function<bool(const QString &)> process = [&](const QString &code) {
        steps << code + QStringLiteral(" begins");
        if (code == QLatin1String("A")) {
            // Two codes complete on this box while A is handled, and one on another box.
            HandleScanCode(box, nullptr, QStringLiteral("B"), process);
            HandleScanCode(box, nullptr, QStringLiteral("  "), process);
            HandleScanCode(box, nullptr, QStringLiteral("C"), process);
            HandleScanCode(other, nullptr, QStringLiteral("X"), process);
        }
        steps << code + QStringLiteral(" ends");
        return true;
    };
    HandleScanCode(box, nullptr, QStringLiteral("A"), process);
    EXPECT_EQ(steps, (QStringList{"A begins", "X begins", "X ends", "A ends", "B begins", "B ends", "C begins",
                                  "C ends"}));

    steps.clear();
    HandleScanCode(box, nullptr, QStringLiteral("D"), process);
    EXPECT_EQ(steps, (QStringList{"D begins", "D ends"})) << "the queue ends with its scan";
}

// The window closes while codes still wait behind the one being handled (its Exit scanned, a
// scanner typing on): they are not booked anywhere, and the user hears the bad-scan alert for them.
TEST(ScanBoxTest, CodesLeftWhenTheBoxGoesAreRefusedAloud)
{
    class frmActive : public forms::Form {
    public:
        frmActive() : Form(QStringLiteral("frmActive")) {}
    };
    forms::Forms::SetActive(forms::Forms::Get<frmActive>());
    int alerts = 0;
    sys::SetPlayObserver([&](const QString &path) {
        if (path.endsWith(QLatin1String("BadScan.WAV"), Qt::CaseInsensitive)) ++alerts;
    });
    struct Case {
        const char *what;
        QStringList behind;
        int alerts;
    } cases[] = {
        {"codes waiting", {"B", "C"}, 1},
        {"none waiting", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        alerts = 0;
        auto *window = new QWidget;
        auto *box = new forms::TextBox(window);
        QStringList handled;
        std::function<bool(const QString &)> process = [&](const QString &code) {
            handled << code;
            for (const QString &next : c.behind) HandleScanCode(box, nullptr, next, process);
            delete window;   // the scan closed the window
            return true;
        };
        HandleScanCode(box, nullptr, QStringLiteral("/BEX"), process);
        EXPECT_EQ(handled, QStringList{"/BEX"});
        EXPECT_EQ(alerts, c.alerts);
    }
    sys::SetPlayObserver({});
    forms::Forms::Reset();
}

} // namespace
