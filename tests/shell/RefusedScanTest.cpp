// A quantity code scanned right after a product code a window refused was meant for that code: in
// every scan window it is refused with the bad-scan alert and the line that was current before,
// another product, keeps its quantity. The refusal lasts until a line is made (a code the window
// takes, a product chosen in a picker) or the lines are cleared; a picker left without a choice
// makes no line and so refuses like an unknown code.
#include "ScanWindowCases.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

class RefusedScan : public RefusedScanTest, public ::testing::WithParamInterface<size_t> {};

// What the quantity code scanned after it does.
enum class Then { Refused, SetsP2, SetsP3, WindowsOwn };

struct BeforeCase {
    const char *what;
    std::function<void(ScanWindowWalk &)> before;
    Then then;
    bool sharedOnly = false;   // only where a code of several products opens a picker
};

}  // namespace

TEST_P(RefusedScan, AQuantityCodeIsTheRefusedCodesUntilALineIsMadeOrTheLinesCleared)
{
    std::optional<ScanWindowWalk> opened = OpenScanWindow(*this, GetParam());
    ASSERT_TRUE(opened);
    ScanWindowWalk &w = *opened;
    const WindowCase &c = w.c;

    const BeforeCase cases[] = {
        {"a refused code", [](ScanWindowWalk &k) { k.Refuse(); }, Then::Refused},
        {"a refused code, the product search left",
         [](ScanWindowWalk &k) {
             k.Refuse();
             k.Search(nullptr);
         },
         Then::Refused},
        {"a code of two products, its picker cancelled", [](ScanWindowWalk &k) { k.ScanShared(nullptr); }, Then::Refused, true},
        {"a refused code, then P2 chosen in the product search",
         [](ScanWindowWalk &k) {
             k.Refuse();
             k.Search("P2");
         },
         Then::SetsP2},
        {"a code of two products, P3 chosen in its picker", [](ScanWindowWalk &k) { k.ScanShared("P3"); }, Then::SetsP3, true},
        {"a refused code, then P2 scanned",
         [](ScanWindowWalk &k) {
             k.Refuse();
             k.ScanCode("222");
         },
         Then::SetsP2},
        {"a refused code, then the lines cleared",
         [](ScanWindowWalk &k) {
             k.Refuse();
             k.c.clear(k.window);
             ProcessEvents();
         },
         Then::WindowsOwn},
    };
    for (const BeforeCase &b : cases) {
        if (b.sharedOnly && !c.picksAmongShared) continue;
        SCOPED_TRACE(b.what);
        w.ScanCode("111");
        ASSERT_GE(w.QtyOf("P1"), 1) << "P1's line is current";
        b.before(w);
        const QStringList before = Cells(w.g);
        const double p1 = w.QtyOf("P1");
        const int alertsBefore = alerts;
        switch (b.then) {
        case Then::Refused:
            for (const char *quantity : {"/C0", "/C+2"}) {
                SCOPED_TRACE(quantity);
                w.ScanCode(quantity);
                EXPECT_EQ(Cells(w.g), before) << "the line before keeps its quantity";
            }
            EXPECT_EQ(alerts - alertsBefore, 2);
            break;
        case Then::SetsP2:
        case Then::SetsP3:
            w.ScanCode("/C4");
            EXPECT_EQ(w.QtyOf(b.then == Then::SetsP2 ? "P2" : "P3"), 4) << "the line just made takes the quantity";
            EXPECT_EQ(w.QtyOf("P1"), p1);
            EXPECT_EQ(alerts, alertsBefore);
            break;
        case Then::WindowsOwn:
            // No line left to change: the window says so itself.
            prompts.ExpectMsgBox("Select Row", "Please first select the product you want to change quantity on.");
            w.ScanCode("/C4");
            prompts.Verify();
            EXPECT_EQ(alerts, alertsBefore);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScanWindows, RefusedScan, ::testing::Range(size_t(0), Windows().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(Windows()[i.param].what); });

} // namespace tb::test
