// The viewer and the preview window: pages, zoom, paging, tools by position, printing.
#include "ReportTestUtil.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportPreview.h"
#include "support/ScriptedPrompts.h"
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QToolBar>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

class arTallRows : public Layout {
public:
    arTallRows() : Layout("arTallRows")
    {
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(7000);
        auto &t = d.Add<TextBox>("txtID");
        t.SetGeometry(0, 0, 3000, 270);
        t.SetDataField("ID");
    }
};

std::unique_ptr<arTallRows> ThreePageLayout()
{
    auto l = std::make_unique<arTallRows>();
    l->DAODataControl1.SetRecordset(MakeRows({"ID"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}));
    return l;
}

TEST(ReportViewer, PagesZoomsAndPrintsFromItsTools)
{
    auto layout = ThreePageLayout();
    ReportPreview preview;
    preview.Load();
    ASSERT_TRUE(preview.arv1);
    ReportViewer &v = *preview.arv1;
    v.SetReportSource(layout.get());
    ASSERT_EQ(v.PageCount(), 3);
    EXPECT_EQ(v.CurrentPage(), 1);

    // The standard tools by position, as the preview window addresses them.
    ASSERT_EQ(v.Tools().Count(), 15);
    EXPECT_EQ(v.Tools().Item(2)->Caption(), "Print");
    EXPECT_EQ(v.Tools().Item(3)->Type(), ToolType::Separator);
    EXPECT_EQ(v.Tools().Item(15), nullptr);

    struct Step { int tool; int page; double zoom; };
    const Step steps[] = {{13, 2, 1.0}, {13, 3, 1.0}, {13, 3, 1.0}, {12, 2, 1.0}, {4, 1, 1.0},
                          {5, 3, 1.0},  {9, 3, 1.25}, {9, 3, 1.5},  {8, 3, 1.25}};
    for (const Step &s : steps) {
        v.ClickTool(s.tool);
        EXPECT_EQ(v.CurrentPage(), s.page) << "tool " << s.tool;
        EXPECT_DOUBLE_EQ(v.Zoom(), s.zoom) << "tool " << s.tool;
    }
    // The shown sheet follows the zoom: Letter at 96 dpi and 125 %.
    EXPECT_EQ(v.PageWidget()->width(), 1020 + 24);

    QTemporaryDir dir;
    layout->Printer.OutputFileName = dir.filePath("preview.pdf");
    int dialogs = 0;
    SetPrintDialogHandler([&](QPrinter &) { ++dialogs; return true; });
    v.ClickTool(2);
    EXPECT_EQ(dialogs, 1);
    QProcess p;
    p.start("pdftotext", {dir.filePath("preview.pdf"), "-"});
    p.waitForFinished(30000);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).count(QChar('\f')), 3);
    preview.Unload();
}

// Home and End, with Ctrl or without, go to the first and the last page. The printer dialog of
// the Print tool knows the pages: it offers 1 to 3, and "2-3" typed into its Pages prints those two.
TEST(ReportViewer, HomeAndEndReachTheEndsAndTheDialogTakesARangeOfThePages)
{
    auto layout = ThreePageLayout();
    ReportPreview preview;
    preview.Load();
    ReportViewer &v = *preview.arv1;
    v.SetReportSource(layout.get());
    ASSERT_EQ(v.PageCount(), 3);
    auto *area = v.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    const struct { Qt::Key key; Qt::KeyboardModifiers mods; int page; } keys[] = {
        {Qt::Key_End, Qt::NoModifier, 3}, {Qt::Key_Home, Qt::NoModifier, 1},
        {Qt::Key_End, Qt::ControlModifier, 3}, {Qt::Key_Home, Qt::ControlModifier, 1}};
    for (const auto &k : keys) {
        QTest::keyClick(area, k.key, k.mods);
        EXPECT_EQ(v.CurrentPage(), k.page) << QKeySequence(k.key | k.mods).toString().toStdString();
    }

    QTemporaryDir dir;
    layout->Printer.OutputFileName = dir.filePath("range.pdf");
    int least = 0, most = 0;
    bool typed = false;
    // The dialog as a user meets it: once it is shown, Pages chosen and "2-3" typed, then OK.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        user.stop();
        least = dialog->minPage();
        most = dialog->maxPage();
        // A queue of the print system offers "Pages" to type a range into; a print into a file
        // the span "from ... to" alone.
        auto *pages = dialog->findChild<QRadioButton *>("pagesRadioButton");
        auto *range = dialog->findChild<QLineEdit *>("pagesLineEdit");
        auto *span = dialog->findChild<QRadioButton *>("printRange");
        auto *from = dialog->findChild<QSpinBox *>("from");
        auto *to = dialog->findChild<QSpinBox *>("to");
        if (pages && range && pages->isEnabled()) {
            QTest::mouseClick(pages, Qt::LeftButton);
            range->clear();
            QTest::keyClicks(range, "2-3");
            typed = range->text() == "2-3";
        } else if (span && from && to && span->isEnabled()) {
            QTest::mouseClick(span, Qt::LeftButton);
            to->setValue(3);
            from->setValue(2);
            typed = from->value() == 2 && to->value() == 3;
        }
        dialog->accept();
    });
    user.start(10);
    SetPrintDialogHandler(ShowPrintDialog);
    v.ClickTool(2);
    SetPrintDialogHandler([](QPrinter &) { return true; });
    EXPECT_EQ(least, 1);
    EXPECT_EQ(most, 3);
    ASSERT_TRUE(typed) << "the dialog takes no range of pages";
    QProcess p;
    p.start("pdftotext", {dir.filePath("range.pdf"), "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count(QChar('\f')), 2) << text.toStdString();
    EXPECT_EQ(text.simplified().remove(QChar('\f')).remove(' '), "cde") << "not pages 2 and 3";
    preview.Unload();
}

// A page wider than the preview at 100 % opens whole (a landscape page would be cut at its side);
// a portrait page opens at 100 %. The zoom box offers the whole page as well, and always names
// the view shown: the whole page, a step of its list, or the percentage of any other zoom.
TEST(ReportViewer, ALandscapePageOpensWholeAndTheZoomBoxFitsThePage)
{
    struct Case { Orientation orient; bool opensAtFull; };
    for (const Case c : {Case{Orientation::Landscape, false}, Case{Orientation::Portrait, true}}) {
        auto layout = ThreePageLayout();
        layout->SetOrientation(c.orient);
        ReportPreview preview;
        preview.SetReportSource(std::move(layout));
        preview.Show();
        QCoreApplication::processEvents();
        ReportViewer &v = *preview.arv1;
        const char *what = c.orient == Orientation::Landscape ? "landscape" : "portrait";
        QScrollArea *scroll = v.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        const QSize view = scroll->maximumViewportSize();
        auto *box = v.ToolBar()->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        // What the box shows: its chosen entry, or its own text when none is chosen.
        const auto boxText = [box] { return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText(); };
        if (c.opensAtFull) {
            EXPECT_DOUBLE_EQ(v.Zoom(), 1.0) << what;
            EXPECT_EQ(boxText(), "100%") << what;
        } else {
            EXPECT_LT(v.Zoom(), 1.0) << what;
            EXPECT_LE(v.PageWidget()->width(), view.width()) << what;
            EXPECT_LE(v.PageWidget()->height(), view.height()) << what;
            EXPECT_EQ(boxText(), "Whole Page") << what;
        }
        const int whole = box->findText("Whole Page");
        ASSERT_GE(whole, 0) << what;
        v.SetZoom(2.0);
        EXPECT_EQ(boxText(), "200%") << what;
        Q_EMIT box->activated(whole);
        EXPECT_LT(v.Zoom(), 1.0) << what;
        EXPECT_LE(v.PageWidget()->width(), view.width()) << what;
        EXPECT_LE(v.PageWidget()->height(), view.height()) << what;
        EXPECT_EQ(boxText(), "Whole Page") << what;
        v.ClickTool(9);   // Zoom In: the next step of the list above the whole page
        EXPECT_EQ(boxText(), QString::number(v.Zoom() * 100) + "%") << what;
        v.ClickTool(6);   // Fit Width: a zoom of no entry, named by its percentage
        EXPECT_EQ(boxText(), QString::number(std::lround(v.Zoom() * 100)) + "%") << what;
        preview.Unload();
    }
}

TEST(ReportViewer, AddedToolsAreReportedAndHiddenToolsStayAddressable)
{
    ReportViewer v;
    QStringList clicked;
    v.ToolClick = [&](ViewerTool &t) { clicked << t.Caption(); };
    for (int i : {0, 1, 4, 5, 6, 7}) v.Tools().Item(i)->SetVisible(false);
    v.Tools().Add("").SetType(ToolType::Separator);
    ViewerTool &close = v.Tools().Add("Close");
    close.SetToolTipText("Close Report");
    ASSERT_EQ(v.Tools().Count(), 17);
    EXPECT_EQ(v.Tools().Item(v.Tools().Count() - 1)->ToolTipText(), "Close Report");
    EXPECT_FALSE(v.Tools().Item(4)->Visible());
    EXPECT_TRUE(v.Tools().Item(8)->Visible());
    v.ClickTool(16);
    v.ClickTool(13);
    EXPECT_EQ(clicked, (QStringList{"Close", "Next Page"}));
}

// A tool whose handling fails (the Print tool on a machine without a printer, a handler that
// throws) is told through the last-resort catch; the preview stays open and usable.
TEST(ReportViewer, AFailingToolIsToldAndThePreviewGoesOn)
{
    auto layout = ThreePageLayout();
    ReportPreview preview;
    preview.SetReportSource(std::move(layout));
    ReportViewer &v = *preview.arv1;
    SetPrinterStandIn([](const PrinterSettings &) { return QString(); });
    {
        tb::test::ScriptedPrompts prompts;
        prompts.ExpectMsgBox("Internal Error", "Error in arv1_ToolClick - Printer error: no printer is installed.");
        v.ClickTool(2);
    }
    SetPrinterStandIn({});
    EXPECT_FALSE(preview.Printed());
    v.ToolClick = [](ViewerTool &) { throw std::runtime_error("tool failed"); };
    {
        tb::test::ScriptedPrompts prompts;
        prompts.ExpectMsgBox("Internal Error", "Error in arv1_ToolClick - tool failed");
        v.ClickTool(13);
    }
    EXPECT_EQ(v.CurrentPage(), 2);
    EXPECT_TRUE(preview.IsLoaded());
    v.ToolClick = nullptr;

    QTemporaryDir dir;
    preview.ReportSource()->Printer.OutputFileName = dir.filePath("printed.pdf");
    SetPrintDialogHandler([](QPrinter &) { return true; });
    v.ClickTool(2);
    SetPrintDialogHandler({});
    EXPECT_TRUE(preview.Printed());
    preview.Unload();
}

} // namespace
