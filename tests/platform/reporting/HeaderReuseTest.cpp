// A page header's items are made once and printed again on the pages after, until the report's
// code changes a text or moves a box, or a box grows by a different amount than before.
#include "ReportTestUtil.h"
#include <gtest/gtest.h>
#include <vector>

using namespace tb;
using namespace tb::reporting;
using namespace tb::reporting::test;

namespace {

// What the header's Format event sets on each page: the shop's block (one line, or three that
// grow the box) and where the "Moved" label stands. A page repeats the page before where it
// can, so the items kept from that page are printed again.
struct HeaderOnPage {
    QString shop;
    double movedTop;
};

const std::vector<HeaderOnPage> kPages = {
    {"Bayside Collision", 0},
    {"Bayside Collision\n12 Harbor Road\nPort Alder", 0},      // grows: what stands below moves
    {"Bayside Collision\n12 Harbor Road\nPort Alder", 100},    // the same growth; one box moved
    {"Bayside Collision", 100},                                // no growth again
    {"Bayside Collision", 0},
};

class arChangingHeader : public Layout {
public:
    arChangingHeader() : Layout("arChangingHeader")
    {
        SetPrintWidth(11160);
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(700);
        auto &shop = ph.Add<Label>("lblShop");
        shop.SetGeometry(0, 0, 4000, 270);
        shop.SetCanGrow(true);
        ph.Add<Label>("lblBelow").SetGeometry(0, 300, 4000, 270);
        Ctl<Label>("lblBelow").SetCaption("Stock list");
        ph.Add<Label>("lblMoved").SetGeometry(6000, 0, 2000, 270);
        Ctl<Label>("lblMoved").SetCaption("Moved");
        ph.Add<Line>("Rule").SetPoints(0, 600, 10000, 600);
        auto &n = ph.Add<TextBox>("txtPage");
        n.SetGeometry(9000, 0, 1000, 270);
        n.SetSpecial(SpecialField::PageNumber);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(1000);
        auto &id = d.Add<TextBox>("txtID");
        id.SetGeometry(0, 0, 2000, 270);
        id.SetDataField("ID");
    }

protected:
    void PageHeader_Format() override
    {
        const HeaderOnPage &want = kPages.at(static_cast<size_t>(PageNumber() - 1) % kPages.size());
        // Changed only where the page differs from the one before.
        auto &shop = Ctl<Label>("lblShop");
        if (shop.Caption() != want.shop) shop.SetCaption(want.shop);
        auto &moved = Ctl<Label>("lblMoved");
        if (moved.Top() != want.movedTop) moved.SetTop(want.movedTop);
    }
};

TEST(ReportHeaderReuse, EveryPageShowsTheHeaderAsItsFormatEventLeftIt)
{
    arChangingHeader r;
    std::vector<std::vector<vb::Variant>> rows;
    for (int i = 1; i <= 80; ++i) rows.push_back({QStringLiteral("row%1").arg(i)});
    r.DAODataControl1.SetRecordset(dao::Recordset::FromRows({"ID"}, std::move(rows)));
    for (int run = 0; run < 2; ++run) {   // the second run keeps nothing of the first
        r.Run();
        ASSERT_GE(r.Pages().Count(), static_cast<int>(kPages.size()));
        for (size_t i = 0; i < kPages.size(); ++i) {
            const Page &page = r.Pages().Pages[i];
            const HeaderOnPage &want = kPages[i];
            const PageItem *shop = FindText(page, want.shop);
            const PageItem *below = FindText(page, "Stock list");
            const PageItem *moved = FindText(page, "Moved");
            ASSERT_TRUE(shop && below && moved) << "run " << run << " page " << i + 1;
            const bool grows = want.shop.contains('\n');
            EXPECT_EQ(shop->Box.height() > 270.5, grows) << "page " << i + 1;
            // What stands below the block moves down by as much as the block grew on this page.
            const double by = std::max(0.0, shop->Box.height() - 270);
            const double top = shop->Box.top();
            EXPECT_NEAR(below->Box.top(), top + 300 + by, 0.5) << "run " << run << " page " << i + 1;
            EXPECT_NEAR(moved->Box.top(), top + want.movedTop, 0.5) << "run " << run << " page " << i + 1;
            const PageItem *rule = nullptr;
            for (const PageItem &it : page.Items)
                if (it.Kind == PageItem::Line) rule = &it;
            ASSERT_TRUE(rule) << "page " << i + 1;
            EXPECT_NEAR(rule->Segment().y1(), top + 600 + by, 0.5) << "run " << run << " page " << i + 1;
            EXPECT_TRUE(FindText(page, QString::number(i + 1))) << "page " << i + 1;
        }
    }
}

} // namespace
