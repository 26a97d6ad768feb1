/*
 * Builds and fills a list window around one bound grid. CreateListDesign makes the controls and
 * must come before LoadList and ReadList, which use them. A status option's click goes through the
 * derived window's RefreshGrid; ReadList runs a query into the grid and leaves redraw, highlight
 * and pointer to ShowListRefreshed. WidestTotals can supply the texts ReadList sizes its
 * right-aligned column by.
 */
#include "winbase/StatusListWindow.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/dao/ReadScope.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "winbase/WindowControls.h"

namespace tb {

using namespace forms;

StatusListWindow::StatusListWindow(const QString &name, const QString &title, const QString &item)
    : Form(name), title_(title), item_(item)
{
    SetMDIChild(true);
}

// The options and commands carry pointers to the caller's button pointers, which are filled in
// here; those pointers are used during the call only, while the click functions are copied into
// the buttons.
void StatusListWindow::CreateListDesign(std::function<void(int Row)> rowLoaded,
                                        std::initializer_list<StatusOption> options,
                                        std::initializer_list<Command> commands)
{
    SetCaption(title_);
    SetClientSize(12600, 7380);
    AddHeaderBar(this, title_, 5000);

    Label1 = ListInstructions(this, 120, 780, 10560, 660);

    DataSelect = Add<grid::BoundDataSource>(QStringLiteral("DataSelect"));
    grdData = AddListGrid(this, DataSelect, 120, 1500, 10560, 5760);
    grdData->BoundRowLoaded = std::move(rowLoaded);
    grdData->DblClick = [this] { EditItem(); };
    grdData->KeyPress = [this](int &KeyAscii) {
        if (KeyAscii != vbKeyReturn) return;
        // Zeroing the key marks Enter as used, so the grid does not handle it as well.
        KeyAscii = 0;
        EditItem();
    };
    grdData->KeyDown = [this](int &KeyCode, int) {
        if (KeyCode == vbKeyInsert) AddItem();
    };
    Label1->setBuddy(grdData);

    Frame1 = Add<Frame>(QStringLiteral("Frame1"));
    Frame1->SetCaption(QStringLiteral("Status"));
    Frame1->Move(10800, 1500, 1680, 1620);
    // Options stack 315 apart from 300 down: three of them stand at 300, 615 and 930 in a frame
    // 1620 high.
    int top = 300;
    for (const auto &o : options) {
        *o.option = Add<OptionButton>(QString::fromLatin1(o.name), Frame1);
        (*o.option)->SetCaption(QString::fromLatin1(o.caption));
        (*o.option)->Move(150, top, 1380, 285);
        (*o.option)->Click = [this] {
            // The two steps are guarded apart, so the grid gets the focus even when the refresh
            // fails.
            IgnoreErrors([&] { RefreshGrid(QString()); });
            IgnoreErrors([&] { grdData->SetFocus(); });
        };
        top += 315;
    }

    auto add = [this](const Command &s) {
        CommandButton *b = AddButton(this, QString::fromLatin1(s.name), QString::fromLatin1(s.caption),
                                     QString::fromLatin1(s.tip), 10800, s.top, 1680, 420);
        b->Click = s.click;
        *s.button = b;
    };
    for (const auto &s : commands) add(s);
    add({&cmdClose, "cmdClose", "E&xit", "Close this window", [this] { cmdClose_Click(); }, 6840});
    cmdClose->SetCancel(true);
}

void StatusListWindow::LoadList(OptionButton *first)
{
    CenterInMDI(this);
    SetFormHeader(this);
    SetCaption(title_);
    first->setChecked(true);
}

void StatusListWindow::ReadList(const QString &sql, const dao::Params &params, const Columns &columns, int idCol,
                                const QString &highlightID, const std::function<QStringList()> &widestComputed)
{
    SetScreenMousePointer(vbHourglass);
    // Redraw stays off while rows, headers and widths change; ShowListRefreshed turns it on again.
    IgnoreErrors([&] { grdData->SetRedraw(false); });
    // The count, the first rows, the totals of the rows shown and the widths' reads take the
    // database's shared lock once (the first rows' statement holds it meanwhile anyway).
    dao::ReadScope reads(dbMain);
    Attempt(
        [&] {
            DataSelect->DatabaseName = strDBFile;
            DataSelect->SetRecordSource(sql, params);
            DataSelect->Refresh();
            // Bounded by both counts, so a query with fewer or more columns than there are titles
            // reads past neither.
            for (int c = 0; c < grdData->Cols() && c < columns.count; ++c)
                grdData->SetTextMatrix(0, c, QString::fromLatin1(columns.headers[c]));
            grdData->SetColFormat(columns.dateCol, QStringLiteral("Short Date"));
            grdData->SetColHidden(columns.hiddenCol, true);
            // Every column is set to the left first; the next step then overrides the one that
            // holds amounts, so the order matters.
            for (int c = 0; c < grdData->Cols(); ++c) grdData->SetColAlignment(c, grid::flexAlignLeftTop);
            grdData->SetColAlignment(columns.rightCol, grid::flexAlignRightTop);
            // With header rows alone there is nothing to measure, and the aggregate query is
            // spared.
            if (widestComputed && grdData->Rows() > grdData->FixedRows())
                grdData->SetBoundColWidest(columns.rightCol, widestComputed());
        },
        [&](const QString &description) {
            LogError(vb::ErrorInText(QStringLiteral("RefreshGrid"), item_ + QStringLiteral(".  ") + description));
        });
    // Stands outside the attempt because a failed read also needs redraw turned on and the
    // hourglass taken away.
    ShowListRefreshed(grdData, highlightID, idCol);
}

// Both ends are needed because the largest amount need not be the longest text: of 250.00 and
// -10000.00 the smaller one is wider. The parameters are bound once, so totalOf must add no
// placeholders beyond those params covers.
QStringList StatusListWindow::WidestTotals(const QString &listSql, const dao::Params &params, const QString &totalOf,
                                          const std::function<QString(const vb::Currency &)> &text)
{
    // A row without lines shows 0.00, which the range then holds too. The LIMIT keeps SQLite from
    // folding the totals' select into the aggregate, which would run each row's sub-select twice
    // (once for MAX, once for MIN).
    const QString sql = QStringLiteral("SELECT MAX(t), MIN(t) FROM (SELECT COALESCE((") + totalOf +
                        QStringLiteral("), 0) AS t FROM (") + listSql + QStringLiteral(") AS l LIMIT -1)");
    dao::Recordset rs = RetryDB(QStringLiteral("RefreshGrid"), [&] { return dbMain.OpenRecordset(sql, params); });
    QStringList texts;
    if (rs.EOF()) return texts;
    for (int i = 0; i < 2; ++i) {
        // An aggregate over no rows still returns one row, holding two NULLs; skipping them gives
        // an empty list.
        const vb::Variant v = rs.Fields(i).Value();
        if (!v.IsNull()) texts << text(vb::Currency::FromDouble(v.ToDouble()));
    }
    return texts;
}

void StatusListWindow::cmdClose_Click()
{
    // In a command-line run closing the list ends the whole program, so Unload is not reached.
    if (blnCmdShutdown) {
        Services().Terminate();
        return;
    }
    Unload();
}

} // namespace tb

#include "moc_StatusListWindow.cpp"
