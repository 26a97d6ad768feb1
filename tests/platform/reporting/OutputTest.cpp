// Outputs of a run (PDF, JPEG, printer, CSV), barcodes and output formats.
#include "ReportTestUtil.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/OutputFormat.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

int PdfPages(const QString &path)
{
    // pdftotext ends every page with a form feed.
    return static_cast<int>(PdfText(path).count(QChar('\f')));
}

class arThreePages : public Layout {
public:
    arThreePages() : Layout("arThreePages")
    {
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(400);
        auto &t = ph.Add<Label>("lblTitle");
        t.SetGeometry(0, 0, 8000, 400);
        t.SetCaption("Inventory Valuation");
        t.SetFont("Tahoma", 14, true);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(5000);
        auto &id = d.Add<TextBox>("txtID");
        id.SetGeometry(0, 0, 3000, 270);
        id.SetDataField("ID");
        auto &line = d.Add<Line>("Line1");
        line.SetPoints(0, 300, 11000, 300);
    }
};

std::unique_ptr<arThreePages> RunThreePages()
{
    auto r = std::make_unique<arThreePages>();
    r->DAODataControl1.SetRecordset(MakeRows({"ID"}, {{"alpha"}, {"bravo"}, {"charlie"}, {"delta"}, {"echo"}, {"foxtrot"}}));
    r->Run();
    return r;
}

TEST(ReportOutput, PdfHasEveryPageWithItsText)
{
    auto r = RunThreePages();
    ASSERT_EQ(r->Pages().Count(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    ExportPdf(r->Pages(), path, "Inventory");
    EXPECT_EQ(PdfPages(path), 3);
    const QString page2 = PdfText(path, 2);
    EXPECT_TRUE(page2.contains("Inventory Valuation"));
    EXPECT_TRUE(page2.contains("delta"));
    EXPECT_FALSE(page2.contains("alpha"));
}

TEST(ReportOutput, JpegPagesAreNumberedAfterTheFirstAt150Dpi)
{
    auto r = RunThreePages();
    QTemporaryDir dir;
    const QStringList files = ExportJpeg(r->Pages(), dir.filePath("PO1_20240105140509.jpg"));
    EXPECT_EQ(files, (QStringList{dir.filePath("PO1_20240105140509.jpg"), dir.filePath("PO1_20240105140509_2.jpg"),
                                  dir.filePath("PO1_20240105140509_3.jpg")}));
    for (const QString &f : files) {
        QImage img(f);
        ASSERT_FALSE(img.isNull()) << f.toStdString();
        EXPECT_EQ(img.size(), QSize(1275, 1650));
    }
}

TEST(ReportOutput, MissingFolderIsAnErrorAndNothingIsCreated)
{
    auto r = RunThreePages();
    QTemporaryDir dir;
    const QString folder = dir.filePath("Reports");
    for (auto write : {+[](const Document &d, const QString &p) { ExportPdf(d, p); },
                       +[](const Document &d, const QString &p) { ExportJpeg(d, p); }}) {
        try {
            write(r->Pages(), folder + "/x.out");
            ADD_FAILURE() << "no error";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 75);
        }
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

// A file the folder will not take (here a folder stands in its name; a read-only folder acts the
// same, but not for a test run as root): the error names the folder as well as the file.
TEST(ReportOutput, AnUnwritableExportNamesItsFolder)
{
    auto r = RunThreePages();
    QTemporaryDir dir;
    const QString folder = dir.filePath("Reports");
    ASSERT_TRUE(QDir().mkpath(folder + "/x.pdf"));
    try {
        ExportPdf(r->Pages(), folder + "/x.pdf");
        ADD_FAILURE() << "no error";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 75);
        EXPECT_TRUE(e.Description.startsWith("Path/File access error")) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains("in the folder " + folder)) << e.Description.toStdString();
    }
}

TEST(ReportOutput, PrinterOutputAndACancelledDialog)
{
    auto r = RunThreePages();
    QTemporaryDir dir;
    PrinterSettings s;
    s.OutputFileName = dir.filePath("printed.pdf");
    EXPECT_TRUE(PrintDocument(r->Pages(), s, false));
    EXPECT_EQ(PdfPages(s.OutputFileName), 3);

    int dialogs = 0;
    SetPrintDialogHandler([&](QPrinter &) { ++dialogs; return false; });
    s.OutputFileName = dir.filePath("cancelled.pdf");
    EXPECT_FALSE(PrintDocument(r->Pages(), s, true));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(s.OutputFileName));
    SetPrintDialogHandler([](QPrinter &) { return true; });
}

using tb::test::PdfPageSizes;

// A printer dialog leaves the paper of the queue the user picked (here A4, as a queue set up for
// it would): every page still comes out on the paper of its layout, the first one too, and the
// pages the user chose are the ones printed.
TEST(ReportOutput, EveryPrintedPageGetsItsLayoutsPaperWhateverTheQueue)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
    Document doc;
    for (const QSizeF &paper : {QSizeF(12240, 15840), QSizeF(15840, 12240), QSizeF(12240, 20160)}) {
        Page &page = doc.Pages.emplace_back();
        page.Width = paper.width();
        page.Height = paper.height();
    }
    const struct {
        const char *name;
        int from, to;   // the dialog's range; 0: all pages
        QStringList sizes;
    } cases[] = {
        {"all pages", 0, 0, {"612x792", "792x612", "612x1008"}},
        {"pages 2 to 3", 2, 3, {"792x612", "612x1008"}},
        {"page 1", 1, 1, {"612x792"}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetPrintDialogHandler([&](QPrinter &printer) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            if (c.from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(c.from, c.to);
            }
            return true;
        });
        PrinterSettings s;
        s.OutputFileName = dir.filePath(QString(c.name).replace(' ', '_') + ".pdf");
        EXPECT_TRUE(PrintDocument(doc, s, true));
        EXPECT_EQ(PdfPageSizes(s.OutputFileName), c.sizes);
    }
    SetPrintDialogHandler([](QPrinter &) { return true; });
}

TEST(ReportOutput, CsvQuotesWhatWouldBreakAFieldAndReadsBack)
{
    auto rows = MakeRows({"ProductID", "Name", "Qty"},
                         {{"P1", "Paint, red", 2.5}, {"P2", "12\" roller", vb::Null}, {"P3", "two\r\nlines", 3}});
    const QString csv = RowsToCsv(rows, true);
    EXPECT_EQ(csv, "ProductID,Name,Qty\r\nP1,\"Paint, red\",2.5\r\nP2,\"12\"\" roller\",\r\nP3,\"two\r\nlines\",3\r\n");
    EXPECT_EQ(RowsToCsv(MakeRows({"A", "B"}, {}), true), "A,B\r\n");

    // Read it back as a spreadsheet would: quoted fields may hold separators and line breaks.
    QList<QStringList> records;
    QStringList rec;
    QString field;
    bool quoted = false;
    for (int i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') { field += '"'; ++i; }
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') { rec << field; field.clear(); }
        else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') { rec << field; field.clear(); records << rec; rec.clear(); ++i; }
        else field += c;
    }
    ASSERT_EQ(records.size(), 4);
    for (int r = 0; r < rows.RecordCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            const vb::Variant v = rows.ValueAt(r, c);
            EXPECT_EQ(records[r + 1][c], v.IsNull() ? QString() : v.ToString()) << r << "," << c;
        }
}

TEST(ReportBarcode, Code128AndCode39EncodeTheScannedIDs)
{
    struct Case { BarcodeStyle style; const char *value; bool ok; };
    const Case cases[] = {
        {BarcodeStyle::Code128, "/L-paint01", true}, {BarcodeStyle::Code128, "PO-2024/17", true},
        {BarcodeStyle::Code128, "tech", true},        {BarcodeStyle::Code39, "RO-1001", true},
        {BarcodeStyle::Code39, "A~B", false},
    };
    for (const Case &c : cases) {
        const BarcodeModules m = EncodeBarcode(c.style, c.value);
        EXPECT_EQ(m.Error.isEmpty(), c.ok) << c.value;
        if (!c.ok) continue;
        ASSERT_GT(m.Count(), 20) << c.value;
        EXPECT_TRUE(m.Dark.front()) << c.value;   // symbols start and end with a bar
        EXPECT_TRUE(m.Dark.back()) << c.value;
    }
    // Code 128 starts with the start character's pattern 2 1 1 2 1 4 (B) or 2 1 1 2 3 2 (C).
    const BarcodeModules m = EncodeBarcode(BarcodeStyle::Code128, "/L-ab");
    QString bits;
    for (int i = 0; i < 11; ++i) bits += m.Dark[static_cast<size_t>(i)] ? '1' : '0';
    EXPECT_EQ(bits, "11010010000");
    EXPECT_EQ(EncodeBarcode(BarcodeStyle::Code128, "").Count(), 0);
}

class arBarcode : public Layout {
public:
    arBarcode() : Layout("arBarcode")
    {
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(600);
        auto &b = d.Add<Barcode>("fldCode");
        b.SetGeometry(0, 0, 5310, 600);
        b.SetDataField("ROID");
        b.SetCaptionPosition(CaptionPosition::Below);
    }
};

TEST(ReportBarcode, BarsAreDrawnFromTheEncodingAndWidenWithTheSize)
{
    double widths[2] = {0, 0};
    for (int size : {1, 2}) {
        arBarcode r;
        r.Ctl<Barcode>("fldCode").SetBarWidth(size);
        r.DAODataControl1.SetRecordset(MakeRows({"ROID"}, {{"ro-1001"}}));
        r.Run();
        const Page &p = r.Pages().Pages[0];
        const auto bars = std::find_if(p.Items.begin(), p.Items.end(), [](const PageItem &i) { return i.Kind == PageItem::Bars; });
        ASSERT_NE(bars, p.Items.end());
        const BarcodeModules m = EncodeBarcode(BarcodeStyle::Code128, "ro-1001");
        int runs = 0;
        for (int i = 0; i < m.Count(); ++i) runs += m.Dark[static_cast<size_t>(i)] && (i == 0 || !m.Dark[static_cast<size_t>(i - 1)]);
        EXPECT_EQ(static_cast<int>(bars->BarRects().size()), runs);
        widths[size - 1] = bars->Box.width();
        EXPECT_TRUE(FindText(p, "ro-1001"));   // the human-readable caption under the bars
    }
    EXPECT_DOUBLE_EQ(widths[1], 2 * widths[0]);
}

// One code in a box of the given width, as a label or a list holds it.
class arOneCode : public Layout {
public:
    arOneCode(double width, int barWidth) : Layout("arOneCode")
    {
        SetMargins(0, 0, 0, 0);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(720);
        auto &b = d.Add<Barcode>("fldCode");
        b.SetGeometry(1440, 360, width, 450);
        b.SetDataField("Code");
        b.SetBarWidth(barWidth);
    }
};

// The codes zbarimg reads in the band at the top of the page (the code's line).
QString ReadBack(const QImage &image, double dpi, const QString &png)
{
    image.copy(0, 0, image.width(), qRound(1080 * dpi / 1440)).save(png);
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", png});
    zbar.waitForFinished(30000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

// Printed at 300 dpi, on a 203 dpi label printer and as a 150 dpi image, every bar and space of
// a code is a whole number of the output's dots, the same number for each module, never narrower
// than 1/150 inch, with ten modules of blank on either side inside its box; a code its box cannot
// hold so at two dots of the 203 dpi printer is left out and named.
TEST(ReportBarcode, ModulesAreWholeDotsOfTheOutputWithQuietZonesOrTheCodeIsLeftOut)
{
    const struct {
        const char *value;
        double width;       // twips
        int barWidth;
        bool drawn;
    } cases[] = {
        {"7", 3480, 1, true},
        {"ro-1001", 5310, 2, true},
        {"SB-1002-AX12", 2790, 1, true},
        {"3M-051131-05887-XY", 3480, 1, true},
        {"3M-051131-05887-XY-ABCDE", 5310, 1, true},
        // Each of these would get modules of one dot of a 203 dpi printer, which scanners miss.
        {"SB-1002-AX12", 1890, 1, false},
        {"3M-051131-05887-XY", 2790, 1, false},
        {"3M-051131-05887-XY-ABCDE", 3480, 1, false},
        {"RO-2024-ALPHA-BRAVO-00017", 2610, 1, false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(int(c.width)));
        arOneCode r(c.width, c.barWidth);
        r.DAODataControl1.SetRecordset(MakeRows({"Code"}, {{QString(c.value)}}));
        r.Run();
        const Page &p = r.Pages().Pages[0];
        const bool drawn = std::any_of(p.Items.begin(), p.Items.end(), [](const PageItem &i) { return i.Kind == PageItem::Bars; });
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(r.RefusedBarcodes(), c.drawn ? QStringList() : QStringList{c.value});
        if (!drawn) continue;
        const int modules = EncodeBarcode(BarcodeStyle::Code128, c.value).Count();
        for (const double dpi : {300.0, 203.0, 150.0}) {
            SCOPED_TRACE(std::to_string(int(dpi)) + " dpi");
            const QImage image = r.Pages().Image(0, dpi);
            const int y = qRound((360 + 225) * dpi / 1440);
            const int boxLeft = qRound(1440 * dpi / 1440), boxRight = int((1440 + c.width) * dpi / 1440);
            std::vector<int> runs;   // alternating bar and space widths in dots, from the first bar
            int first = -1, last = -1, gray = 0;
            for (int x = boxLeft; x < boxRight; ++x) {
                const int v = qGray(image.pixel(x, y));
                if (v != 0 && v != 255) ++gray;
                const bool dark = v < 128;
                if (dark && first < 0) first = x;
                if (dark) last = x;
                if (first < 0) continue;
                if (runs.empty() || ((runs.size() % 2 == 1) != dark)) runs.push_back(0);
                ++runs.back();
            }
            ASSERT_GE(first, 0);
            EXPECT_EQ(gray, 0) << "a bar edge falls between dots";
            while (runs.size() % 2 == 0) runs.pop_back();   // the blank after the last bar
            int total = 0;
            for (int w : runs) total += w;
            ASSERT_EQ(total % modules, 0) << "the code is not a whole number of dots a module";
            const int dots = total / modules;
            for (int w : runs) EXPECT_EQ(w % dots, 0);
            EXPECT_GE(first - boxLeft, 10 * dots) << "no quiet zone before the bars";
            EXPECT_GE(boxRight - 1 - last, 10 * dots) << "no quiet zone after the bars";
            EXPECT_GE(dots * 1440 / dpi, 1440 / 150.0 - 0.01) << "a module narrower than 1/150 inch";
            // Read back as printed; the 150 dpi image is a picture of the page, not a print.
            if (dpi >= 203 && !QStandardPaths::findExecutable("zbarimg").isEmpty()) {
                EXPECT_EQ(ReadBack(image, dpi, dir.filePath(QString("code-%1.png").arg(int(dpi)))), c.value);
            }
        }
    }
    // Digits go in pairs: ten digits are five symbols between start, check and stop.
    EXPECT_EQ(EncodeBarcode(BarcodeStyle::Code128, "0071234500").Count(), 11 * 5 + 35);
}

TEST(ReportFormat, OutputFormatsOfTheLayouts)
{
    struct Case { vb::Variant value; const char *format; const char *text; };
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-2, "###,###,###,##0.00", "-2.00"},
        {1234000.5, "###,###,###,##0.00", "1,234,000.50"},
        {0.25, "###,###,###,##0.0000", "0.2500"},
        {1234.5, "$###,###,###,##0.00", "$1,234.50"},
        {12.0f, "#,##0", "12"},
        {2.675, "#,##0.00", "2.68"},
        {vb::Currency::FromDouble(0.35), "###,###,###,##0 %", "35 %"},   // "%" scales by 100, as VB does
        {QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9)), "m/d/yyyy", "1/5/2024"},
        {QDateTime(QDate(2024, 11, 25), QTime(9, 5, 0)), "mm/dd/yyyy hh:nn", "11/25/2024 09:05"},
        {vb::Null, "#,##0.00", ""},
        {"Date", "m/d/yyyy", "Date"},
        {"n/a", "#,##0.00", "n/a"},
    };
    for (const Case &c : cases) EXPECT_EQ(FormatOutput(c.value, c.format), c.text) << c.format;
}

} // namespace
