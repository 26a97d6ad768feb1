// The main menu's summary: invoicing figures and the top technicians by profit over the printed
// repair orders of the last 30 and 365 days.
#include "shell/frmMenu.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/DesignFonts.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbFormat.h"

#include <QPalette>

namespace tb {

using namespace forms;
using grid::FlexGrid;

namespace {

// The printed lines of technicians the shop knows: a line of an unknown technician ID counts in
// neither grid. Header and line meet on both the repair order and its bill. The lines of the last
// 365 days are read once, each marked whether it lies in the last 30, and the four figures are
// made from that one read: four reads of the lines were most of the start-up's time on a large
// shop. The lines keep the order of the scan of Ze18RODetail (each line meets at most one header and one technician, whichever is
// looked up first), so every sum adds the same amounts in the same order as four reads would.
// The parameters: the 30 days' cut-off, the printed status, the 365 days' cut-off.
//
// Parts: 0 and 1 the invoicing of 365 and 30 days (one row each); 2 and 3 the five best
// technicians by profit over 365 and 30 days, technicians tied with the fifth coming along as a
// TOP clause gives them, in the order of their place and name.
const QString kSummary = QStringLiteral(
    "WITH Lines AS MATERIALIZED ("
    " SELECT Ze18Technician.TechName AS TechName, Ze18RODetail.ProductList * Ze18RODetail.Qty AS List,"
    " Ze18RODetail.ProductCost * Ze18RODetail.Qty AS Cost, Ze18ROHeader.DatePrinted >= ? AS InMonth"
    " FROM Ze18RODetail CROSS JOIN Ze18ROHeader"
    " ON Ze18RODetail.ROID = Ze18ROHeader.ROID AND Ze18RODetail.BillID = Ze18ROHeader.BillID"
    " CROSS JOIN Ze18Technician ON Ze18RODetail.TechID = Ze18Technician.TechID"
    " WHERE Ze18ROHeader.Status = ? AND Ze18ROHeader.DatePrinted >= ?),"
    " Year AS (SELECT TechName, SUM(List) AS SumList, SUM(Cost) AS SumCost,"
    " RANK() OVER (ORDER BY SUM(List) - SUM(Cost) DESC) AS Place FROM Lines GROUP BY TechName),"
    " Month AS (SELECT TechName, SUM(List) AS SumList, SUM(Cost) AS SumCost,"
    " RANK() OVER (ORDER BY SUM(List) - SUM(Cost) DESC) AS Place FROM Lines WHERE InMonth GROUP BY TechName)"
    " SELECT 0 AS Part, NULL AS TechName, COUNT(*) AS Lines, SUM(Cost) AS SumCost, SUM(List) AS SumList, 0 AS Place"
    " FROM Lines"
    " UNION ALL SELECT 1, NULL, COUNT(*), SUM(Cost), SUM(List), 0 FROM Lines WHERE InMonth"
    " UNION ALL SELECT 2, TechName, NULL, SumCost, SumList, Place FROM Year WHERE Place <= 5"
    " UNION ALL SELECT 3, TechName, NULL, SumCost, SumList, Place FROM Month WHERE Place <= 5"
    " ORDER BY 1, 6, 2 COLLATE NOCASE");

double AmountOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble(); }
QString Money(double amount) { return vb::Format(vb::Variant(amount), QStringLiteral("Currency")); }

void SetUpGrid(FlexGrid *g, std::initializer_list<int> widths)
{
    g->SetCols(static_cast<int>(widths.size()));
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    int col = 0;
    for (int w : widths) g->SetColWidth(col++, w);
    g->SetFont(forms::DesignFontFamily(), 8.25);
    g->SetSelectionMode(grid::SelectionMode::Free);
    g->SetAllowUserResizing(false);
    // Disabled only so that nobody moves about in them: the figures keep their full colours.
    QPalette pal = g->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        pal.setColor(QPalette::Disabled, r, pal.color(QPalette::Active, r));
    }
    g->setPalette(pal);
}

} // namespace

void frmMenu::CreateSummaryGrids()
{
    gridInvoice = Add<FlexGrid>(QStringLiteral("gridInvoice"));
    SetUpGrid(gridInvoice, {960, 1695, 1800, 1905});
    gridInvoice->SetRows(5);
    const char *headings[] = {"", "INVOICING", "Last 30 Days", "Last 365 Days"};
    for (int c = 0; c < 4; ++c) gridInvoice->SetTextMatrix(0, c, QString::fromLatin1(headings[c]));
    const char *labels[] = {"# of RO's", "List", "Cost", "Profit"};
    for (int r = 1; r <= 4; ++r) gridInvoice->SetTextMatrix(r, 1, QString::fromLatin1(labels[r - 1]));
    gridInvoice->Move(60, 1440, 6390, 5 * gridInvoice->RowHeight(0) + 60);

    lblTopUser = Add<Label>(QStringLiteral("lblTopUser"));
    lblTopUser->SetCaption(QStringLiteral("Top Users By Profit"));
    lblTopUser->SetFont(forms::DesignFontFamily(), 9.75, true);
    lblTopUser->Move(240, 3840, 2370, 345);

    gridTopUser = Add<FlexGrid>(QStringLiteral("gridTopUser"));
    SetUpGrid(gridTopUser, {960, 2700, 2700});
    gridTopUser->SetRows(1);
    gridTopUser->SetTextMatrix(0, 1, QStringLiteral("Last 30 Days"));
    gridTopUser->SetTextMatrix(0, 2, QStringLiteral("Last 365 Days"));
    gridTopUser->Move(60, 4200, 6390, 2160);
}

void frmMenu::FillTopUser(int row, int column, const vb::Variant &name, double list, double cost)
{
    if (gridTopUser->Rows() <= row) gridTopUser->SetRows(row + 1);
    gridTopUser->SetTextMatrix(row, column, (name.IsNull() ? QString() : name.ToString()) + QStringLiteral(": ") + Money(list - cost));
}

void frmMenu::FillInvoicing(int column, double count, double cost, double list)
{
    gridInvoice->SetRows(5);
    gridInvoice->SetTextMatrix(1, column, QString::number(static_cast<qint64>(count)));
    gridInvoice->SetCell(grid::flexcpAlignment, 1, column, vb::Variant(int32_t(grid::flexAlignCenterCenter)));
    gridInvoice->SetTextMatrix(2, column, Money(list));
    gridInvoice->SetTextMatrix(3, column, Money(cost));
    gridInvoice->SetTextMatrix(4, column, Money(list - cost));
    gridInvoice->SetCell(grid::flexcpFontBold, 4, column, vb::Variant(true));
    gridInvoice->SetCell(grid::flexcpFontBold, 4, 1, vb::Variant(true));
}

void frmMenu::GetROSummary()
{
    // Without a database there is nothing to sum (and no error to show at every activation).
    if (!blnDBOpen)
        return;
    // Written while enabled; a failure leaves them so, with what they got.
    gridInvoice->SetEnabled(true);
    gridTopUser->SetEnabled(true);
    Trap(QStringLiteral("GetROSummary"), QStringLiteral("Internal Error"), [this] {
        const QDate today = sys::Now().date();
        const QDateTime year(today.addDays(-365), QTime(0, 0));
        const QDateTime month(today.addDays(-30), QTime(0, 0));
        gridTopUser->SetRows(1);
        dao::Recordset rs = dbMain.OpenRecordset(kSummary, {month, kROPrinted, year});
        int rows[2] = {0, 0};       // the technicians filled in per column
        for (; !rs.EOF(); rs.MoveNext()) {
            const int part = rs(QStringLiteral("Part")).Value().ToLong();
            const double cost = AmountOf(rs(QStringLiteral("SumCost")).Value());
            const double list = AmountOf(rs(QStringLiteral("SumList")).Value());
            if (part >= 2)
                FillTopUser(++rows[part - 2], part == 2 ? 2 : 1, rs(QStringLiteral("TechName")).Value(), list, cost);
            else
                FillInvoicing(part == 0 ? 3 : 2, AmountOf(rs(QStringLiteral("Lines")).Value()), cost, list);
        }
        for (FlexGrid *g : {gridInvoice, gridTopUser}) {
            g->SetRow(0);
            g->SetCol(0);
            g->SetEnabled(false);
        }
    });
}

} // namespace tb
