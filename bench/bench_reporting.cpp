// A thousand-page listing through the report engine to PDF: the run (events, formatting,
// pagination) and the PDF writer, the path every heavy report takes.
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tb;
using namespace tb::reporting;

namespace {

// Builds a report in code and times it from an in-memory recordset to a finished PDF. The layout
// has a page header, a detail section with five text boxes, and a page footer, and the constructor
// fills them before the recordset is attached. The benchmark then calls Run, which must come first
// because ExportPdf writes the pages that Run left in the layout. Rows are generated before the
// timed loop, so building them costs nothing in the result.
class arBenchListing : public Layout {
public:
    arBenchListing() : Layout("arBenchListing")
    {
        Section &ph = AddSection(SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(600);
        auto &t = ph.Add<Label>("lblTitle");
        t.SetGeometry(90, 0, 10980, 400);
        t.SetCaption("Inventory Transactions By Date");
        t.SetFont("Tahoma", 14, true);
        t.SetAlignment(Alignment::Center);
        ph.Add<Line>("Line1").SetPoints(90, 500, 11070, 500);
        Section &d = AddSection(SectionKind::Detail, "Detail");
        d.SetHeight(270);
        const struct { const char *name, *field, *fmt; double left, width; } cols[] = {
            {"txtID", "ProductID", "", 90, 1530}, {"txtName", "ProductName", "", 1710, 4140},
            {"txtQty", "Qty", "#,##0.00", 6030, 1400}, {"txtCost", "Cost", "#,##0.00", 7600, 1500},
            {"txtExt", "=Qty * Cost", "#,##0.00", 9300, 1770}};
        // The first four fields name recordset columns; the fifth is an expression over two of
        // them, so no row carries a fifth value.
        for (const auto &c : cols) {
            auto &b = d.Add<TextBox>(c.name);
            b.SetGeometry(c.left, 0, c.width, 270);
            b.SetDataField(c.field);
            b.SetOutputFormat(c.fmt);
            // The format string doubles as the mark of a numeric column: the two texts with an
            // empty format keep the default alignment.
            if (*c.fmt) b.SetAlignment(Alignment::Right);
        }
        Section &pf = AddSection(SectionKind::PageFooter, "PageFooter");
        pf.SetHeight(300);
        auto &n = pf.Add<TextBox>("Field11");
        n.SetGeometry(720, 0, 990, 270);
        n.SetSpecial(SpecialField::PageNumber);
    }
};

void BM_ThousandPagesToPdf(benchmark::State &state)
{
    std::vector<std::vector<vb::Variant>> rows;
    // 52 rows fit on a page between the header and the footer.
    for (int i = 0; i < 52 * 1000; ++i)
        rows.push_back({QString::number(10000 + i), QStringLiteral("Sanding disc P%1 box of 50").arg(i % 1200),
                        double(i % 17), vb::Currency::FromDouble(0.25 * (i % 400))});
    arBenchListing layout;
    layout.DAODataControl1.SetRecordset(dao::Recordset::FromRows({"ProductID", "ProductName", "Qty", "Cost"}, std::move(rows)));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        layout.Run();
        pages = layout.Pages().Count();
        ExportPdf(layout.Pages(), dir.filePath("bench.pdf"));
    }
    state.counters["pages"] = pages;
}
// One iteration is enough, since it already covers 52 000 rows.
BENCHMARK(BM_ThousandPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
