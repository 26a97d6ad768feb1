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
// neither grid. Header and line meet on both the repair order and its bill.
const QString kPrintedLines = QStringLiteral(
    " FROM (Ze18RODetail INNER JOIN Ze18Technician ON Ze18RODetail.TechID = Ze18Technician.TechID)"
    " INNER JOIN Ze18ROHeader ON Ze18RODetail.ROID = Ze18ROHeader.ROID AND Ze18RODetail.BillID = Ze18ROHeader.BillID"
    " WHERE Ze18ROHeader.Status = ? AND Ze18ROHeader.DatePrinted >= ?");

// The five best by profit; technicians tied with the fifth come along, as a TOP clause gives them.
const QString kTopUsers = QStringLiteral(
    "SELECT TechName, SumList, SumCost FROM ("
    " SELECT Ze18Technician.TechName AS TechName,"
    " SUM(Ze18RODetail.ProductList * Ze18RODetail.Qty) AS SumList,"
    " SUM(Ze18RODetail.ProductCost * Ze18RODetail.Qty) AS SumCost,"
    " RANK() OVER (ORDER BY SUM(Ze18RODetail.ProductList * Ze18RODetail.Qty)"
    " - SUM(Ze18RODetail.ProductCost * Ze18RODetail.Qty) DESC) AS Place") + kPrintedLines +
    QStringLiteral(" GROUP BY Ze18Technician.TechName) WHERE Place <= 5 ORDER BY Place, TechName");

const QString kInvoicing = QStringLiteral(
    "SELECT COUNT(*) AS Lines, SUM(Ze18RODetail.ProductCost * Ze18RODetail.Qty) AS SumCost,"
    " SUM(Ze18RODetail.ProductList * Ze18RODetail.Qty) AS SumList") + kPrintedLines;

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

void frmMenu::FillTopUsers(const QDateTime &cutOff, int column)
{
    dao::Recordset rs = dbMain.OpenRecordset(kTopUsers, {kROPrinted, cutOff});
    for (int row = 1; !rs.EOF(); rs.MoveNext(), ++row) {
        const vb::Variant name = rs(QStringLiteral("TechName")).Value();
        const double list = AmountOf(rs(QStringLiteral("SumList")).Value());
        const double cost = AmountOf(rs(QStringLiteral("SumCost")).Value());
        if (gridTopUser->Rows() <= row) gridTopUser->SetRows(row + 1);
        gridTopUser->SetTextMatrix(row, column,
                                   (name.IsNull() ? QString() : name.ToString()) + QStringLiteral(": ") + Money(list - cost));
    }
}

void frmMenu::FillInvoicing(const QDateTime &cutOff, int column)
{
    dao::Recordset rs = dbMain.OpenRecordset(kInvoicing, {kROPrinted, cutOff});
    const double count = rs.EOF() ? 0.0 : AmountOf(rs(QStringLiteral("Lines")).Value());
    const double cost = rs.EOF() ? 0.0 : AmountOf(rs(QStringLiteral("SumCost")).Value());
    const double list = rs.EOF() ? 0.0 : AmountOf(rs(QStringLiteral("SumList")).Value());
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
        FillTopUsers(year, 2);
        FillTopUsers(month, 1);
        FillInvoicing(year, 3);
        FillInvoicing(month, 2);
        for (FlexGrid *g : {gridInvoice, gridTopUser}) {
            g->SetRow(0);
            g->SetCol(0);
            g->SetEnabled(false);
        }
    });
}

} // namespace tb
