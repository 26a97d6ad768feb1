// Every report of the catalogue and every document on a shop of long texts and large figures:
// product, vendor and repair-order IDs of the schema's full 25 characters (Latin and Cyrillic),
// names of 50, a technician's name of 24 with a hyphen, a company line of 57, totals of nine
// integer digits and negative subtotals. Every text of every page, laid out in its font, fits
// the box it prints in, no text runs into another, no two texts of a line stand closer than a
// few points and none is drawn below its floor (nor 6 points); printed from the preview through
// the printer dialog every page is on the paper of its layout, whatever paper the queue has.
// No figure (an amount, a quantity, a date) lies on two lines anywhere. The same holds on a plain
// shop the program's own test data generator makes, over a month of its ledger and bills whose
// sums reach the hundreds of thousands.
// The barcode labels of every label set-up, on every stock and at every font size it offers, keep
// every text and code on its own label, whole and apart from the others.
// With TB_PICTURES set every previewed document is kept there as a PDF, to be looked at as pages.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "db_tools/ModDBTools.h"
#include "dialogs/DateDialogs.h"
#include "labels/ModLabels.h"
#include "platform/dao/ProductIDOrder.h"
#include "labels/frmLabelSetup.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/reporting/TextFit.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "reports/frmReports.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// Two texts of a line stand at least this far apart (twips): two points.
constexpr double kLeastGap = 40;

const QString kLatinID = "ABCDEFGHIJKLMNOPQRSTUVWX9";
const QString kCyrillicID = QString::fromUtf8("ЖЕЛТАЯ-КРАСКА-25-СИМВОЛОВ");
const QString kLatinName = "Polyurethane clear coat, two-component, 5 l, batch";
const QString kCyrillicName = QString::fromUtf8("Грунтовка эпоксидная серая, 5 литров, партия 2024.");
const QString kVendor = "VENDOR-WITH-25-CHARACTERS";
const QString kRO = "RO-2024-ALPHA-BRAVO-00017";

using tb::test::PdfPageSizes;

// Runs layouts with their previews and checks every page.
class EveryLayoutFit : public test::PrintingShopFixture {
protected:
    // A text parted over lines, where its words fit the box at the floor, is parted between its
    // words: at a space or after a hyphen, never inside one.
    QStringList partedAtWords;
    // Runs a print procedure with its preview: every preview's pages are checked, then No.
    void CheckPreviews(const QString &what, int previews, const std::function<void()> &print)
    {
        SCOPED_TRACE(what.toStdString());
        for (int i = 0; i < previews; ++i) {
            modals.Expect("frmPreview", [this, what, i](Form *w) {
                const reporting::Document &doc = static_cast<frmPreview *>(w)->arv1->ShownDocument();
                EXPECT_GT(doc.Count(), 0);
                CheckFit(what, doc);
                for (const reporting::Page &page : doc.Pages)
                    for (const reporting::PageItem &it : page.Items)
                        if (it.More && partedAtWords.contains(it.More->WrappedFrom)) {
                            const QStringList words = it.More->WrappedFrom.split(QRegularExpression("(?<=[- ])"));
                            EXPECT_TRUE(words.contains(it.Str) || words.contains(it.Str + " "))
                                << what.toStdString() << ": \"" << it.More->WrappedFrom.toStdString() << "\" parted as \""
                                << it.Str.toStdString() << "\"";
                        }
                // A date with its time has a box wide enough for it at the size of its column.
                static const QRegularExpression dateTime("^\\d+/\\d+/\\d{4} \\d+:\\d\\d:\\d\\d [AP]M$");
                for (const reporting::Page &page : doc.Pages) {
                    for (const reporting::PageItem &it : page.Items) {
                        if (it.Kind == reporting::PageItem::Text && dateTime.match(it.Str).hasMatch()) {
                            EXPECT_EQ(it.Font->pixelSize(), 200) << what.toStdString() << ": " << it.Str.toStdString();
                        }
                    }
                }
                // Printed from the preview through the printer dialog, whose queue is set up for
                // A4: every page comes out on the layout's paper.
                const int before = int(printed.size());
                static_cast<frmPreview *>(w)->arv1->ClickTool(2);
                if (int(printed.size()) == before + 1) {
                    QStringList want;
                    for (const reporting::Page &page : doc.Pages)
                        want << QString::number(qRound(page.Width / 20)) + "x" + QString::number(qRound(page.Height / 20));
                    EXPECT_EQ(PdfPageSizes(printed.back()), want) << what.toStdString();
                } else {
                    ADD_FAILURE() << what.toStdString() << ": the Print tool printed nothing";
                }
                ++checked;
                Keep(doc, what + "_" + QString::number(i));
                w->Unload();
            });
            prompts.ExpectMsgBox("Print Preview Option", "Would you like to print", vb::vbNo, test::Match::Contains);
        }
        print();
        prompts.Verify();
    }
    // Every text of the pages fits the box it prints in, runs into no other text, stands apart from
    // its neighbours on its line and is drawn at or above its floor (and 6 points).
    // figureFloor: figures too are drawn at or above their floor (a label, which cannot widen,
    // sets a figure too large for it smaller still).
    static void CheckFit(const QString &what, const reporting::Document &doc, bool figureFloor = true)
    {
        for (const reporting::UnfitText &u : reporting::UnfitTexts(doc))
            ADD_FAILURE() << what.toStdString() << ": " << u.Describe().toStdString();
        for (const reporting::SplitFigure &f : reporting::FiguresOnTwoLines(doc))
            ADD_FAILURE() << what.toStdString() << ": " << f.Describe().toStdString();
        // Read here on its own terms, not by the fit's own rule: any text that reads as a number in
        // whatever form it is printed lies on one line.
        for (const reporting::Page &page : doc.Pages)
            for (const reporting::PageItem &it : page.Items) {
                if (it.Kind != reporting::PageItem::Text || it.Str.isEmpty()) continue;
                if (it.More && !it.More->WrappedFrom.isEmpty()) {
                    if (ReadsAsNumber(it.More->WrappedFrom))
                        ADD_FAILURE() << what.toStdString() << ": the figure \"" << it.More->WrappedFrom.toStdString()
                                      << "\" is split, \"" << it.Str.toStdString() << "\" on a line";
                } else if (!it.Str.contains('\n') && ReadsAsNumber(it.Str) &&
                           reporting::DrawnTextRect(it).height() > 1.5 * QFontMetricsF(it.Font.Get()).height()) {
                    ADD_FAILURE() << what.toStdString() << ": the figure \"" << it.Str.toStdString() << "\" wraps in its box";
                }
            }
        for (const reporting::TextOverlap &o : reporting::OverlappingTexts(doc))
            ADD_FAILURE() << what.toStdString() << ": " << o.Describe().toStdString();
        for (const reporting::TextGap &g : reporting::NeighbourGaps(doc))
            if (g.Gap < kLeastGap) ADD_FAILURE() << what.toStdString() << ": " << g.Describe().toStdString();
        // A quantity in the general number form is as wide as thirteen characters make it, wider
        // than the columns of nine-digit figures: it may take the figures' last resort (and never
        // below 6 points, below).
        static const QRegularExpression exponentForm("\\dE[-+]\\d+$");
        for (const reporting::SmallText &t : reporting::BelowFloor(doc))
            if ((figureFloor || !reporting::IsFigure(t.Str)) && !exponentForm.match(t.Str).hasMatch())
                ADD_FAILURE() << what.toStdString() << ": " << t.Describe().toStdString();
        for (const reporting::Page &page : doc.Pages)
            for (const reporting::PageItem &it : page.Items)
                if (it.Kind == reporting::PageItem::Text && !it.Str.isEmpty() && it.Font->pixelSize() < 120)
                    ADD_FAILURE() << what.toStdString() << ": \"" << it.Str.toStdString() << "\" is drawn at "
                                  << it.Font->pixelSize() / 20.0 << " pt";
    }
    // A number once its sign of currency or percent, its group separators, its parentheses and
    // the mark of a made-up figure are taken off: "-9.876943E+08", "$ -599,999,940.00", "(12.5%)".
    static bool ReadsAsNumber(QString text)
    {
        text = text.trimmed();
        if (text.endsWith(" *")) text.chop(2);
        text.remove(QRegularExpression("[$%,() ]"));
        bool ok = false;
        QLocale::c().toDouble(text, &ok);
        return ok;
    }
    // With TB_PICTURES set, the pages as a PDF there.
    static void Keep(const reporting::Document &doc, const QString &what)
    {
        const QString keep = qEnvironmentVariable("TB_PICTURES");
        if (keep.isEmpty()) return;
        QDir().mkpath(keep);
        reporting::ExportPdf(doc, keep + "/fit_" + QString(what).replace(QRegularExpression("[^A-Za-z0-9]+"), "_") + ".pdf");
    }
    // Every report of the catalogue for the month, each copy of a bill and a quote, the purchase
    // order: each previewed and checked.
    void CheckEveryLayout(const QString &vendor, const QString &ro, int32_t bill, const QString &quote, const QString &po)
    {
        ReportSelection s;
        s.StartDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        s.EndDate = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59));
        s.MonthDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        s.Status = 0;
        s.Quantity = 0;
        s.Included = 0;
        s.Billable = 1;
        s.VendorID = vendor;
        s.Preview = 1;
        s.PrintDialog = 0;
        int reports = 0;
        for (const CatalogueEntry &e : frmReports::Catalogue()) {
            // The shipped PDF documents are not laid out here.
            if (e.ReportID == 12 || e.ReportID == 13 || e.ReportID == 20) continue;
            ++reports;
            CheckPreviews(e.ReportName, 1, [&] { e.Call(s); });
        }
        EXPECT_EQ(reports, 25);
        // Each copy of a bill on its own (No after a copy's preview ends the copies).
        for (uint8_t *copy : {&bytROSuplement, &bytROShop, &bytROJobCost}) {
            bytROSuplement = bytROShop = bytROJobCost = 0;
            *copy = 1;
            CheckPreviews("repair-order copy", 1, [&] { PrintRepairOrders(ro, bill, 1, 0, false); });
            CheckPreviews("quote copy", 1, [&] { PrintRepairOrders(quote, 0, 1, 0, true); });
        }
        CheckPreviews("purchase order", 1, [&] { PrintPurchaseOrders(po, 1, 0); });
        EXPECT_EQ(checked, reports + 7);
    }
    int checked = 0;
};

class FiguresFitTest : public EveryLayoutFit {
protected:
    // A settings file of the test's own, the stock catalogue beside the program, the label windows
    // registered and no product marked yet.
    void PrepareLabels()
    {
        strINIFile = Out("tallybay.ini");
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TB_BINARY_DIR") + "/bin/Support.MDB", Out("Support.MDB")));
        RegisterLabelWindows();
        Sql("UPDATE Ze18Product SET ToPrint = ?", {false});
    }
    // The set-up window as the label type choice opens it, on the stock last saved.
    static frmLabelSetup *OpenLabelSetup(const LabelSetup &setup)
    {
        auto *w = dynamic_cast<frmLabelSetup *>(Forms::ByName(setup.Window));
        EXPECT_NE(w, nullptr);
        if (!w) return w;
        w->LabelType = setup.LabelType;
        w->InitForm();
        w->Show();
        test::ProcessEvents();
        return w;
    }

    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        udtShopInfo = {"S1", "Bayside Collision and Custom Auto Body Works of Portland0",
                       "12345 Northeast Industrial Parkway Boulevard, Suite 40000", "Portland", "OR", "97201",
                       "(503) 555-0100"};
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, Address2, City, State, Zip, WorkPhone) VALUES "
            "(?, 'Northwest Automotive Refinishing Distributors Inc.', '12345 Northeast Industrial Parkway Boulevard', "
            "'Building C, Suite 40000, Dock 12', 'Portland', 'OR', '97201', '(503) 555-0199')",
            {kVendor});
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (77, 'Clear Coats and Hardeners')");
        // Products worth up to a hundred thousand a unit, in stock by the ten thousand, and one
        // oversold: valuations reach nine integer digits and one vendor's sum is negative.
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, ClassID, Cost, ListCost, OnHandQty, Status, "
            "Included, Billable) VALUES "
            "(?, ?, ?, 77, 99999.99, 124999.99, 9999, 0, -1, -1), "
            "(?, ?, ?, 77, 88888.88, 99999.99, -12500, 0, -1, -1), "
            "('BIG3', 'Paint Mixing Bank', 'PRIMARY', 0, 77777.77, 99999.99, -11111, 0, 0, 0), "
            "('BIG4', 'Masking tape, per foot', ?, 77, 0.01, 0.02, -98769430, 0, -1, -1)",
            {kLatinID, kLatinName, kVendor, kCyrillicID, kCyrillicName, kVendor, kVendor});
        // A quantity of ten million or more prints in the general number form ("-9.876943E+07"),
        // on hand and counted (the count itself small, as the month's sums are): a figure like
        // any other, never split.
        // Bills of the same day: billable lines by the thousand, a non-billable return that sums
        // negative, by two technicians.
        Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('TECH-LONG1', 'Konstantinopolsky-Wagner')");
        partedAtWords << "Konstantinopolsky-Wagner";
        AddROHeader(kRO, 9, 99);
        AddROLine(kRO, 9, kLatinID, 4999, 99999.99, 124999.99, true, "Booth");
        AddROLine(kRO, 9, kCyrillicID, -6000, 88888.88, 99999.99, false, "Frame", "TECH-LONG1");
        AddROLine(kRO, 9, "BIG3", 3500, 77777.77, 99999.99, true, "Mix", "TECH-LONG1");
        AddROHeader("2002", 0, 0);
        AddROLine("2002", 0, kLatinID, 9999, 99999.99, 124999.99, true, "Booth");
        const QString poHeader = "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DatePrinted, TechID) VALUES "
                                 "(?, ?, ?, ?, ?, ?)";
        const QDateTime at(QDate(2024, 1, 4), QTime(11, 59, 58));
        Sql(poHeader, {QString("PO-2024-0000017"), kVendor, at, int32_t(10), at, QString("TECH-LONG1")});
        AddPOLine("PO-2024-0000017", kLatinID, 9999, 99999.99);
        AddPOLine("PO-2024-0000017", kCyrillicID, -4000, 88888.88);
        // The month's ledger: a start, usage, receipts and counts, with negative sums; the sums of
        // the three products stay within nine integer digits.
        for (const QString &p : {kLatinID, kCyrillicID, QString("BIG3")}) {
            Adj(7, p, "2024-01-01 00:00:01", 2999, 99999.99);
            Adj(5, p, "2024-01-04 16:45:00", 2000, 88888.88);
            Adj(6, p, "2024-01-04 11:59:58", -2999, 77777.77);
            Adj(4, p, "2024-01-05 09:00:00", -1250, 99999.99);
        }
        Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, OldQty, NewQty, AdjQty, Cost, TechID) VALUES "
            "(4, 'BIG4', '2024-01-05 09:00:00', -98769430, -98769418, 12, 0.01, 'TECH-LONG1')");
        Sql("INSERT INTO Ze18LockCab (TechID, TechName, DateUpdated, LockNumber, Unlock, HandleOpen) VALUES "
            "('TECH-LONG1', 'Konstantinopolsky-Wagner', '2024-01-04 11:59:58', 3, -1, 0)");
    }
    void Adj(int32_t type, const QString &id, const QString &date, double qty, double cost)
    {
        Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost, TechID, Comment) VALUES "
            "(?, ?, ?, ?, ?, 'TECH-LONG1', 'Counted twice: the second shelf behind the booth holds the rest of the batch')",
            {type, id, date, qty, cost});
    }
};

// The shop the program's test data generator makes, with a month of its ledger: every product
// started the month with 2 500 units, 625 were used on bills, 600 received and 5 found missing,
// so the sums of its 400 products are the size of a large shop's ("-250,000.00" used).
class GeneratedShopFitTest : public EveryLayoutFit {
protected:
    void SetUp() override
    {
        PrintingShopFixture::SetUp();
        Sql("DELETE FROM Ze18Product");
        CreateTestRows(400);
        Sql("UPDATE Ze18Product SET VendorID = 'V1', Status = 0, OnHandQty = 4470, Billable = -1, "
            "Included = CASE WHEN CAST(SUBSTR(ProductID, 5) AS INTEGER) % 2 = 0 THEN -1 ELSE 0 END");
        const struct {
            int32_t type;
            const char *date;
            double qty, cost;
        } month[] = {{7, "2024-01-01 00:00:01", 2500, 15.95}, {5, "2024-01-04 16:45:00", 625, 15.95},
                     {6, "2024-01-04 11:59:58", 600, 15.95}, {4, "2024-01-05 09:00:00", -5, 15.95}};
        for (const auto &m : month)
            Sql("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost, TechID) "
                "SELECT ?, ProductID, ?, ?, ?, 'Tech1' FROM Ze18Product",
                {m.type, QString(m.date), m.qty, m.cost});
        // One bill of 40 lines and a quote, a purchase order of 40 lines.
        AddROHeader("5001", 3, 99);
        AddROHeader("5002", 0, 0);
        for (int i = 1; i <= 40; ++i) {
            const QString id = "Prod" + QString::number(i * 10);
            AddROLine("5001", 3, id, 625, 15.95, 12.95, i % 3 != 0, "Booth", "Tech1");
            AddROLine("5002", 0, id, 25, 15.95, 12.95, true, "Booth", "Tech1");
            AddPOLine("PO-5001", id, 600, 15.95);
        }
        const QDateTime at(QDate(2024, 1, 4), QTime(11, 59, 58));
        Sql("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DatePrinted, TechID) VALUES (?, ?, ?, ?, ?, ?)",
            {QString("PO-5001"), QString("V1"), at, int32_t(10), at, QString("Tech1")});
    }
};

TEST_F(GeneratedShopFitTest, NoFigureOfALargeShopsMonthLiesOnTwoLinesOrOverAnother)
{
    CheckEveryLayout("V1", "5001", 3, "5002", "PO-5001");
}

TEST_F(FiguresFitTest, EveryTextFitsApartFromItsNeighboursAndEveryPrintIsOnItsPaper)
{
    CheckEveryLayout(kVendor, kRO, 9, "2002", "PO-2024-0000017");
}

// Answers every message box with OK and keeps its title: a label run may warn about a code or a
// text that a small label cannot hold.
class Warnings : public vb::PromptHandler {
public:
    Warnings() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~Warnings() override { vb::SetPromptHandler(previous_); }
    int MsgBox(const QString &text, int, const QString &title) override
    {
        Titles << title;
        Texts << text;
        return vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *cancelled) override
    {
        if (cancelled) *cancelled = true;
        return {};
    }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString FolderName(const QString &, const QString &) override { return {}; }
    QStringList Titles, Texts;
    // The products a "Text too large" box names as lacking the field `caption`.
    QStringList LeftOff(const QString &caption) const
    {
        QStringList products;
        for (qsizetype i = 0; i < Titles.size(); ++i) {
            if (Titles[i] != "Text too large") continue;
            const QRegularExpression named(QRegularExpression::escape(caption) + " \\(([^)]*)\\)");
            const QRegularExpressionMatch m = named.match(Texts[i]);
            if (m.hasMatch()) products << m.captured(1).split(", ");
        }
        return products;
    }
    // Whether a barcode box named the code (too long for its space, or not encodable).
    bool CodeNamed(const QString &value) const
    {
        for (qsizetype i = 0; i < Titles.size(); ++i)
            if (Titles[i] != "Text too large" && Texts[i].contains(value)) return true;
        return false;
    }

private:
    vb::PromptHandler *previous_;
};

// Every label set-up, on every stock of the catalogue and at every font size it offers, with every
// field, the picture and the usage colouring on: the long IDs, names, reference IDs, codes, pack
// sizes and nine-digit and negative prices of the shop fit their boxes, run into nothing, and every
// text and every code is drawn wholly inside its own label (within its column of the sheet), never
// past its edge onto the sheet or over a neighbour.
TEST_F(FiguresFitTest, EveryLabelOfEveryStockKeepsItsTextsOnItsLabel)
{
    const QString savedINI = strINIFile;
    ASSERT_NO_FATAL_FAILURE(PrepareLabels());
    const struct {
        QString id, barcode, barcode2, reference, unit;
        double list, reorder;
        QStringList shown;   // what a label that holds all its texts shows of them
    } products[] = {
        {kLatinID, "3M-051131-05887-XY-ABCDEF", "00712345001234567890", "REF-ALPHA-BRAVO-CHARLIE-25",
         "Case of twelve quarts", 999999999.99, 9999, {kLatinID, kLatinName, "REF-ALPHA-BRAVO-CHARLIE-25", "$999,999,999.99"}},
        {kCyrillicID, "7", "", QString::fromUtf8("КАТАЛОГ-НОМЕР-25-СИМВОЛОВ"), QString::fromUtf8("Коробка"),
         -99999999.99, 12, {kCyrillicID, kCyrillicName, QString::fromUtf8("КАТАЛОГ-НОМЕР-25-СИМВОЛОВ"), "-$99,999,999.99"}},
        {"BIG3", "SB1002AX12QZ", "Q", "R1", "Each", 99999.99, 1, {"BIG3", "Paint Mixing Bank", "R1", "$99,999.99"}},
    };
    for (const auto &p : products)
        Sql("UPDATE Ze18Product SET ToPrint = ?, Barcode = ?, Barcode2 = ?, ReferenceID = ?, ReorderUnit = ?, "
            "ListCost = ?, ReorderQty = ? WHERE ProductID = ?",
            {true, p.barcode, p.barcode2, p.reference, p.unit, p.list, p.reorder, p.id});
    for (const LabelSetup &setup : LabelSetups()) {
        SCOPED_TRACE(setup.Window.toStdString());
        const auto open = [&] { return OpenLabelSetup(setup); };
        frmLabelSetup *w = open();
        ASSERT_NE(w, nullptr);
        double largest = 0;
        QStringList largestTall;
        QStringList stocks;
        for (int i = 0; i < w->cmbStyle->ListCount(); ++i) stocks << w->cmbStyle->List(i).section(" -", 0, 0);
        ASSERT_FALSE(stocks.isEmpty());
        w->Unload();
        for (const QString &stock : stocks) {
            WriteINI(setup.LabelType, "Format", stock, strINIFile);
            w = open();
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->cmbStyle->List(w->cmbStyle->ListIndex()).startsWith(stock));
            for (CheckBox *c : {w->chkDesc, w->chkItemID, w->chkPrice, w->chkBarcode, w->chkBarcode2, w->chkReferenceID,
                                w->chkPicture, w->chkColorLine})
                c->SetValue(1);
            const int fonts = w->cmbFont->Visible() ? w->cmbFont->ListCount() : 1;
            QString layer;
            double area = 0;
            for (int font = 0; font < fonts; ++font) {
                const QString what = setup.Window + " " + stock + (w->cmbFont->Visible() ? " " + w->cmbFont->List(font) : "");
                SCOPED_TRACE(what.toStdString());
                if (w->cmbFont->Visible()) w->cmbFont->SetListIndex(font);
                Warnings warnings;
                modals.Expect("frmSelectDateRange", [](Form *d) { test::Click(static_cast<DateRangeDialog *>(d)->cmdSave); });
                modals.Expect("frmPreview", [&](Form *f) {
                    const reporting::Document &doc = static_cast<reporting::ReportPreview *>(f)->ReportSource()->Pages();
                    EXPECT_GT(doc.Count(), 0);
                    CheckFit(what, doc);
                    // The labels of the sheet: across in steps of the label and its spacing (closer
                    // where a row of them is wider than the print width), down in steps of the
                    // label and its spacing.
                    const frmLabelSetup::PageValues &v = w->Page();
                    const int across = std::max<int>(1, v.Columns);
                    const double column = std::min<double>(v.LabelWidth, (v.PrintWidth - (across - 1) * v.HSpacing) / across);
                    const double wide = column, high = v.LabelHeight;
                    const double stepAcross = column + v.HSpacing, stepDown = v.LabelHeight + v.VSpacing;
                    const auto label = [&](QPointF at) {
                        const double c = std::floor((at.x() - v.Left + 0.5) / stepAcross);
                        const double r = std::floor((at.y() - v.Top + 0.5) / stepDown);
                        return QRectF(v.Left + c * stepAcross, v.Top + r * stepDown, wide, high).adjusted(-0.5, -0.5, 0.5, 0.5);
                    };
                    for (const reporting::Page &page : doc.Pages)
                        for (const reporting::PageItem &it : page.Items) {
                            if (it.Kind != reporting::PageItem::Bars &&
                                !(it.Kind == reporting::PageItem::Text && !it.Str.isEmpty()))
                                continue;
                            const QRectF drawn = it.Kind == reporting::PageItem::Text ? reporting::DrawnTextRect(it) : it.Box;
                            const QRectF on = label(drawn.topLeft());
                            if (!on.contains(drawn))
                                ADD_FAILURE() << what.toStdString() << ": \""
                                              << (it.Kind == reporting::PageItem::Text ? it.Str.toStdString() : "bars")
                                              << "\" drawn at " << drawn.left() << "," << drawn.top() << " - "
                                              << drawn.right() << "," << drawn.bottom() << " leaves its label "
                                              << on.left() << "," << on.top() << " - " << on.right() << "," << on.bottom();
                        }
                    // The texts in the order they were laid out, a wrapped one's lines one after
                    // the other.
                    for (const reporting::Page &page : doc.Pages)
                        for (const reporting::PageItem &it : page.Items)
                            if (it.Kind == reporting::PageItem::Text) layer += it.Str;
                    layer.remove(QRegularExpression("\\s"));
                    area = v.LabelWidth * v.LabelHeight;
                    Keep(doc, "label " + what);
                    f->Unload();
                });
                w->cmdPreview->ClickByUser();
                modals.Verify();
                for (const QString &title : warnings.Titles)
                    EXPECT_TRUE(title == "Text too large" || title == "Barcode too large") << title.toStdString();
                // A text is left off a label only with the warning.
                const bool tall = warnings.Titles.contains("Text too large");
                for (const auto &p : products) {
                    for (const QString &text : p.shown) {
                        if (!tall) {
                            EXPECT_TRUE(layer.contains(QString(text).remove(' '))) << text.toStdString();
                        }
                    }
                }
                if (area > largest) {
                    largest = area;
                    largestTall.clear();
                }
                if (area == largest && tall) largestTall << what;
            }
            w->Unload();
        }
        // The largest labels of the catalogue hold every text at every size.
        EXPECT_EQ(largestTall.join(", ").toStdString(), "");
    }
    rsLabels.Close();
    strINIFile = savedINI;
}

// Every label set-up on every stock at every font size, with the fields ticked in turn (all, all
// but one, one alone; on the smallest stock every combination): each label prints each ticked
// field that it holds, and a field it lacks is named after the run with the label's product. A
// label is blank only where every field it was to print was named; no field prints over another
// and none leaves its label.
TEST_F(FiguresFitTest, EveryLabelPrintsTheFieldsThatFitItAndNamesTheRest)
{
    const QString savedINI = strINIFile;
    ASSERT_NO_FATAL_FAILURE(PrepareLabels());
    const struct {
        QString id, name, barcode, barcode2, reference, price;
        double list;
    } products[] = {
        {kLatinID, kLatinName, "3M-051131-05887-XY-ABCDEF", "00712345001234567890", "REF-ALPHA-BRAVO-CHARLIE-25",
         "$999,999,999.99", 999999999.99},
        {kCyrillicID, kCyrillicName, "7", "", QString::fromUtf8("КАТАЛОГ-НОМЕР-25-СИМВОЛОВ"), "-$99,999,999.99", -99999999.99},
        {"BIG3", "Paint Mixing Bank", "SB1002AX12QZ", "Q", "R1", "$99,999.99", 99999.99},
    };
    for (const auto &p : products)
        Sql("UPDATE Ze18Product SET ToPrint = ?, Barcode = ?, Barcode2 = ?, ReferenceID = ?, ListCost = ? WHERE ProductID = ?",
            {true, p.barcode, p.barcode2, p.reference, p.list, p.id});
    // The labels follow one another in the order the set-up reads the products.
    const QStringList order = SqlLines("SELECT ProductID FROM Ze18Product WHERE ToPrint = ?" +
                                           dao::ProductIDOrderBy("ProductID"),
                                       {true});
    ASSERT_EQ(order.size(), qsizetype(std::size(products)));
    enum { Desc, ItemID, Price, Code, Code2, RefID, kFields };
    const char *captions[kFields] = {"Description", "Item #", "Price", "", "", "ReferenceID"};
    for (const LabelSetup &setup : LabelSetups()) {
        SCOPED_TRACE(setup.Window.toStdString());
        const auto open = [&] { return OpenLabelSetup(setup); };
        frmLabelSetup *w = open();
        ASSERT_NE(w, nullptr);
        QStringList stocks;
        for (int i = 0; i < w->cmbStyle->ListCount(); ++i) stocks << w->cmbStyle->List(i).section(" -", 0, 0);
        // The smallest stock of the catalogue, by the area of its label.
        QString smallest;
        double least = 1e18;
        for (const QString &stock : stocks) {
            w->Unload();
            WriteINI(setup.LabelType, "Format", stock, strINIFile);
            w = open();
            ASSERT_NE(w, nullptr);
            const double area = double(w->Page().LabelWidth) * w->Page().LabelHeight;
            if (area < least) {
                least = area;
                smallest = stock;
            }
        }
        w->Unload();
        for (const QString &stock : stocks) {
            std::vector<unsigned> masks;
            const unsigned all = (1u << kFields) - 1;
            if (stock == smallest) {
                for (unsigned m = 1; m <= all; ++m) masks.push_back(m);
            } else {
                masks.push_back(all);
                for (unsigned f = 0; f < kFields; ++f) masks.insert(masks.end(), {all & ~(1u << f), 1u << f});
            }
            WriteINI(setup.LabelType, "Format", stock, strINIFile);
            w = open();
            ASSERT_NE(w, nullptr);
            CheckBox *boxes[kFields] = {w->chkDesc, w->chkItemID, w->chkPrice, w->chkBarcode, w->chkBarcode2, w->chkReferenceID};
            w->chkPicture->SetValue(0);
            w->chkColorLine->SetValue(0);
            const int fonts = w->cmbFont->Visible() ? w->cmbFont->ListCount() : 1;
            for (int font = 0; font < fonts; ++font) {
                if (w->cmbFont->Visible()) w->cmbFont->SetListIndex(font);
                for (const unsigned mask : masks) {
                    QStringList ticked;
                    for (int f = 0; f < kFields; ++f) {
                        boxes[f]->SetValue(mask & (1u << f) ? 1 : 0);
                        if (mask & (1u << f)) ticked << boxes[f]->Caption();
                    }
                    const QString what = setup.Window + " " + stock +
                                         (w->cmbFont->Visible() ? " " + w->cmbFont->List(font) : "") + " " + ticked.join("+");
                    SCOPED_TRACE(what.toStdString());
                    // What each label drew: its texts (a wrapped one whole) and its codes.
                    struct Drawn {
                        QStringList texts;
                        int bars = 0;
                    };
                    std::vector<Drawn> labels;
                    Warnings warnings;
                    modals.Expect("frmPreview", [&](Form *f) {
                        const reporting::Document &doc = static_cast<reporting::ReportPreview *>(f)->ReportSource()->Pages();
                        CheckFit(what, doc, false);
                        const frmLabelSetup::PageValues &v = w->Page();
                        const int across = std::max<int>(1, v.Columns);
                        const double column = std::min<double>(v.LabelWidth, (v.PrintWidth - (across - 1) * v.HSpacing) / across);
                        const double stepAcross = column + v.HSpacing, stepDown = v.LabelHeight + v.VSpacing;
                        ASSERT_EQ(doc.Pages.size(), 1u);
                        const reporting::PageItem *bars = nullptr;
                        for (const reporting::PageItem &it : doc.Pages[0].Items) {
                            const bool text = it.Kind == reporting::PageItem::Text && !it.Str.trimmed().isEmpty();
                            // A code's caption follows its bars, under them: it is the code's, not a field's.
                            const bool caption = text && bars && std::abs(it.Box.top() - bars->Box.bottom()) < 1 &&
                                                 (it.Flags & Qt::AlignHCenter);
                            bars = it.Kind == reporting::PageItem::Bars ? &it : nullptr;
                            if (caption || (!text && it.Kind != reporting::PageItem::Bars)) continue;
                            const QRectF drawn = text ? reporting::DrawnTextRect(it) : it.Box;
                            const int c = int(std::floor((drawn.left() - v.Left + 0.5) / stepAcross));
                            const int r = int(std::floor((drawn.top() - v.Top + 0.5) / stepDown));
                            const size_t at = size_t(r * across + c);
                            if (labels.size() <= at) labels.resize(at + 1);
                            if (text) labels[at].texts << (it.More && !it.More->WrappedFrom.isEmpty() ? it.More->WrappedFrom : it.Str);
                            else ++labels[at].bars;
                        }
                        f->Unload();
                    });
                    w->cmdPreview->ClickByUser();
                    modals.Verify();
                    labels.resize(std::size(products));
                    for (const auto &p : products) {
                        const size_t i = size_t(order.indexOf(p.id));
                        SCOPED_TRACE((p.id + " drew: " + labels[i].texts.join(" | ") + " bars " + QString::number(labels[i].bars) + " warned: " + warnings.Texts.join(" // ")).toStdString());
                        const QString values[kFields] = {p.name, p.id, p.price, (mask & (1u << Code) ? p.barcode : p.id).toUpper(),
                                                         p.barcode2.toUpper(), p.reference};
                        bool allNamed = true;   // every field the label was to print was named
                        int codes = 0;
                        for (int f = 0; f < kFields; ++f) {
                            const bool code = f == Code || f == Code2;
                            // The first code prints the ID when Barcode is not ticked.
                            if (!(mask & (1u << f)) && f != Code) continue;
                            if (values[f].isEmpty()) continue;
                            if (code) {
                                if (warnings.CodeNamed(values[f])) continue;
                                allNamed = false;
                                ++codes;
                                continue;
                            }
                            const bool named = warnings.LeftOff(captions[f]).contains(p.id);
                            const bool shown = labels[i].texts.contains(values[f]) ||
                                               labels[i].texts.join("").remove(' ').contains(QString(values[f]).remove(' '));
                            EXPECT_TRUE(shown != named) << captions[f] << (shown ? " printed and named" : " neither printed nor named");
                            if (!named) allNamed = false;
                        }
                        EXPECT_EQ(labels[i].bars > 0 ? codes : 0, codes) << "every code not named prints";
                        if (!allNamed) {
                            EXPECT_TRUE(labels[i].bars > 0 || !labels[i].texts.isEmpty()) << "a blank label";
                        }
                    }
                    // Turning Barcode2 off is advised only where a second code was too long.
                    for (qsizetype t = 0; t < warnings.Titles.size(); ++t) {
                        if (warnings.Titles[t] != "Barcode too large" || !warnings.Texts[t].contains("Barcode2")) continue;
                        bool second = false;
                        for (const auto &p : products)
                            second = second || (mask & (1u << Code2) && !p.barcode2.isEmpty() &&
                                                warnings.Texts[t].contains(p.barcode2.toUpper()));
                        EXPECT_TRUE(second) << warnings.Texts[t].toStdString();
                    }
                }
            }
            w->Unload();
        }
    }
    rsLabels.Close();
    strINIFile = savedINI;
}

} // namespace
