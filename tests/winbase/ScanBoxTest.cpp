// A code that reaches a scan box while one of its codes is being handled (a key the window system
// did not stamp, the box losing the focus to a box the scan raised) waits in the box's one queue:
// it is handled whole, after the code before it and in its order, never inside it.
#include "platform/forms/Controls.h"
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

} // namespace
