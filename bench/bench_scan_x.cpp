// Scan to line visible in the repair-order editor on a real X display: the benchmark starts Xvfb
// and openbox (test::XSession), opens a bill of 90 lines (a fresh one after every ten new lines) on
// the generated 100 000-product shop in the editor as a window of its own, and types each code
// through the X test extension as the wedge scanner does. A scan is timed from its Enter to the moment the grid has painted the line
// (and the total label its new total) and the server has handled the painting; the code's
// characters are typed and seen in the scan box before the clock starts. Reports the median, the
// 90th percentile and the largest scan (counters "median_ms", "p90_ms", "max_ms"; the aim is a
// 90th percentile under 16 ms). Without Xvfb or openbox it says so and runs nothing.
//   BM_ScanX/0   a product new to the bill: a new line
//   BM_ScanX/1   a product already on the bill, not the last scan: its line raised
#include "BenchWindows.h"
#include "ShopDbGenerator.h"
#include "BenchProgram.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/editor/frmROEdit.h"
#include "support/XSession.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <map>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace tb;

namespace {

test::XSession *g_x = nullptr;
QTemporaryDir *g_dir = nullptr;
int g_bill = 0;

QString BarcodeOf(int n) { return QStringLiteral("0") + QString::number(700000000 + n); }
int ActiveProduct(int k) { return k * 20 + 7; }

// Counts the paints of the grid's rows and of the total label while a condition holds, so a scan
// ends at the first paint that shows its line.
class PaintWatch : public QObject {
public:
    std::function<bool()> gridShows, totalShows;
    bool gridPainted = false, totalPainted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            if (o == grid && gridShows && gridShows()) gridPainted = true;
            if (o == total && totalShows && totalShows()) totalPainted = true;
        }
        return false;
    }
    QObject *grid = nullptr, *total = nullptr;
};

// With TB_SCAN_BREAKDOWN set, the time of each event the program handles during a scan (the
// outermost dispatch only), by receiver class and event type, and the area each widget painted
// (thousands of pixels), printed for the slowest scans.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (recording && event->type() == QEvent::Paint && receiver->isWidgetType()) {
            // Which widgets paint, and how much of them.
            double area = 0;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region()) area += double(r.width()) * r.height();
            const QString key = QStringLiteral("paint:") + QString::fromLatin1(receiver->metaObject()->className()) +
                                QLatin1Char(':') + receiver->objectName();
            spent[key] += area / 1e3;   // thousands of pixels
        }
        if (!recording || depth_ > 0) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        const double ms = t.nsecsElapsed() / 1e6;
        --depth_;
        const QString key = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char('/') +
                            QString::number(int(event->type()));
        spent[key] += ms;
        return result;
    }
    bool recording = false;
    std::map<QString, double> spent;

private:
    int depth_ = 0;
};

// Runs the event loop until `done` holds or `ms` have passed; false on the time-out.
template <class F> bool RunUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

frmROEdit *OpenBill(int lines)
{
    const QString roid = QStringLiteral("XBENCH%1").arg(++g_bill);
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status) VALUES (?, 0, 0)"), {roid});
    const int first = GetNextCounter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID")).ToLong();
    for (int i = 0; i < lines; ++i)
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, ProductName, Qty, "
                                      "ProductList, Billable, UseLocationID) VALUES (?, 0, ?, ?, 'Line', 1, 2.5, -1, '')"),
                       {first + i, roid, bench::GeneratedProductID(ActiveProduct(i))});
    auto *e = forms::Forms::Get<frmROEdit>();
    e->KeepWindowOpen = false;
    e->ShowItem(roid, 0);
    e->Show();
    e->activateWindow();
    e->raise();
    e->grdData->Select(1, ROEditorBase::colDetailID);
    e->txtBarcode->SetFocus();
    if (!RunUntil([&] { return e->isActiveWindow(); }, 3000))
        if (const auto w = g_x->WaitForWindow(e->windowTitle(), 5000)) g_x->Activate(*w);
    e->txtBarcode->SetFocus();
    RunUntil([&] { return e->isActiveWindow() && QApplication::focusWidget() == e->txtBarcode; }, 5000);
    RunUntil([] { return false; }, 300);   // the first exposure painted
    return e;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_ScanX(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    frmROEdit *e = nullptr;
    PaintWatch watch;
    // A fresh bill of 90 lines, so new lines never make it much longer than that.
    auto open = [&] {
        if (e) {
            watch.grid->removeEventFilter(&watch);
            watch.total->removeEventFilter(&watch);
        }
        // The same window shows the next bill: a window closed and opened again under the
        // window manager may not get the keyboard back.
        e = OpenBill(90);
        watch.grid = e->grdData->viewport();
        watch.total = e->lblTotalList;
        watch.grid->installEventFilter(&watch);
        watch.total->installEventFilter(&watch);
        return e->isActiveWindow() && QApplication::focusWidget() == e->txtBarcode;
    };
    if (!open()) {
        state.SkipWithError("the editor never got the keyboard focus on the X display");
        return;
    }
    std::vector<double> ms;
    std::vector<std::map<QString, double>> breakdowns;
    auto *app = static_cast<TimedApplication *>(QCoreApplication::instance());
    const bool breakdown = qEnvironmentVariableIsSet("TB_SCAN_BREAKDOWN");
    int k = 0;
    for (auto _ : state) {
        if (kind == 0 && k > 0 && k % 10 == 0 && !open()) {
            state.SkipWithError("the editor lost the keyboard focus on the X display");
            break;
        }
        const QString code = kind == 0 ? BarcodeOf(ActiveProduct(200 + k)) : BarcodeOf(ActiveProduct(k % 2 ? 10 : 20));
        ++k;
        const int lines = e->grdData->Rows();
        const QString totalBefore = e->lblTotalList->Caption();
        g_x->Type(code);
        if (!RunUntil([&] { return e->txtBarcode->Text() == code; }, 5000)) {
            state.SkipWithError("the typed code never reached the scan box");
            break;
        }
        watch.gridPainted = watch.totalPainted = false;
        // The total changes last, once the line is in the grid (a new row, or its raised quantity).
        watch.totalShows = [&] { return e->lblTotalList->Caption() != totalBefore; };
        watch.gridShows = [&] { return watch.totalShows() && (kind != 0 || e->grdData->Rows() == lines + 1); };
        app->spent.clear();
        app->recording = breakdown;
        QElapsedTimer t;
        t.start();
        g_x->Key(QStringLiteral("Return"));
        const bool shown = RunUntil([&] { return watch.gridPainted && watch.totalPainted; }, 5000);
        g_x->Flush();
        const double s = t.nsecsElapsed() / 1e9;
        app->recording = false;
        breakdowns.push_back(app->spent);
        if (!shown) {
            state.SkipWithError("the scanned line was never painted");
            break;
        }
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
        // The next code is typed into an idle window, as between two scans at the bench.
        RunUntil([] { return false; }, 30);
    }
    watch.grid->removeEventFilter(&watch);
    watch.total->removeEventFilter(&watch);
    if (!ms.empty()) {
        const double median = Percentile(ms, 0.5), p90 = Percentile(ms, 0.9), largest = Percentile(ms, 1.0);
        state.counters["lines"] = e->grdData->Rows() - 1;
        state.counters["median_ms"] = median;
        state.counters["p90_ms"] = p90;
        state.counters["max_ms"] = largest;
        std::fprintf(stderr, "scan to line on %s (%s, 90-line bill): median %.2f ms, 90th percentile %.2f ms, largest %.2f ms\n",
                     qPrintable(g_x->Display()), kind == 0 ? "new line" : "raise", median, p90, largest);
        for (size_t i = 0; breakdown && i < ms.size(); ++i) {
            if (ms[i] < p90) continue;
            std::fprintf(stderr, "  scan %zu: %.2f ms:", i, ms[i]);
            for (const auto &[key, spent] : breakdowns[i])
                if (spent >= 0.2 || key.startsWith(QLatin1String("paint:")))
                    std::fprintf(stderr, " %s %.2f", qPrintable(key), spent);
            std::fprintf(stderr, "\n");
        }
    }
}

BENCHMARK(BM_ScanX)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    test::XSession x(1280, 1024);
    if (!x.Ok()) {
        std::fprintf(stderr, "bench_scan_x: skipped - %s\n", qPrintable(x.Error()));
        return 0;
    }
    x.Pause(0);   // the wedge types as fast as the keys go; nothing waits between them
    g_x = &x;
    qputenv("DISPLAY", x.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApplication app(argc, argv);
    std::fprintf(stderr, "bench_scan_x: generating a 100 000-product shop...\n");
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("TalBay.mdb"));
    bench::GenerateShopDatabase(path);
    bench::UseProgramFolder(g_dir->path());
    bench::OpenProgramDatabase(path);
    strCurrentTechID = QStringLiteral("T1");
    const int rc = bench::RunWindowBenchmarks(argc, argv);
    delete g_dir;
    return rc;
}
