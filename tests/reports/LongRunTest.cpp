// A long report run: a generated report of 20 000 pages (one row per page) counts its pages built
// and written in the status window, is stopped there by its Cancel button or Escape (leaving no
// file, no work file, no preview and one log line), takes no other input meanwhile, and gives the
// memory of its pages back once the preview has closed and the program is idle.
#include "ReportWindowsFixture.h"

#include "core/ModSettings.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/forms/Controls.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportControls.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "winbase/frmStatus.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tb;
using namespace tb::forms;

namespace {

constexpr int kPages = 20000;

// One row per page: a page header with the title and the page number, and a detail of ten boxes
// bound to the row, as high as the rest of the page.
class arManyPages : public reporting::Layout {
public:
    arManyPages() : Layout(QStringLiteral("arManyPages"))
    {
        namespace r = reporting;
        r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(600);
        ph.Add<r::Label>("lblTitle").SetGeometry(90, 90, 6000, 270);
        Ctl<r::Label>("lblTitle").SetCaption("Generated listing");
        auto &page = ph.Add<r::TextBox>("txtPage");
        page.SetGeometry(8000, 90, 2000, 270);
        page.SetSpecial(r::SpecialField::PageNumber);
        r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
        d.SetHeight(14000);   // one a page, below the page header
        for (int i = 0; i < 10; ++i) {
            auto &box = d.Add<r::TextBox>(QStringLiteral("txtLine%1").arg(i));
            box.SetGeometry(90, 300.0 * i, 9000, 270);
            box.SetDataField(i % 2 ? "Caption" : "Detail");
        }
    }
};

// Each look at the monotonic clock moves it on: the run's time passes with its work, alike on
// every machine, and the status window shows once the run has gone on for a while.
class TickingClock : public sys::FakeClock {
public:
    using FakeClock::FakeClock;
    int64_t MonotonicMs() const override { return ticked_ += 5; }

private:
    mutable int64_t ticked_ = 0;
};

long ResidentBytes()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

class LongRunTest : public test::ReportWindowsFixture {
protected:
    void SetUp() override
    {
        ReportWindowsFixture::SetUp();
        sys::SetClock(&ticking);
        status = Forms::Get<frmStatus>();
        SetStatusSink(status);
        saved = {bytReportHardCopy, bytReportToPDF, bytReportToJPG};
        savedPaths = {strReportPDFPath, strReportJPGPath};
        bytReportHardCopy = 0;
        strReportPDFPath = database.Folder().File("exports/pdf");
        strReportJPGPath = database.Folder().File("exports/jpg");
    }
    void TearDown() override
    {
        SetStatusSink(nullptr);
        bytReportHardCopy = saved[0]; bytReportToPDF = saved[1]; bytReportToJPG = saved[2];
        strReportPDFPath = savedPaths[0]; strReportJPGPath = savedPaths[1];
        ReportWindowsFixture::TearDown();
    }

    static ReportJob Job(int pages)
    {
        ReportJob job;
        job.Name = "PrintGeneratedListing";
        job.Create = MakeLayout<arManyPages>();
        job.Query = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "SELECT i AS Detail, 'Generated line number ' || i AS Caption FROM n";
        job.Parameters = {vb::Variant(int32_t(pages))};
        job.Group = OutputGroup::CountReturnDocument;   // the report folders, no CSV copy
        job.FilePrefix = "Generated_";
        return job;
    }
    QStringList ExportFiles() const
    {
        QStringList files;
        for (const QString &folder : {strReportPDFPath, strReportJPGPath})
            for (const QString &f : QDir(folder).entryList(QDir::Files)) files << f;
        return files;
    }

    TickingClock ticking{QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5))};
    frmStatus *status = nullptr;
    std::array<uint8_t, 3> saved{};
    std::array<QString, 2> savedPaths;
};

// While the run works, what the status window shows is read at every repaint it lets happen; once
// its count has moved on the given stage, a click on another window is tried (it must do nothing)
// and then the user stops the run.
struct Watcher {
    frmStatus *status = nullptr;
    QString stage;          // "built" or "written"
    QString message;        // a part of the status message the stop waits for (empty: any)
    bool byEscape = false;
    QPushButton *elsewhere = nullptr;
    QStringList counts;     // the bar's texts of the stage, as they changed
    bool stopped = false;
    QString shot;           // where to save a picture of the window as it was stopped (empty: none)

    void Look()
    {
        if (stopped || !status->Shown() || !status->cmdCancel->isVisible()) return;
        const QString text = status->Bar->format();
        if (!text.contains(stage) || !status->lblStatus->Caption().contains(message)) return;
        if (counts.isEmpty() || counts.back() != text) counts << text;
        if (counts.size() < 3) return;
        if (!shot.isEmpty()) {
            status->grab().save(shot);
            // On a real display, the screen as the user sees it too.
            if (QGuiApplication::platformName() != "offscreen")
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString(shot).replace(".png", "-screen.png"));
        }
        stopped = true;
        test::Click(elsewhere);
        if (byEscape) {
            test::PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : status->cmdCancel, Qt::Key_Escape);
        } else {
            test::Click(status->cmdCancel);
        }
    }
};

// The number in front of a count text: "1200 pages built", "300 of 20000 pages written".
int Leading(const QString &text) { return text.section(' ', 0, 0).toInt(); }

TEST_F(LongRunTest, CancelStopsTheRunLeavingNoFileAndNoPreview)
{
    struct Case {
        const char *name;
        int pages;
        bool preview, pdf, jpeg, byEscape;
        const char *stage, *message;
    };
    const Case cases[] = {
        {"building the preview's pages, by the button", kPages, true, false, false, false, "built", ""},
        {"building the pages to print, by Escape", kPages, false, true, false, true, "built", ""},
        {"writing the PDF file", kPages, false, true, true, false, "written", "PDF"},
        {"writing the JPEG pictures after the whole PDF", 300, false, true, true, false, "written", "JPEG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bytReportToPDF = c.pdf;
        bytReportToJPG = c.jpeg;
        int elsewhereClicks = 0;
        QPushButton elsewhere("Elsewhere");
        QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++elsewhereClicks; });
        elsewhere.show();
        Watcher watch;
        watch.status = status;
        watch.stage = c.stage;
        watch.message = c.message;
        watch.byEscape = c.byEscape;
        watch.elsewhere = &elsewhere;
        if (c.pages == kPages && c.preview && !qEnvironmentVariableIsEmpty("TB_SHOT_DIR"))
            watch.shot = QDir(qEnvironmentVariable("TB_SHOT_DIR")).filePath("status-window-cancel.png");
        QTimer looks;
        QObject::connect(&looks, &QTimer::timeout, [&] { watch.Look(); });
        looks.start(0);
        const int logged = LogMessages().size();

        EXPECT_FALSE(RunReport(Job(c.pages), c.preview, 0));
        looks.stop();
        prompts.Verify();   // no question after the preview, no error box
        modals.Verify();    // and no preview

        ASSERT_TRUE(watch.stopped) << "the run ended before it was stopped";
        // The count moved on while the run worked, and was taken where it stood.
        ASSERT_GE(watch.counts.size(), 3);
        for (int i = 1; i < watch.counts.size(); ++i)
            EXPECT_GT(Leading(watch.counts[i]), Leading(watch.counts[i - 1])) << watch.counts.join(" | ").toStdString();
        EXPECT_LT(Leading(watch.counts.back()), c.stage == QString("built") ? kPages : c.pages);
        EXPECT_EQ(elsewhereClicks, 0) << "a click on another window got through while the run worked";

        EXPECT_EQ(ExportFiles().join(", ").toStdString(), "") << "no file and no work file is left";
        const QStringList lines = LogMessages().mid(logged);
        EXPECT_EQ(lines.filter("cancelled by the user").size(), 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter("PrintGeneratedListing - cancelled by the user").size(), 1);
        EXPECT_FALSE(status->Shown());
        EXPECT_FALSE(StatusCancelRequested());
        EXPECT_FALSE(status->cmdCancel->isVisibleTo(status));
    }
}

// A run too short to bring up the window shows none, so no Cancel either.
TEST_F(LongRunTest, AShortRunShowsNoStatusWindow)
{
    bytReportToPDF = 1;
    bytReportToJPG = 0;
    bool shown = false;
    QTimer looks;
    QObject::connect(&looks, &QTimer::timeout, [&] { shown = shown || status->Shown(); });
    looks.start(0);
    EXPECT_TRUE(RunReport(Job(3), 0, 0));
    EXPECT_FALSE(shown);
    EXPECT_EQ(ExportFiles().filter(".pdf").size(), 1);
    EXPECT_EQ(ExportFiles().filter(".part").size(), 0);
}

// The memory of a finished run's pages goes back to the system once the preview has closed or the
// file is written and the program is idle: the resident size returns to within 10 % of what it was
// before the run.
TEST_F(LongRunTest, MemoryOfAFinishedRunIsGivenBack)
{
    struct Case {
        const char *name;
        bool preview, pdf;
    };
    const Case cases[] = {
        {"previewed, then No", true, false},
        {"written to its PDF file", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bytReportToPDF = c.pdf;
        bytReportToJPG = 0;
        long during = 0;
        const auto run = [&](int pages, bool measure) {
            if (c.preview) {
                modals.Expect("frmPreview", [&](Form *w) {
                    auto *p = static_cast<frmPreview *>(w);
                    EXPECT_EQ(p->arv1->PageCount(), pages);
                    if (measure) during = ResidentBytes();
                    p->arv1->ClickTool(p->arv1->Tools().Count() - 1);
                });
                prompts.ExpectMsgBox("Print Preview Option", "Would you like to print this report?", vb::vbNo);
            }
            // While the file is written, the pages are all there: measured at the last one.
            QTimer looks;
            QObject::connect(&looks, &QTimer::timeout, [&] {
                if (measure && status->Bar->format() == QString("%1 of %1 pages written").arg(pages))
                    during = std::max(during, ResidentBytes());
            });
            looks.start(0);
            EXPECT_EQ(RunReport(Job(pages), c.preview, 0), !c.preview);
            modals.Verify();
            prompts.Verify();
        };
        // The freed heap goes back once the program has been idle a moment after the run.
        const auto idle = [] {
            QElapsedTimer waited;
            waited.start();
            while (reporting::FreedMemoryPending() && waited.elapsed() < 10 * reporting::kGiveBackIdleMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            return !reporting::FreedMemoryPending();
        };
        // A first small run sets up what every run shares (fonts, the engine's and the PDF
        // writer's kept state).
        run(50, false);
        ASSERT_TRUE(idle());
        const long before = ResidentBytes();
        run(kPages, true);
        ASSERT_TRUE(idle());
        const long after = ResidentBytes();
        ASSERT_GT(before, 0);
        // The pages held real memory while they were shown or written, so giving it back is seen.
        EXPECT_GT(during - before, 30L * 1024 * 1024) << "before " << before << ", during " << during;
        EXPECT_LE(after, before + before / 10) << "before " << before << ", during " << during << ", after " << after;
        for (const QString &f : ExportFiles()) QFile::remove(QDir(strReportPDFPath).filePath(f));
    }
}

} // namespace
