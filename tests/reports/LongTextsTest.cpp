// A real shop's long texts on the documents and reports that show them: a product and a vendor ID
// of the schema's full 25 characters, a Cyrillic product name, and a company name and street of
// 57 characters. Every text of every page fits its box at or above its floor, and the PDF, drawn
// at 150 dpi, shows ink at the end of every word its text layer holds: nothing is cut at a box.
#include "PrintingShopFixture.h"

#include "platform/reporting/Output.h"
#include "platform/reporting/TextFit.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "support/PdfPages.h"
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

const QString kID = "ABCDEFGHIJKLMNOPQRSTUVWX9";
const QString kVendor = "VENDOR-WITH-25-CHARACTERS";
const QString kName = QString::fromUtf8("Грунтовка эпоксидная серая");
const QString kCompany = "Bayside Collision and Custom Auto Body Works of Portland0";
const QString kStreet = "12345 Northeast Industrial Parkway Boulevard, Suite 40000";

struct Word {
    QString Text;
    double xMin, yMin, xMax, yMax;   // points
};

// The words of a PDF page's text layer with their boxes (pdftotext -bbox).
std::vector<Word> Words(const QString &pdf, int page)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(30000);
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto w = m.next();
        out.push_back({w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                       w.captured(4).toDouble()});
    }
    return out;
}

// Whether the picture holds ink where the last character of a word stands: a word cut at its box
// keeps its whole text in the text layer, but its last characters draw nothing.
bool InkAtEnd(const QImage &png, const Word &w, double dpi)
{
    const double scale = dpi / 72.0;
    const int right = int(std::ceil(w.xMax * scale)), top = int(w.yMin * scale), bottom = int(std::ceil(w.yMax * scale));
    const double lastChar = (w.xMax - w.xMin) * scale / std::max<qsizetype>(1, w.Text.size());
    const int left = std::min(right - 2, int(right - lastChar));
    for (int y = std::max(0, top); y < std::min(png.height(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(png.width(), right + 1); ++x)
            if (qGray(png.pixel(x, y)) < 160) return true;
    return false;
}

// Whether `text` stands in `layer` in consecutive pieces of three characters or more, each found
// after the one before.
bool InPieces(const QString &layer, const QString &text)
{
    qsizetype from = 0, done = 0;
    while (done < text.size()) {
        qsizetype n = text.size() - done;
        qsizetype at = -1;
        for (; n >= std::min<qsizetype>(3, text.size() - done); --n)
            if ((at = layer.indexOf(text.mid(done, n), from)) >= 0) break;
        if (at < 0) return false;
        from = at + n;
        done += n;
    }
    return true;
}

class LongTextsTest : public test::PrintingShopFixture {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        udtShopInfo = {"S1", kCompany, kStreet, "Portland", "OR", "97201", "(503) 555-0100"};
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName, City, State) VALUES (?, 'Long Vendor', 'Salem', 'OR')", {kVendor});
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, ClassID, Cost, ListCost, OnHandQty, Status, "
            "Included) VALUES (?, ?, ?, 0, 12.5, 20, 3, 0, -1)",
            {kID, kName, kVendor});
        AddROLine("1001", 7, kID, 1, 12.5, 20, true, "Hood");
        for (const auto &[type, date, qty] : {std::tuple{7, "2024-01-01 00:00:01", 5}, std::tuple{6, "2024-01-04 11:59:58", -2}})
            Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost, TechID) VALUES (?, ?, ?, ?, 12.5, 'T01')",
                {int32_t(type), kID, QString(date), double(qty)});
    }
};

TEST_F(LongTextsTest, EveryCharacterShowsAtOrAboveItsFloor)
{
    const QDateTime month(QDate(2024, 1, 1), QTime(0, 0));
    const struct {
        const char *name;
        std::function<void()> print;
        bool listing;
    } cases[] = {
        {"RO invoice", [] { PrintRepairOrderSupplement("1001", 7, 1, 0); }, false},
        {"valuation by product ID", [] { PrintInventoryValuationByProductID(0, 0, 1, 0); }, true},
        {"valuation by vendor", [] { PrintInventoryValuationByVendor(0, 0, 1, 0, kVendor); }, true},
        {"valuation by included", [] { PrintInventoryValuationByIncluded(0, 0, 1, 0); }, true},
        {"monthly summary by included", [&] { PrintMonthInventorySummaryByIncluded(month, 0, 0, 1, 0); }, true},
        {"monthly summary by vendor", [&] { PrintMonthInventorySummaryByVendor(month, 0, 0, 1, 0, kVendor); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = Out(QString("long_%1.pdf").arg(QString(c.name).replace(' ', '_')));
        modals.Expect("frmPreview", [&](Form *w) {
            const reporting::Document &doc = static_cast<frmPreview *>(w)->arv1->ShownDocument();
            for (const reporting::UnfitText &u : reporting::UnfitTexts(doc)) ADD_FAILURE() << u.Describe().toStdString();
            for (const reporting::SmallText &s : reporting::BelowFloor(doc)) ADD_FAILURE() << s.Describe().toStdString();
            reporting::ExportPdf(doc, pdf);
            w->Unload();
        });
        prompts.ExpectMsgBox("Print Preview Option", "Would you like to print", vb::vbNo, test::Match::Contains);
        c.print();
        prompts.Verify();

        // The text layer holds the long texts whole, on one line or wrapped onto lines of their
        // own (whose pieces follow one another, other columns between them)...
        QString layer = test::PdfText(pdf);
        layer.remove(QRegularExpression("\\s"));
        for (const QString &whole : {kID, kCompany, kStreet})
            EXPECT_TRUE(InPieces(layer, QString(whole).remove(' '))) << whole.toStdString();
        if (!c.listing || QString(c.name).contains("valuation")) {
            for (const QString &part : kName.split(' ')) EXPECT_TRUE(InPieces(layer, part)) << part.toStdString();
        }
        // ...and the page shows the end of every word of it.
        const QStringList pngs = PdfPngs(pdf, 150);
        ASSERT_FALSE(pngs.isEmpty());
        const QImage page(pngs.front());
        const std::vector<Word> words = Words(pdf, 1);
        ASSERT_FALSE(words.empty());
        for (const Word &w : words)
            EXPECT_TRUE(InkAtEnd(page, w, 150)) << "\"" << w.Text.toStdString() << "\" is cut at " << w.xMax << " pt";
    }
}

} // namespace
