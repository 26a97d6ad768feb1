// The engine's contract with the layouts: event order, groups, hidden sections, re-runs, page
// numbers, sub-reports across pages, unbound rows, label positions and errors.
#include "ReportTestUtil.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include <QTemporaryDir>
#include "platform/reporting/Layout.h"
#include "platform/reporting/TextFit.h"
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <algorithm>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

// Rows of products by class and vendor, two groups deep.
dao::Recordset ClassVendorRows()
{
    return MakeRows({"Class", "Vendor", "ProductID", "Qty"},
                    {{"A", "V1", "p1", 1}, {"A", "V1", "p2", 0}, {"a", "V2", "p3", 3}, {"B", "V2", "p4", 4}});
}

class arRecorder : public Layout {
public:
    QStringList log;
    int detailTotal = 0;

    arRecorder() : Layout("arRecorder")
    {
        SetPrintWidth(11160);
        AddSection(SectionKind::ReportHeader, "ReportHeader").SetHeight(300);
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(400);
        ph.Add<Label>("lblTitle").SetGeometry(0, 0, 4000, 300);
        Group g1 = AddGroup("GroupHeader1", "GroupFooter1", "Class");
        Group g2 = AddGroup("GroupHeader2", "GroupFooter2", "Vendor");
        g1.Header->SetHeight(270);
        g2.Header->SetHeight(270);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        auto &id = d.Add<TextBox>("txtProductID");
        id.SetGeometry(90, 0, 1500, 270);
        id.SetDataField("ProductID");
        g2.Footer->SetHeight(270);
        auto &last = g2.Footer->Add<TextBox>("txtLastProduct");
        last.SetGeometry(90, 0, 1500, 270);
        last.SetDataField("productid");   // column names match without regard to case
        g1.Footer->SetHeight(270);
        AddSection(SectionKind::PageFooter, "PageFooter").SetHeight(300);
        AddSection(SectionKind::ReportFooter, "ReportFooter").SetHeight(300);
    }

protected:
    QString Cur() const
    {
        const dao::Recordset *r = DAODataControl1.Recordset();
        return r && !r->EOF() ? r->Value("ProductID").ToString() : QStringLiteral("EOF");
    }
    void ActiveReport_ReportStart() override { log << "Start " + Cur(); }
    void ActiveReport_DataInitialize() override { log << "Init"; }
    void ActiveReport_FetchData(bool &eof) override { log << (eof ? QStringLiteral("Fetch EOF") : "Fetch " + Cur()); }
    void ReportHeader_Format() override { log << "RH"; }
    void PageHeader_Format() override { log << "PH"; }
    void GroupHeader1_Format() override { log << "GH1 " + Cur(); }
    void GroupHeader2_Format() override { log << "GH2 " + Cur(); }
    void Detail_Format() override { log << "D " + Cur(); }
    void GroupFooter2_Format() override { log << "GF2 " + Ctl<TextBox>("txtLastProduct").Text(); }
    void GroupFooter1_Format() override { log << "GF1 " + Cur(); }
    void PageFooter_Format() override { log << "PF"; }
    void ReportFooter_Format() override { log << "RF " + Cur(); }
    void ActiveReport_ReportEnd() override { log << "End"; }
};

TEST(ReportEngine, EventsRunInPrintOrderAndFootersSeeTheLastRowOfTheirGroup)
{
    arRecorder r;
    r.DAODataControl1.SetRecordset(ClassVendorRows());
    r.Run();
    // "a" and "A" are one class: groups compare text without regard to case.
    const QStringList expected = {
        "Start p1", "Init", "Fetch p1", "RH", "PH", "GH1 p1", "GH2 p1", "D p1", "Fetch p2", "D p2", "GF2 p2",
        "Fetch p3", "GH2 p3", "D p3", "GF2 p3", "GF1 p3", "Fetch p4", "GH1 p4", "GH2 p4", "D p4", "GF2 p4",
        "GF1 p4", "Fetch EOF", "RF EOF", "PF", "End"};
    EXPECT_EQ(r.log, expected);
    ASSERT_EQ(r.Pages().Count(), 1);
}

TEST(ReportEngine, ReportHeaderPrintsAboveThePageHeaderOnTheFirstPage)
{
    arRecorder r;
    r.Sections("ReportHeader").Add<Label>("lblReport").SetGeometry(0, 0, 3000, 300);
    r.Ctl<Label>("lblReport").SetCaption("Report header");
    r.Ctl<Label>("lblTitle").SetCaption("Page header");
    r.DAODataControl1.SetRecordset(ClassVendorRows());
    r.Run();
    const Page &p = r.Pages().Pages[0];
    ASSERT_TRUE(FindText(p, "Report header") && FindText(p, "Page header"));
    EXPECT_DOUBLE_EQ(FindText(p, "Report header")->Box.top(), 500);
    EXPECT_DOUBLE_EQ(FindText(p, "Page header")->Box.top(), 800);
}

// Totals-only layouts: the detail is hidden, its Format still adds every row.
class arTotals : public Layout {
public:
    int formats = 0;
    double total = 0;
    arTotals(bool hideAll) : Layout("arTotals"), hideAll_(hideAll)
    {
        Group g = AddGroup("GroupHeader1", "GroupFooter1");   // keyless: once around all rows
        g.Header->SetHeight(270);
        g.Header->Add<Label>("lblHeading").SetGeometry(0, 0, 2000, 270);
        Ctl<Label>("lblHeading").SetCaption("Heading");
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        d.SetVisible(!hideAll);
        auto &t = d.Add<TextBox>("txtID");
        t.SetGeometry(0, 0, 2000, 270);
        t.SetDataField("ProductID");
        g.Footer->SetHeight(270);
        g.Footer->Add<TextBox>("txtTotal").SetGeometry(0, 0, 2000, 270);
    }

protected:
    void ActiveReport_ReportStart() override { total = 0; formats = 0; }
    void Detail_Format() override
    {
        ++formats;
        const double q = DAODataControl1.Recordset()->Value("Qty").ToDouble();
        total += q;
        if (!hideAll_) Sections("Detail").SetVisible(q > 0);   // rows without quantity do not print
    }
    void GroupFooter1_Format() override { Ctl<TextBox>("txtTotal").SetText("Total " + QString::number(total)); }

private:
    bool hideAll_;
};

TEST(ReportEngine, HiddenDetailStillFormatsEveryRowAndKeylessGroupPrintsOnce)
{
    struct Case { bool hideAll; QStringList printedIDs; };
    const Case cases[] = {{true, {}}, {false, {"p1", "p3", "p4"}}};
    for (const Case &c : cases) {
        arTotals r(c.hideAll);
        r.DAODataControl1.SetRecordset(ClassVendorRows());
        r.Run();
        EXPECT_EQ(r.formats, 4);
        const QStringList texts = Texts(r.Pages().Pages[0]);
        QStringList ids;
        for (const QString &t : texts)
            if (t.startsWith('p')) ids << t;
        EXPECT_EQ(ids, c.printedIDs) << "hideAll " << c.hideAll;
        EXPECT_EQ(texts.count("Heading"), 1);
        EXPECT_EQ(texts.filter("Total").value(0), "Total 8");
    }
}

// A bound box with an output format: the event sees the value's plain text, and a box whose format
// the event takes away prints that plain text, not an empty one.
class arFormatted : public Layout {
public:
    QStringList seen;
    arFormatted() : Layout("arFormatted")
    {
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        auto &q = d.Add<TextBox>("txtQty");
        q.SetGeometry(0, 0, 2000, 270);
        q.SetDataField("Qty");
        q.SetOutputFormat("0.00");
    }

protected:
    void Detail_Format() override
    {
        auto &q = Ctl<TextBox>("txtQty");
        seen << q.Text();
        if (DAODataControl1.Recordset()->Value("ProductID").ToString() == "p3") q.SetOutputFormat("");
    }
};

TEST(ReportEngine, FormattedBoundBoxGivesItsPlainTextToEventsAndPrintsItWithoutTheFormat)
{
    arFormatted r;
    r.DAODataControl1.SetRecordset(ClassVendorRows());
    r.Run();
    EXPECT_EQ(r.seen, QStringList({"1", "0", "3", "4"}));
    const QStringList texts = Texts(r.Pages().Pages[0]);
    EXPECT_EQ(texts, QStringList({"1.00", "0.00", "3", "4"}));   // a run keeps its changes to the end
}

TEST(ReportEngine, NoRowsPrintsNoGroupsButStillOnePage)
{
    arTotals r(false);
    r.DAODataControl1.SetRecordset(MakeRows({"ProductID", "Qty"}, {}));
    r.Run();
    ASSERT_EQ(r.Pages().Count(), 1);
    EXPECT_TRUE(Texts(r.Pages().Pages[0]).isEmpty());
}

// A layout that changes its own design during the run, paginates onto several pages and prints
// page N of M.
class arPaged : public Layout {
public:
    arPaged() : Layout("arPaged")
    {
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(600);
        ph.Add<Label>("lblTitle").SetGeometry(0, 0, 6000, 300);
        Ctl<Label>("lblTitle").SetCaption("Listing");
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(1000);
        auto &id = d.Add<TextBox>("txtID");
        id.SetGeometry(0, 0, 2000, 270);
        id.SetDataField("ID");
        Section &pf = AddSection(SectionKind::PageFooter, "PageFooter");
        pf.SetHeight(300);
        auto &n = pf.Add<TextBox>("txtPage");
        n.SetGeometry(0, 0, 900, 270);
        n.SetSpecial(SpecialField::PageNumber);
        auto &m = pf.Add<TextBox>("txtPages");
        m.SetGeometry(1000, 0, 900, 270);
        m.SetSpecial(SpecialField::PageCount);
    }

protected:
    void ActiveReport_ReportStart() override
    {
        auto &t = Ctl<Label>("lblTitle");
        t.SetCaption(t.Caption() + " [run]");
    }
};

dao::Recordset NumberedRows(int n)
{
    std::vector<std::vector<vb::Variant>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({QStringLiteral("row%1").arg(i)});
    return dao::Recordset::FromRows({"ID"}, std::move(rows));
}

TEST(ReportEngine, PagesNumberNOfMAndEveryRunStartsFromTheDesign)
{
    arPaged r;
    r.DAODataControl1.SetRecordset(NumberedRows(30));   // 14 rows fit between header and footer
    r.Run();
    const QStringList first = AllTexts(r.Pages());
    ASSERT_EQ(r.Pages().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Page &p = r.Pages().Pages[static_cast<size_t>(i)];
        EXPECT_TRUE(FindText(p, QString::number(i + 1))) << i;
        const bool countShown = std::any_of(p.Items.begin(), p.Items.end(), [](const PageItem &it) {
            return it.Str == "3" && it.Box.left() == 1500;   // the page count box
        });
        EXPECT_TRUE(countShown) << i;
        EXPECT_TRUE(FindText(p, "Listing [run]")) << i;
    }
    EXPECT_TRUE(FindText(r.Pages().Pages[1], "row15"));
    EXPECT_FALSE(FindText(r.Pages().Pages[0], "row15"));
    r.Run();
    EXPECT_EQ(AllTexts(r.Pages()), first);
    EXPECT_EQ(r.Ctl<Label>("lblTitle").Caption(), "Listing [run]");   // run value until the next run
}

// The paged listing with more in its page header that never changes, and a title the detail
// changes now and then: every page shows the header as it stood when that page began.
class arRetitled : public arPaged {
public:
    arRetitled()
    {
        Section &ph = Sections("PageHeader");
        ph.Add<Label>("lblShop").SetGeometry(0, 300, 6000, 270);
        Ctl<Label>("lblShop").SetCaption("Bayside Collision\r\n12 Harbor Road");
        ph.Add<Line>("Line1").SetPoints(0, 580, 10000, 580);
    }

protected:
    void Detail_Format() override
    {
        // 14 rows to a page: the title changes on page 1 and on page 3.
        const QString id = Ctl<TextBox>("txtID").Text();
        if (id == "row10") Ctl<Label>("lblTitle").SetCaption("Title 1");
        if (id == "row30") Ctl<Label>("lblTitle").SetCaption("Title 2");
    }
};

TEST(ReportEngine, PageHeadersShowWhatEventsChangedBeforeTheirPageBegan)
{
    arRetitled r;
    r.DAODataControl1.SetRecordset(NumberedRows(60));
    for (int run = 0; run < 2; ++run) {   // the second from the design again, header texts too
        r.Run();
        ASSERT_GE(r.Pages().Count(), 4);
        const QStringList titles = {"Listing [run]", "Title 1", "Title 1", "Title 2"};
        for (int i = 0; i < 4; ++i) {
            const Page &p = r.Pages().Pages[static_cast<size_t>(i)];
            const auto count = [&](auto pred) { return std::count_if(p.Items.begin(), p.Items.end(), pred); };
            EXPECT_EQ(count([&](const PageItem &it) { return it.Str == titles[i]; }), 1) << run << " " << i;
            EXPECT_TRUE(FindText(p, "Bayside Collision\n12 Harbor Road")) << i;
            EXPECT_TRUE(FindText(p, QString::number(i + 1))) << i;
            EXPECT_EQ(count([](const PageItem &it) { return it.Kind == PageItem::Line; }), 1) << i;
        }
    }
}

TEST(ReportEngine, GroupHeaderWithNewPageBeforeStartsEachGroupOnItsOwnPage)
{
    arRecorder r;
    r.Sections("GroupHeader1").SetNewPage(NewPage::Before);
    r.Sections("ReportHeader").SetVisible(false);   // else the first group leaves it alone on page 1
    r.DAODataControl1.SetRecordset(ClassVendorRows());
    r.Run();
    ASSERT_EQ(r.Pages().Count(), 2);
    EXPECT_TRUE(FindText(r.Pages().Pages[0], "p3"));
    EXPECT_TRUE(FindText(r.Pages().Pages[1], "p4"));
    EXPECT_EQ(r.log.count("PH"), 2);
    EXPECT_EQ(r.log.count("PF"), 2);
}

// An item sub-report with a keyless group of headings and a total, many rows long.
class arItems : public Layout {
public:
    int total = 0;
    arItems() : Layout("arItems")
    {
        Group g = AddGroup("GroupHeader1", "GroupFooter1");
        g.Header->SetHeight(300);
        g.Header->Add<Label>("lblHeading").SetGeometry(0, 0, 2000, 270);
        Ctl<Label>("lblHeading").SetCaption("Item");
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        auto &t = d.Add<TextBox>("txtItem");
        t.SetGeometry(0, 0, 2000, 270);
        t.SetDataField("ID");
        g.Footer->SetHeight(300);
        g.Footer->Add<Label>("lblTotal").SetGeometry(0, 0, 2000, 270);
    }

protected:
    void ActiveReport_ReportStart() override { total = 0; }
    void ActiveReport_FetchData(bool &eof) override
    {
        if (!eof) ++total;
    }
    void GroupFooter1_Format() override { Ctl<Label>("lblTotal").SetCaption("Lines " + QString::number(total)); }
};

class arMaster : public Layout {
public:
    arMaster() : Layout("arMaster")
    {
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(900);
        ph.Add<Label>("lblHeader").SetGeometry(0, 0, 5000, 300);
        Ctl<Label>("lblHeader").SetCaption("Master header");
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(540);
        d.Add<SubReport>("SubItems").SetGeometry(0, 90, 10980, 360);
        AddSection(SectionKind::PageFooter, "PageFooter").SetHeight(450);
    }

protected:
    void ActiveReport_ReportStart() override { Ctl<SubReport>("SubItems").SetReport(std::make_unique<arItems>()); }
    void Detail_Format() override
    {
        auto *items = Ctl<SubReport>("SubItems").Report();
        items->DAODataControl1.SetRecordset(NumberedRows(70));
    }
    void ActiveReport_ReportEnd() override { Ctl<SubReport>("SubItems").Clear(); }
};

TEST(ReportEngine, SubReportContinuesAcrossPagesUnderTheMastersPageHeader)
{
    arMaster m;
    m.DAODataControl1.SetRecordset(MakeRows({"POID"}, {{"PO1"}}));
    m.Run();
    ASSERT_EQ(m.Pages().Count(), 2);
    const Page &p1 = m.Pages().Pages[0], &p2 = m.Pages().Pages[1];
    EXPECT_TRUE(FindText(p2, "Master header"));
    EXPECT_TRUE(FindText(p1, "row1"));
    const QStringList t1 = Texts(p1), t2 = Texts(p2);
    const int onFirst = static_cast<int>(t1.filter("row").size());
    EXPECT_GT(onFirst, 30);
    EXPECT_TRUE(FindText(p2, QStringLiteral("row%1").arg(onFirst + 1)));
    EXPECT_EQ(onFirst + t2.filter("row").size(), 70);
    // The continuation starts right under the master's page header.
    EXPECT_DOUBLE_EQ(FindText(p2, QStringLiteral("row%1").arg(onFirst + 1))->Box.top(), 500 + 900);
    EXPECT_TRUE(FindText(p2, "Lines 70"));
    EXPECT_EQ(m.Ctl<SubReport>("SubItems").Report(), nullptr);
    m.Run();
    EXPECT_TRUE(FindText(m.Pages().Pages[1], "Lines 70"));   // the item total starts from 0 each run
}

// Unbound rows: fields declared at data initialisation, one row per fetch.
class arUnbound : public Layout {
public:
    std::vector<std::pair<QString, QString>> source;
    arUnbound() : Layout("arUnbound")
    {
        Group g = AddGroup("GroupHeader1", "GroupFooter1", "Kind");
        g.Header->SetHeight(270);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        auto &t = d.Add<TextBox>("fldName");
        t.SetGeometry(0, 0, 2000, 270);
        t.SetDataField("Name");
        auto &mark = d.Add<TextBox>("fldNoUsage");
        mark.SetGeometry(3000, 0, 600, 270);
        mark.SetDataField("NoUsage");   // never declared: the box keeps its own text
        mark.SetText("X");
        g.Footer->SetHeight(270);
        auto &f = g.Footer->Add<TextBox>("fldLast");
        f.SetGeometry(0, 0, 2000, 270);
        f.SetDataField("Name");
    }

protected:
    void ActiveReport_DataInitialize() override
    {
        AddField("Kind");
        AddField("Name");
        pos_ = 0;
    }
    void ActiveReport_FetchData(bool &eof) override
    {
        if (pos_ >= source.size()) return;
        Fields("Kind") = source[pos_].first;
        Fields("Name") = source[pos_].second;
        ++pos_;
        eof = false;
    }
    void GroupFooter1_Format() override
    {
        auto &f = Ctl<TextBox>("fldLast");
        f.SetText("last " + f.Text());
    }

private:
    size_t pos_ = 0;
};

TEST(ReportEngine, UnboundRowsGroupOnDeclaredFieldsAndFootersShowThePreviousRow)
{
    arUnbound r;
    r.source = {{"k1", "n1"}, {"k1", "n2"}, {"k2", "n3"}};
    r.Run();
    r.Run();   // the row position restarts with each run
    QStringList t = Texts(r.Pages().Pages[0]);
    t.removeAll("X");
    EXPECT_EQ(t, (QStringList{"n1", "n2", "last n2", "n3", "last n3"}));
    EXPECT_EQ(Texts(r.Pages().Pages[0]).count("X"), 3);
}

// Label sheets: columns across, positions left blank through the layout action.
class arLabels : public Layout {
public:
    int skip = 0;
    arLabels() : Layout("arLabels")
    {
        SetPrintWidth(3 * 3000 + 2 * 200);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(1440);
        d.SetColumns(3, 200, ColumnDirection::AcrossDown);
        auto &t = d.Add<TextBox>("fldName");
        t.SetGeometry(90, 90, 2790, 270);
        t.SetDataField("Name");
    }

protected:
    void ActiveReport_ReportStart() override { skipped_ = 0; }
    void Detail_Format() override
    {
        if (skipped_ < skip) {
            ++skipped_;
            Sections("Detail").LayoutAction = laMoveLayout;   // pass the position over, keep the row
        }
    }

private:
    int skipped_ = 0;
};

TEST(ReportEngine, LabelsFillColumnsAcrossAfterTheSkippedPositions)
{
    arLabels r;
    r.skip = 2;
    r.DAODataControl1.SetRecordset(MakeRows({"Name"}, {{"one"}, {"two"}, {"three"}}));
    r.Run();
    const Page &p = r.Pages().Pages[0];
    struct Pos { const char *text; double left, top; };
    const Pos expected[] = {{"one", 500 + 2 * 3200 + 90, 590}, {"two", 590, 590 + 1440}, {"three", 3790, 590 + 1440}};
    for (const Pos &e : expected) {
        const PageItem *it = FindText(p, e.text);
        ASSERT_TRUE(it) << e.text;
        EXPECT_DOUBLE_EQ(it->Box.left(), e.left) << e.text;
        EXPECT_DOUBLE_EQ(it->Box.top(), e.top) << e.text;
    }
}

// A layout that stacks its boxes in BeforePrint, as a label does: the ID moves up from where it
// was measured to beside a box that leaves it no free room there, and the name goes under it.
class arStacked : public Layout {
public:
    arStacked() : Layout("arStacked")
    {
        SetPrintWidth(6000);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(2000);
        d.SetCanGrow(false);
        for (const char *name : {"fldID", "fldName"}) {
            auto &t = d.Add<TextBox>(name);
            t.SetGeometry(90, 1200, 1500, 270);
            t.SetDataField(name + 3);
            t.SetCanGrow(true);
        }
        // Beside the top of the label only.
        d.Add<Label>("lblSide").SetGeometry(1590, 90, 1500, 500);
        static_cast<Label &>(Controls("lblSide")).SetCaption("Side");
    }

protected:
    void Detail_BeforePrint() override
    {
        Control &id = Controls("fldID"), &name = Controls("fldName");
        id.SetTop(90);
        name.SetTop(90 + id.Height());
    }
};

// A box that BeforePrint moved is measured again where it stands: its lines never run into the
// box stacked under it, though where it was measured it could widen and take fewer lines.
TEST(ReportEngine, ABoxMovedBeforePrintIsMeasuredWhereItStands)
{
    arStacked r;
    r.DAODataControl1.SetRecordset(MakeRows({"ID", "Name"}, {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789", "Name"}}));
    r.Run();
    EXPECT_TRUE(OverlappingTexts(r.Pages()).empty()) << [&] {
        std::string all;
        for (const TextOverlap &o : OverlappingTexts(r.Pages())) all += o.Describe().toStdString() + "\n";
        return all;
    }();
    EXPECT_TRUE(FindText(r.Pages().Pages[0], "Name"));
}

// Multi-line text that grows pushes what follows down; the field expression computes per row.
class arGrow : public Layout {
public:
    arGrow() : Layout("arGrow")
    {
        Section &rh = AddSection(SectionKind::ReportHeader, "ReportHeader");
        rh.SetHeight(300);
        auto &l = rh.Add<Label>("lblCompanyName");
        l.SetGeometry(0, 0, 4680, 270);
        l.SetCanGrow(true);
        l.SetCaption("Shop\r\n1 Main St\r\nTown  ST  12345\r\n555-0100");
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        auto &x = d.Add<TextBox>("txtExtended");
        x.SetGeometry(0, 0, 1350, 270);
        x.SetDataField("=OnHandQty * Cost");
        x.SetOutputFormat("#,##0.00");
        x.SetAlignment(Alignment::Right);
    }
};

TEST(ReportEngine, GrowingTextPushesLaterSectionsDownAndExpressionsComputePerRow)
{
    arGrow r;
    r.DAODataControl1.SetRecordset(MakeRows({"OnHandQty", "Cost"}, {{2.5, 5}, {vb::Null, 3}, {1000, 1.5}}));
    r.Run();
    const Page &p = r.Pages().Pages[0];
    const PageItem *company = FindText(p, "Shop\n1 Main St\nTown  ST  12345\n555-0100");
    ASSERT_TRUE(company);
    EXPECT_GE(company->Box.height(), 4 * QFontMetricsF(company->Font).height()) << "four lines of the label's font";
    const PageItem *first = FindText(p, "12.50");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->Box.top(), 500 + company->Box.height());
    EXPECT_TRUE(FindText(p, "0.00"));
    EXPECT_TRUE(FindText(p, "1,500.00"));
    EXPECT_EQ(first->Flags & Qt::AlignRight, Qt::AlignRight);
}

// Errors: the Error event sees number and description, then the run stops with that error.
class arFailing : public Layout {
public:
    int errorNumber = 0;
    QString errorText;
    std::function<void()> onDetail;
    arFailing() : Layout("arFailing")
    {
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        d.Add<TextBox>("txtX").SetGeometry(0, 0, 1000, 270);
    }

protected:
    void Detail_Format() override
    {
        if (onDetail) onDetail();
    }
    void ActiveReport_Error(int Number, const QString &Description, int, const QString &, const QString &, int,
                            bool &) override
    {
        errorNumber = Number;
        errorText = Description;
    }
};

TEST(ReportEngine, ErrorsReachTheErrorEventAndStopTheRun)
{
    struct Case {
        const char *name;
        std::function<void(arFailing &)> setup;
        int number;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Empty.mdb");
    dao::Database empty = dao::CreateDatabase(path);
    const Case cases[] = {
        {"unknown column", [](arFailing &r) { r.Ctl<TextBox>("txtX").SetDataField("NoSuchColumn"); }, 3265},
        {"handler error", [](arFailing &r) { r.onDetail = [] { throw vb::Error(13, "Type mismatch"); }; }, 13},
        {"query refused",
         [&](arFailing &r) {
             r.DAODataControl1.DatabaseName = path;
             r.DAODataControl1.RecordSource = "SELECT * FROM Missing";
         },
         3078},
    };
    for (const Case &c : cases) {
        arFailing r;
        r.DAODataControl1.SetRecordset(MakeRows({"A"}, {{1}}));
        c.setup(r);
        try {
            r.Run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, c.number) << c.name;
            EXPECT_EQ(e.Description, r.errorText) << c.name;
        }
        EXPECT_EQ(r.errorNumber, c.number) << c.name;
        EXPECT_FALSE(r.IsRunning());
    }
}

} // namespace

// The one fitting rule, box by box: a text wider than its box is set smaller, down to 80 % of its
// size for a figure or 70 % for an ID or name, keeping its alignment and baseline; past the floor
// a figure is set smaller still on its one line, whether its section grows or not, while an ID
// or name wraps onto lines of its own where its section grows (words broken inside only when one
// alone cannot fit) and is drawn whole on one line where its section cannot grow. No box has
// free room beside it here (each neighbour stands next to it).
TEST(ReportEngine, TextsWiderThanTheirBoxesAreSetSmallerToAFloorThenWrapNeverCut)
{
    const QString figure = "-1,234,567.89", id = "ABCDEFGHIJKLMNOPQRSTUVWX9";
    const QString cyrillic = QString::fromUtf8("Грунтовка эпоксидная серая");
    const QFont design = TwipsFont("Tahoma", 10, false, false, false);
    const double figureWidth = QFontMetricsF(design).horizontalAdvance(figure);
    const double idWidth = QFontMetricsF(design).horizontalAdvance(id);
    enum Expect { Same, Smaller, SmallerStill, Wraps, WordsWrap, PastEdge };
    const struct {
        const char *name;
        QString value;
        double width;
        Alignment align;
        bool grows;   // its section grows
        Expect expect;
    } cases[] = {
        {"FitsAsIs", "1.00", 900, Alignment::Right, false, Same},
        {"FitsAsIsGrowing", "1.00", 900, Alignment::Right, true, Same},
        {"FigureSmaller", figure, figureWidth * 0.9 + kTextGap, Alignment::Right, false, Smaller},
        {"FigureCentred", figure, figureWidth * 0.85 + kTextGap, Alignment::Center, false, Smaller},
        // 75 % would fit: a figure goes below its floor rather than onto a second line.
        {"FigureBelowFloor", figure, figureWidth * 0.74 + kTextGap, Alignment::Right, false, SmallerStill},
        {"FigureBelowFloorGrowing", figure, figureWidth * 0.6 + kTextGap, Alignment::Right, true, SmallerStill},
        {"IdSmaller", id, idWidth * 0.72 + kTextGap, Alignment::Left, false, Smaller},
        {"IdSmallerGrowing", id, idWidth * 0.72 + kTextGap, Alignment::Left, true, Smaller},
        {"IdWraps", id, idWidth * 0.5 + kTextGap, Alignment::Left, true, Wraps},
        {"IdPastEdge", id, idWidth * 0.5 + kTextGap, Alignment::Left, false, PastEdge},
        {"WordsWrap", "Two words wrap", 500, Alignment::Left, true, WordsWrap},
        {"NameWraps", cyrillic, 1200, Alignment::Left, true, WordsWrap},
        {"HyphenWraps", "Konstantinopolsky-Wagner", 1530, Alignment::Left, true, WordsWrap},
    };
    for (const bool grows : {false, true}) {
        Layout l("arFit");
        l.SetPrintWidth(30000);
        Section &d = l.AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(300);
        d.SetCanGrow(grows);
        QStringList names;
        std::vector<vb::Variant> values;
        double left = 0;
        for (const auto &c : cases) {
            if (c.grows != grows) continue;
            auto &t = d.Add<TextBox>(c.name);
            t.SetGeometry(left, 0, c.width, 270);
            t.SetDataField(c.name);
            t.SetAlignment(c.align);
            t.SetWordWrap(false);   // as the layouts' boxes
            left += c.width;
            names << c.name;
            values.push_back(c.value);
        }
        // The last box has a neighbour too.
        d.Add<Label>("End").SetGeometry(left, 0, 300, 270);
        static_cast<Label &>(l.Controls("End")).SetCaption("|");
        l.DAODataControl1.SetRecordset(MakeRows(names, {values}));
        l.Run();
        const Page &page = l.Pages().Pages.at(0);
        const double baseline = 500 + QFontMetricsF(design).ascent();
        for (const auto &c : cases) {
            if (c.grows != grows) continue;
            SCOPED_TRACE(c.name);
            const double boxLeft = l.Controls(c.name).Left() + 500;   // the left margin
            // The texts drawn in the box, top to bottom.
            std::vector<const PageItem *> drawn;
            for (const PageItem &i : page.Items)
                if (i.Kind == PageItem::Text && i.Box.left() >= boxLeft - 0.5 && i.Box.left() < boxLeft + c.width - 0.5)
                    drawn.push_back(&i);
            ASSERT_FALSE(drawn.empty()) << AllTexts(l.Pages()).join(" | ").toStdString();
            const PageItem *it = drawn.front();
            const QFontMetricsF fm(it->Font);
            const double floorPixels = (IsFigure(c.value) ? 0.8 : 0.7) * design.pixelSize();
            const int align = c.align == Alignment::Right ? Qt::AlignRight : c.align == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            EXPECT_EQ(it->Flags & Qt::AlignHorizontal_Mask, align);
            if (c.expect != Wraps && c.expect != WordsWrap) {
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(it->Str, c.value);
            }
            switch (c.expect) {
            case Same:
                EXPECT_EQ(it->Font->pixelSize(), design.pixelSize());
                break;
            case Smaller:
                EXPECT_LT(it->Font->pixelSize(), design.pixelSize());
                EXPECT_GE(it->Font->pixelSize(), floorPixels - 0.5);
                EXPECT_LE(fm.horizontalAdvance(c.value), c.width - kTextGap + 0.5) << "no gap kept";
                EXPECT_NEAR(it->Box.top() + fm.ascent(), baseline, 0.5);
                break;
            case Wraps:
            case WordsWrap: {
                // Lines of their own, one under the other, each within the box less its gap, the
                // first on the baseline of its neighbours; together the whole text.
                ASSERT_GE(drawn.size(), 2u) << AllTexts(l.Pages()).join(" | ").toStdString();
                QStringList lines;
                for (size_t i = 0; i < drawn.size(); ++i) {
                    const PageItem &line = *drawn[i];
                    EXPECT_EQ(line.Font->pixelSize(), it->Font->pixelSize());
                    EXPECT_GE(line.Font->pixelSize(), floorPixels - 0.5);
                    EXPECT_LE(QFontMetricsF(line.Font).horizontalAdvance(line.Str), c.width - kTextGap + 0.5) << line.Str.toStdString();
                    if (i > 0) {
                        EXPECT_NEAR(line.Box.top() - drawn[i - 1]->Box.top(), fm.lineSpacing(), 0.5);
                    }
                    lines << line.Str;
                }
                EXPECT_NEAR(it->Box.top() + fm.ascent(), baseline, 0.5);
                if (c.expect == Wraps) {
                    // A word too wide for the box at the floor is broken inside, at the floor.
                    EXPECT_NEAR(it->Font->pixelSize(), floorPixels, 1);
                    EXPECT_EQ(lines.join(QString()), c.value);
                } else {
                    // Broken only after a space or a hyphen.
                    for (const QString &line : lines.mid(0, lines.size() - 1))
                        EXPECT_TRUE(line.endsWith('-') || c.value.contains(line + ' ')) << line.toStdString();
                    EXPECT_EQ(lines.join(' ').replace("- ", "-"), c.value);
                }
                break;
            }
            case SmallerStill:
                EXPECT_LT(it->Font->pixelSize(), floorPixels - 0.5);
                EXPECT_GE(it->Font->pixelSize(), 0.5 * design.pixelSize() - 0.5);
                EXPECT_LE(fm.horizontalAdvance(c.value), c.width - kTextGap + 0.5) << "no gap kept";
                EXPECT_NEAR(it->Box.top() + fm.ascent(), baseline, 0.5);
                break;
            case PastEdge:
                EXPECT_NEAR(it->Font->pixelSize(), floorPixels, 1);
                EXPECT_FALSE(it->Flags & Qt::TextWordWrap);
                EXPECT_GT(fm.horizontalAdvance(c.value), c.width - kTextGap);
                EXPECT_NEAR(it->Box.top() + fm.ascent(), baseline, 0.5);
                break;
            }
        }
        // Below its floor only the figure that its box could not hold at the floor.
        QStringList small;
        for (const SmallText &t : BelowFloor(l.Pages())) small << t.Str;
        EXPECT_EQ(small, QStringList({figure}));
        EXPECT_TRUE(FiguresOnTwoLines(l.Pages()).empty());
        // What the rule could not fit is what the check reports: the ID drawn past its edge where
        // the section cannot grow; nothing where it can.
        QStringList unfit;
        for (const UnfitText &u : UnfitTexts(l.Pages())) unfit << u.Str;
        EXPECT_EQ(unfit, grows ? QStringList() : QStringList({id}));
        if (grows) {
            EXPECT_TRUE(OverlappingTexts(l.Pages()).empty());
        }
    }
}

// A wrapped box moves what stands below it in its section down by as much as it grew, and the
// section grows with it: the second row of a ledger line never runs into a wrapped name.
TEST(ReportEngine, WhatStandsBelowAGrownBoxMovesDownWithIt)
{
    Layout l("arRows");
    l.SetPrintWidth(11160);
    Section &d = l.AddSection(SectionKind::Detail, "Detail");
    d.SetHeight(555);
    const QString name = "Polyurethane clear coat, two-component, 5 litres";
    auto &n = d.Add<TextBox>("ProductName");
    n.SetGeometry(1710, 0, 2000, 270);
    n.SetDataField("ProductName");
    auto &cost = d.Add<TextBox>("Cost");
    cost.SetGeometry(1710, 270, 1350, 270);
    cost.SetDataField("Cost");
    auto &rule = d.Add<Line>("Rule");
    rule.SetPoints(0, 540, 11070, 540);
    l.DAODataControl1.SetRecordset(MakeRows({"ProductName", "Cost"}, {{name, QString("12.50")}, {QString("Short"), QString("1.00")}}));
    l.Run();
    const Page &page = l.Pages().Pages.at(0);
    EXPECT_TRUE(UnfitTexts(l.Pages()).empty());
    for (const TextOverlap &o : OverlappingTexts(l.Pages())) ADD_FAILURE() << o.Describe().toStdString();
    const PageItem *first = FindText(page, "12.50"), *second = FindText(page, "1.00"), *shortName = FindText(page, "Short");
    ASSERT_TRUE(first && second && shortName);
    double lastLine = 0;
    for (const PageItem &it : page.Items)
        if (it.Kind == PageItem::Text && it.Box.top() < first->Box.top() && it.Str != "12.50") lastLine = std::max(lastLine, it.Box.bottom());
    EXPECT_GE(first->Box.top(), lastLine - 0.5) << "the cost stands below the name's last line";
    // The next row starts below the grown one, its own rows at the design's distance.
    EXPECT_NEAR(second->Box.top() - shortName->Box.top(), 270, 0.5);
    EXPECT_GE(shortName->Box.top(), first->Box.bottom() - 0.5);
}

// An address block of several lines whose first line is too wide: each line becomes its own
// text, one under the other at the design's line spacing, all in the size the wide line needs.
TEST(ReportEngine, ABlockOfLinesIsFittedLineByLineAtItsSpacing)
{
    Layout l("arBlock");
    l.SetPrintWidth(11160);
    Section &d = l.AddSection(SectionKind::ReportHeader, "ReportHeader");
    d.SetHeight(1100);
    const QString name = "Bayside Collision and Custom Auto Body Works of Portland0";
    auto &block = d.Add<Label>("lblCompanyName");
    block.SetGeometry(90, 90, 4680, 1080);
    block.SetWordWrap(false);
    block.SetCaption(name + "\r\n12 Harbor Road\r\nPortland  OR  97201\r\n(503) 555-0100");
    auto &date = d.Add<Label>("lblDate");
    date.SetGeometry(8640, 450, 2340, 270);
    date.SetCaption("1/5/2024");
    l.Run();
    const Page &page = l.Pages().Pages.at(0);
    const QFont design = TwipsFont("Tahoma", 10, false, false, false);
    const QStringList lines = {name, "12 Harbor Road", "Portland  OR  97201", "(503) 555-0100"};
    double lastBaseline = -1;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const PageItem *it = FindText(page, lines[i]);
        ASSERT_TRUE(it) << AllTexts(l.Pages()).join(" | ").toStdString();
        const QFontMetricsF fm(it->Font);
        const double baseline = it->Box.top() + fm.ascent();
        EXPECT_NEAR(baseline, 590 + i * QFontMetricsF(design).lineSpacing() + QFontMetricsF(design).ascent(), 0.5)
            << "the lines keep the design's spacing";
        EXPECT_LE(fm.horizontalAdvance(lines[i]), 4680 - kTextGap + 0.5);
        EXPECT_LT(it->Font->pixelSize(), design.pixelSize());
        EXPECT_EQ(it->Font->pixelSize(), FindText(page, name)->Font->pixelSize());
        EXPECT_GT(baseline, lastBaseline);
        lastBaseline = baseline;
    }
    EXPECT_TRUE(UnfitTexts(l.Pages()).empty());
    EXPECT_TRUE(BelowFloor(l.Pages()).empty());
}

// A line of nine-digit figures in the columns of a profit report: figures that must shrink keep a
// gap to the figure beside them, and one that would go below its floor takes the free room beside
// its box (away from its alignment) instead; the engine reports the gaps between drawn texts.
TEST(ReportEngine, ShrunkFiguresKeepAGapAndWidenIntoFreeRoomRatherThanGoBelowTheirFloor)
{
    Layout l("arFigures");
    l.SetPrintWidth(11160);
    Section &d = l.AddSection(SectionKind::Detail, "Detail");
    d.SetHeight(300);
    const struct {
        const char *name;
        double left, width;
        Alignment align;
        const char *value;
    } boxes[] = {
        {"Label", 2430, 3060, Alignment::Right, "Billable Sub Totals:"},
        {"List", 5670, 1440, Alignment::Right, "-595,501,046.46"},
        {"Cost", 7200, 1440, Alignment::Right, "-497,000,697.64"},
        {"Net", 9000, 900, Alignment::Right, "-598,500,348.82"},
        {"Profit", 10170, 900, Alignment::Left, "N/A"},
    };
    QStringList names;
    std::vector<vb::Variant> values;
    for (const auto &b : boxes) {
        auto &t = d.Add<TextBox>(b.name);
        t.SetGeometry(b.left, 0, b.width, 270);
        t.SetDataField(b.name);
        t.SetAlignment(b.align);
        names << b.name;
        values.push_back(QString(b.value));
    }
    l.DAODataControl1.SetRecordset(MakeRows(names, {values}));
    l.Run();
    const Page &page = l.Pages().Pages.at(0);
    EXPECT_TRUE(UnfitTexts(l.Pages()).empty());
    const std::vector<TextGap> gaps = NeighbourGaps(l.Pages());
    ASSERT_EQ(gaps.size(), 4u);
    for (const TextGap &g : gaps) EXPECT_GE(g.Gap, kTextGap - 0.5) << g.Describe().toStdString();
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        const PageItem *it = FindText(page, b.value);
        ASSERT_TRUE(it);
        // Each keeps the edge it is aligned to.
        if (b.align == Alignment::Right) {
            EXPECT_NEAR(it->Box.right(), 500 + b.left + b.width, 0.5);
        }
    }
    EXPECT_TRUE(BelowFloor(l.Pages()).empty());
    // The net figure does not fit its 900 twips at its floor: its box grew to the left, up to the
    // cost column's box.
    const PageItem *net = FindText(page, "-598,500,348.82");
    EXPECT_LT(net->Box.left(), 500 + 9000 - 0.5);
    EXPECT_GE(net->Box.left(), 500 + 7200 + 1440 - 0.5);
}
