// A demonstration layout on a small shop database: report header, page header with page N of M,
// a keyless group around two nested groups, a detail hidden per row by its handler, group footers
// with the last row's values and handler totals, a sub-report that runs across a page break and a
// Code 128 barcode. Set TB_REPORT_DEMO_DIR to keep its PDF for a look.
#include "ReportTestUtil.h"
#include "platform/dao/Database.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/OutputFormat.h"
#include "platform/vb/Currency.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

// The name given here is the key by which handlers find the label again through Ctl. Labels
// created with an empty text are placeholders that a handler fills while the report runs.
void AddCaption(Section &s, const QString &name, const QString &text, double l, double t, double w, double h = 270,
             Alignment a = Alignment::Left, bool bold = false)
{
    auto &c = s.Add<Label>(name);
    c.SetGeometry(l, t, w, h);
    c.SetCaption(text);
    c.SetAlignment(a);
    c.SetBold(bold);
}

// The control sits at the top of its section and is 270 high, so several in one section form a
// line. A field that starts with "=" is an expression over the row's fields. The reference
// returned lets the caller set more properties, such as bold.
TextBox &Bound(Section &s, const QString &name, const QString &field, double l, double w, const QString &fmt = {},
               Alignment a = Alignment::Left)
{
    auto &c = s.Add<TextBox>(name);
    c.SetGeometry(l, 0, w, 270);
    c.SetDataField(field);
    c.SetOutputFormat(fmt);
    c.SetAlignment(a);
    return c;
}

// The layout used as the sub-report. It has no data source of its own: the valuation report sets
// the database, query and parameters before this one runs.
class arDemoHistory : public Layout {
public:
    arDemoHistory() : Layout("arDemoHistory")
    {
        // No key field is given, so the group encloses all rows; its header serves as the title
        // and its footer as the place for the count.
        Group g = AddGroup("GroupHeader1", "GroupFooter1");
        g.Header->SetHeight(360);
        AddCaption(*g.Header, "lblHistory", "Adjustments", 90, 0, 3000, 270, Alignment::Left, true);
        auto &rule = g.Header->Add<Line>("Line1");
        rule.SetPoints(90, 300, 10980, 300);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        Bound(d, "txtProductID", "ProductID", 90, 1800);
        Bound(d, "txtAdjDate", "AdjDate", 1980, 1800, "m/d/yyyy");
        Bound(d, "txtAdjQty", "AdjQty", 3870, 1200, "#,##0.00", Alignment::Right);
        Bound(d, "txtComment", "Comment", 5310, 5600);
        g.Footer->SetHeight(360);
        AddCaption(*g.Footer, "lblCount", "", 90, 90, 4000);
    }
    // Rows fetched in the current run. It is raised in FetchData and read in the group footer,
    // which is formatted after the last row.
    int lines = 0;

protected:
    void ActiveReport_ReportStart() override { lines = 0; }
    void ActiveReport_FetchData(bool &eof) override
    {
        // A call with eof set brings no row and must not be counted. With the test data this ends
        // at 56.
        if (!eof) ++lines;
    }
    void GroupFooter1_Format() override { Ctl<Label>("lblCount").SetCaption(QString::number(lines) + " adjustments"); }
};

// The main layout. The constructor lays out sections and controls only; the handlers below fill in
// whatever depends on the data. Each group header clears its own total, the detail adds to all
// three levels, and each footer prints its level before the next header clears it.
class arDemoValuation : public Layout {
public:
    // Must be set before Run, because the report footer hands it to the sub-report.
    QString dbFile;
    arDemoValuation() : Layout("arDemoValuation")
    {
        SetPrintWidth(11160);
        Section &rh = AddSection(SectionKind::ReportHeader, "ReportHeader");
        rh.SetHeight(540);
        AddCaption(rh, "lblReportTitle", "Inventory Valuation by Class and Vendor", 90, 90, 10980, 450, Alignment::Center, true);
        Ctl<Label>("lblReportTitle").SetFontSize(16);

        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(1710);
        AddCaption(ph, "lblCompanyName", "", 90, 90, 4680, 1080);
        AddCaption(ph, "lblPage", "Page", 8640, 90, 540, 270, Alignment::Right);
        auto &n = ph.Add<TextBox>("txtPage");
        n.SetGeometry(9270, 90, 540, 270);
        n.SetSpecial(SpecialField::PageNumber);
        AddCaption(ph, "lblOf", "of", 9810, 90, 360, 270, Alignment::Center);
        auto &m = ph.Add<TextBox>("txtPages");
        m.SetGeometry(10170, 90, 540, 270);
        m.SetSpecial(SpecialField::PageCount);
        // The left edges and widths repeat those of the detail controls below, so a column that is
        // moved there must be moved here too.
        const struct { const char *name, *text; double left, width; Alignment a; } heads[] = {
            {"lblH1", "Product ID", 540, 1440, Alignment::Left},  {"lblH2", "Product Name", 2070, 3600, Alignment::Left},
            {"lblH3", "Qty", 5760, 1260, Alignment::Right},       {"lblH4", "Cost", 7110, 1620, Alignment::Right},
            {"lblH5", "Extended", 8820, 2160, Alignment::Right}};
        for (const auto &h : heads) AddCaption(ph, h.name, h.text, h.left, 1350, h.width, 270, h.a, true);
        ph.Add<Line>("Line1").SetPoints(90, 1650, 11070, 1650);

        Group all = AddGroup("GroupHeader1", "GroupFooter1");           // keyless: once around all rows
        // Groups are added from the outside in. A group breaks when its key changes, so the query
        // must sort by ClassName and then VendorID, or a class would be split into several groups.
        Group cls = AddGroup("GroupHeader2", "GroupFooter2", "ClassName");
        Group ven = AddGroup("GroupHeader3", "GroupFooter3", "VendorID");
        // The outer group is needed only for its footer, so its header takes no space.
        all.Header->SetHeight(0);
        cls.Header->SetHeight(315);
        Bound(*cls.Header, "txtClass", "ClassName", 90, 4000).SetBold(true);
        ven.Header->SetHeight(270);
        AddCaption(*ven.Header, "lblVendor", "", 360, 0, 4000);

        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        Bound(d, "txtProductID", "ProductID", 540, 1440);
        Bound(d, "txtProductName", "ProductName", 2070, 3600);
        Bound(d, "txtQty", "OnHandQty", 5760, 1260, "#,##0.00", Alignment::Right);
        Bound(d, "txtCost", "Cost", 7110, 1620, "#,##0.00", Alignment::Right);
        // Evaluated by the report for the printed column, while Detail_Format works out the same
        // product again for the totals: 2.5 * 61.25 = 153.125, printed as 153.13.
        Bound(d, "txtExtended", "=OnHandQty * Cost", 8820, 2160, "#,##0.00", Alignment::Right);

        ven.Footer->SetHeight(300);
        // In a footer a bound field shows the group's last row, even when that row's detail was
        // hidden.
        Bound(*ven.Footer, "txtLastProduct", "ProductName", 2070, 3600);
        AddCaption(*ven.Footer, "lblVendorTotal", "", 7110, 0, 3870, 270, Alignment::Right);
        cls.Footer->SetHeight(450);
        cls.Footer->Add<Line>("Line2").SetPoints(7110, 45, 11070, 45);
        AddCaption(*cls.Footer, "lblClassTotal", "", 4000, 90, 6980, 270, Alignment::Right, true);
        all.Footer->SetHeight(540);
        AddCaption(*all.Footer, "lblGrandTotal", "", 4000, 180, 6980, 270, Alignment::Right, true);

        Section &pf = AddSection(SectionKind::PageFooter, "PageFooter");
        pf.SetHeight(720);
        auto &code = pf.Add<Barcode>("fldCode");
        code.SetGeometry(2880, 90, 5310, 600);
        code.SetCaptionPosition(CaptionPosition::Below);
        code.SetFont("Arial", 8);
        code.SetAlignment(Alignment::Center);

        Section &rf = AddSection(SectionKind::ReportFooter, "ReportFooter");
        rf.SetHeight(540);
        // The height is just a starting size. The 56 rows of 270 need 15120, so the sub-report
        // grows and runs over the page end.
        rf.Add<SubReport>("SubHistory").SetGeometry(0, 180, 11160, 360);
    }

protected:
    // Clears whatever a run leaves behind, so the same object can be run again with the same
    // result. The history layout is created anew because ReportEnd discards it.
    void ActiveReport_ReportStart() override
    {
        grand_ = cls_ = ven_ = vb::Currency();
        hidden_ = 0;
        Ctl<Label>("lblCompanyName").SetCaption("Body Shop Supply\r\n100 Main Street\r\nSpringfield  IL  62701\r\n217-555-0100");
        Ctl<Barcode>("fldCode").SetValue("inv/2024-a");
        Ctl<SubReport>("SubHistory").SetReport(std::make_unique<arDemoHistory>());
    }
    void GroupHeader2_Format() override { cls_ = vb::Currency(); }
    void GroupHeader3_Format() override
    {
        ven_ = vb::Currency();
        // Read straight from the recordset, which stands on the vendor's first row when its header
        // is formatted.
        Ctl<Label>("lblVendor").SetCaption("Vendor: " + DAODataControl1.Recordset()->Value("VendorID").ToString());
    }
    void Detail_Format() override
    {
        const dao::Recordset &rs = *DAODataControl1.Recordset();
        const vb::Variant qty = rs.Value("OnHandQty"), cost = rs.Value("Cost");
        // A null quantity or cost counts as zero. Currency keeps four decimals, so 153.125 is
        // added unrounded, and rounding happens only when a total is printed.
        const vb::Currency ext = vb::Currency::FromDouble((qty.IsNull() ? 0.0 : qty.ToDouble()) * (cost.IsNull() ? 0.0 : cost.ToDouble()));
        ven_ += ext;
        cls_ += ext;
        grand_ += ext;
        const bool show = !qty.IsNull() && qty.ToDouble() != 0;
        // Set for each row in both directions, because the flag belongs to the section: a row with
        // stock has to switch it back on after a hidden one. The totals are added before this, so
        // hiding a row does not change them.
        Sections("Detail").SetVisible(show);   // products without stock are counted, not listed
        hidden_ += show ? 0 : 1;
    }
    void GroupFooter3_Format() override { Ctl<Label>("lblVendorTotal").SetCaption("Vendor total " + Money(ven_)); }
    void GroupFooter2_Format() override
    {
        // The class name is taken from the group header's own text box, so header and footer show
        // the same spelling.
        Ctl<Label>("lblClassTotal").SetCaption("Total for " + Ctl<TextBox>("txtClass").Text() + ": " + Money(cls_));
    }
    void GroupFooter1_Format() override
    {
        Ctl<Label>("lblGrandTotal").SetCaption(QStringLiteral("Grand Total (%1 not listed): %2").arg(hidden_).arg(Money(grand_)));
    }
    void ReportFooter_Format() override
    {
        // The data source is set here, before the sub-report in this footer is laid out. The
        // parameter 0 leaves out adjustments with no quantity.
        Layout *h = Ctl<SubReport>("SubHistory").Report();
        h->DAODataControl1.DatabaseName = dbFile;
        h->DAODataControl1.RecordSource = "SELECT ProductID, AdjDate, AdjQty, Comment FROM History WHERE AdjQty <> ? ORDER BY AdjID";
        h->DAODataControl1.Parameters = {vb::Variant(0)};
    }
    void ActiveReport_ReportEnd() override { Ctl<SubReport>("SubHistory").Clear(); }

private:
    // Rounds to two decimals and adds thousands separators, for example 1090.675 becomes "$
    // 1,090.68".
    static QString Money(vb::Currency c) { return "$ " + FormatOutput(vb::Variant(c), "###,###,###,##0.00"); }
    vb::Currency grand_, cls_, ven_;
    int hidden_ = 0;
};

// Builds a fresh database in a temporary folder for each test; the folder is removed together with
// the fixture.
class DemoReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath("shop.mdb");
        dao::Database db = dao::CreateDatabase(path_);
        // The text columns compare without regard to case, which is what lets "paint" and "Paint"
        // sort and group together.
        db.ExecuteScript(
            "CREATE TABLE Products (ProductID TEXT(25) COLLATE NOCASE PRIMARY KEY, ProductName TEXT(50) COLLATE NOCASE,"
            " ClassName TEXT(25) COLLATE NOCASE, VendorID TEXT(25) COLLATE NOCASE, OnHandQty SINGLE, Cost CURRENCY);"
            "CREATE TABLE History (AdjID LONG PRIMARY KEY, ProductID TEXT(25) COLLATE NOCASE, AdjDate DATETIME,"
            " AdjQty SINGLE, Comment TEXT(100) COLLATE NOCASE);");
        // Product 102 is the last PPG row, has no stock and spells its class in lower case, so one
        // row covers three rules. Product 201 has no stock either but is not the last of its
        // vendor, so its name should appear nowhere.
        const struct { const char *id, *name, *cls, *vendor; double qty, cost; } products[] = {
            {"100", "Clear coat, 1 gal", "Paint", "PPG", 4, 89.5},   {"101", "Base coat white", "Paint", "PPG", 2.5, 61.25},
            {"102", "Base coat black", "paint", "PPG", 0, 61.25},    {"110", "Primer \"high build\"", "Paint", "SW", 6, 42},
            {"111", "Sealer grey", "Paint", "SW", 1, 38.75},         {"200", "Sanding disc P400", "Abrasives", "3M", 300, 0.42},
            {"201", "Sanding disc P800", "Abrasives", "3M", 0, 0.44}, {"202", "Scuff pad", "Abrasives", "3M", 40, 1.1},
            {"210", "Masking tape 2in", "Abrasives", "NOR", 24, 4.95}};
        for (const auto &p : products)
            db.Execute("INSERT INTO Products VALUES (?, ?, ?, ?, ?, ?)",
                       {p.id, p.name, p.cls, p.vendor, p.qty, vb::Currency::FromDouble(p.cost)});
        // Each fifth adjustment gets quantity 0, so 14 of the 70 are filtered out and 56 remain;
        // number 70 is one of them, which makes 69 the last one printed. The day, 1 + i % 28,
        // stays between 1 and 28 and is valid in March.
        for (int i = 1; i <= 70; ++i)
            db.Execute("INSERT INTO History VALUES (?, ?, ?, ?, ?)",
                       {int32_t(i), QString::number(100 + i % 12), QDateTime(QDate(2024, 3, 1 + i % 28), QTime(8, 0)),
                        double(i % 5 == 0 ? 0 : i), QStringLiteral("Count correction %1").arg(i)});
        // Closed before the report opens the same file by its path.
        db.Close();
    }

    std::unique_ptr<arDemoValuation> Bind()
    {
        auto r = std::make_unique<arDemoValuation>();
        r->dbFile = path_;
        r->DAODataControl1.DatabaseName = path_;
        // The descending class order puts Paint before Abrasives. No product has the ID 999, so
        // the condition exercises a bound parameter without removing a row.
        r->DAODataControl1.RecordSource =
            "SELECT * FROM Products WHERE ProductID <> ? ORDER BY ClassName DESC, VendorID, ProductID";
        r->DAODataControl1.Parameters = {vb::Variant("999")};
        return r;
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(DemoReport, PrintsGroupsTotalsSubReportAndBarcodeTheSameOnEveryRun)
{
    auto r = Bind();
    r->Run();
    // A copy, so it still holds the first run's pages when they are compared after the second.
    const Document first = r->Pages();
    // Asserted because both pages are indexed on the next line.
    ASSERT_EQ(first.Count(), 2);
    const Page &p1 = first.Pages[0], &p2 = first.Pages[1];

    // Page header on both pages, with page N of M.
    for (const Page *p : {&p1, &p2}) {
        EXPECT_TRUE(FindText(*p, "Product Name"));
        EXPECT_TRUE(FindText(*p, "2"));
        EXPECT_TRUE(FindText(*p, "inv/2024-a"));   // the barcode's caption in the page footer
        EXPECT_TRUE(std::any_of(p->Items.begin(), p->Items.end(), [](const PageItem &i) { return i.Kind == PageItem::Bars; }));
    }
    EXPECT_TRUE(FindText(p1, "Inventory Valuation by Class and Vendor"));
    EXPECT_FALSE(FindText(p2, "Inventory Valuation by Class and Vendor"));

    // Products without stock are hidden but counted; "paint" and "Paint" are one class.
    // PPG's last row has no stock: its detail is hidden, yet the vendor footer shows its name.
    EXPECT_EQ(Texts(p1).count("Base coat black"), 1);
    ASSERT_TRUE(FindText(p1, "Vendor total $ 511.13"));
    // Equal tops show that the name stands on the vendor footer's line and not on a detail line of
    // its own.
    EXPECT_DOUBLE_EQ(FindText(p1, "Base coat black")->Box.top(), FindText(p1, "Vendor total $ 511.13")->Box.top());
    EXPECT_FALSE(FindText(p1, "Sanding disc P800"));
    EXPECT_TRUE(FindText(p1, "Total for Paint: $ 801.88"));        // 358 + 153.125 + 0 + 252 + 38.75
    EXPECT_TRUE(FindText(p1, "Total for Abrasives: $ 288.80"));    // 126 + 0 + 44 + 118.8
    EXPECT_TRUE(FindText(p1, "Grand Total (2 not listed): $ 1,090.68"));
    EXPECT_TRUE(FindText(p1, "Vendor total $ 290.75"));           // SW: 252 + 38.75
    EXPECT_TRUE(FindText(p1, "Sealer grey"));                      // SW's last row, shown in its footer
    EXPECT_TRUE(FindText(p1, "153.13"));                           // the field expression of a row

    // The sub-report starts on page 1 and continues on page 2 below the master's page header.
    EXPECT_TRUE(FindText(p1, "Adjustments"));
    EXPECT_TRUE(FindText(p1, "Count correction 1"));
    EXPECT_TRUE(FindText(p2, "Count correction 69"));
    EXPECT_TRUE(FindText(p2, "56 adjustments"));
    const PageItem *firstOnP2 = nullptr;
    // Items need not be stored from top to bottom, so the topmost adjustment is found by comparing
    // positions.
    for (const PageItem &it : p2.Items)
        if (it.Str.startsWith("Count correction") && (!firstOnP2 || it.Box.top() < firstOnP2->Box.top())) firstOnP2 = &it;
    ASSERT_TRUE(firstOnP2);
    // 1710 is the height given to the PageHeader section, so the continued rows begin directly
    // below it, with no repeated group header in between.
    EXPECT_DOUBLE_EQ(firstOnP2->Box.top(), 500 + 1710);

    // Run again on the same object: a total, count or sub-report left over from the first run
    // would change the texts.
    r->Run();
    EXPECT_EQ(AllTexts(r->Pages()), AllTexts(first));

    // The PDF carries both pages and their text.
    QString out = qEnvironmentVariable("TB_REPORT_DEMO_DIR");
    // Without the variable the PDF goes to the fixture's temporary folder and disappears with it.
    if (out.isEmpty()) out = dir_.path();
    QDir().mkpath(out);
    const QString pdf = out + "/demo.pdf";
    ExportPdf(r->Pages(), pdf, "Inventory Valuation");
    const QString text = PdfText(pdf);
    // The extracted text has one form feed per page.
    EXPECT_EQ(text.count(QChar('\f')), 2);
    EXPECT_TRUE(text.contains("Body Shop Supply"));
    EXPECT_TRUE(text.contains("Grand Total (2 not listed): $ 1,090.68"));
    EXPECT_TRUE(text.contains("Count correction 69"));
}

} // namespace
