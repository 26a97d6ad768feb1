// The reference-list window: its design, the bound list and its refresh, the record window it
// opens, the delete in one transaction, and Find.
#include "lists/ListWindow.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "lists/ListRecord.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Variant.h"
#include "winbase/GridFind.h"
#include "winbase/WindowControls.h"

#include <functional>

namespace tb {

using namespace forms;

namespace {
// Widest that column 1 stays after a refresh on a list with Find, in a grid 7560 wide; a long name
// then wraps into a taller row instead of pushing the other columns out of sight.
constexpr int kNameColumnCap = 3500;
} // namespace

// The Form base is initialized before settings_, so settings.name is read while the parameter
// still holds it, ahead of the move.
ListWindow::ListWindow(ListSettings settings) : Form(settings.name), settings_(std::move(settings)) { SetMDIChild(true); }

void ListWindow::CreateControls()
{
    // Form_KeyDown acts only on lists with Find, so the other lists have no need of form-level
    // keys.
    KeyPreview = settings_.find;
    SetCaption(settings_.caption);
    SetClientSize(9600, 6900);
    AddHeaderBar(this, settings_.header, 5000);

    Label1 = ListInstructions(this, 120, 780, 7560, 860);

    DataSelect = Add<grid::BoundDataSource>(QStringLiteral("DataSelect"));
    grdData = AddListGrid(this, DataSelect, 120, 1740, 7560, 5040);
    grdData->setFont(QFont(forms::DesignFontFamily(), 8));
    grdData->DblClick = [this] { EditItem(); };
    // The key arrives by reference; setting it to 0 uses up Return before the record window opens.
    grdData->KeyPress = [this](int &k) {
        if (k != vbKeyReturn) return;
        k = 0;
        EditItem();
    };
    // The keys go through the same methods as the buttons, so Delete asks its question here too.
    grdData->KeyDown = [this](int &k, int) {
        if (k == vbKeyDelete) DeleteItem();
        else if (k == vbKeyInsert) AddItem();
    };
    Label1->setBuddy(grdData);

    // Holds the address of the member pointer, not its value: the buttons do not exist yet, and
    // the loop below fills each member through it.
    struct ButtonDesign {
        CommandButton **button;
        const char *name, *caption, *tip;
        std::function<void()> click;
    };
    std::vector<ButtonDesign> buttons = {
        {&cmdAdd, "cmdAdd", "&New", "Add a new item to the list", [this] { AddItem(); }},
        {&cmdEdit, "cmdEdit", "&Edit", "Edit the highlighted item in the list", [this] { EditItem(); }},
        {&cmdDuplicate, "cmdDuplicate", "Duplica&te", "Duplicate the highlighted item in the list to a new ID",
         [this] { DuplicateItem(); }},
        {&cmdDelete, "cmdDelete", "&Delete", "Delete the highlighted item in the list", [this] { DeleteItem(); }},
    };
    // Added last, so the four common buttons stand in the same places on every list: tops 1740,
    // 2220, 2700 and 3180, with Find at 3660.
    if (settings_.find)
        buttons.push_back({&cmdFind, "cmdFind", "&Find", "Find item in the grid (CTRL-F and F3)", [this] {
                               // Replays Ctrl+F through the key handler, so button and shortcut
                               // share one path. The handler takes the key by reference and needs
                               // a variable.
                               int key = vbKeyF;
                               Form_KeyDown(key, grid::vbCtrlMask);
                           }});
    int top = 1740;
    for (const auto &s : buttons) {
        *s.button = AddButton(this, QString::fromLatin1(s.name), QString::fromLatin1(s.caption),
                              QString::fromLatin1(s.tip), 7800, top, 1680, 420);
        (*s.button)->Click = s.click;
        top += 480;
    }
    cmdClose = AddButton(this, QStringLiteral("cmdClose"), QStringLiteral("E&xit"), QStringLiteral("Close this window"),
                         7800, 6360, 1680, 420);
    cmdClose->Click = [this] { Unload(); };
    cmdClose->SetCancel(true);
}

// Starts each opening with an empty search text and a fresh read of the table, with no row asked
// for.
void ListWindow::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    SetCaption(settings_.caption);
    FindText.clear();
    RefreshGrid(QString());
}

// Takes the record window down along with the list it would return to. An error there must not
// stop the list from closing.
void ListWindow::Form_Unload(int &)
{
    IgnoreErrors([&] {
        if (Form *w = Forms::Find(settings_.recordWindow)) w->Unload();
    });
}

// Builds the statement from the settings alone; nothing the user typed goes into it. Columns ID
// and Name of table T ordered by Name give "SELECT ID, Name FROM T ORDER BY Name".
QString ListWindow::Query() const
{
    return QStringLiteral("SELECT ") + settings_.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + settings_.table +
           QStringLiteral(" ORDER BY ") + settings_.order;
}

// Does nothing while the database is closed or the window is not loaded, so callers need not
// check. A failed read is logged and not shown in a box, and the steps after it still run.
void ListWindow::RefreshGrid(const QString &HighlightID)
{
    if (!blnDBOpen || !IsLoaded()) return;
    SetScreenMousePointer(vbHourglass);
    IgnoreErrors([&] { grdData->SetRedraw(false); });
    Attempt(
        [&] {
            DataSelect->DatabaseName = strDBFile;
            DataSelect->SetRecordSource(Query(), {});
            DataSelect->Refresh();
            // Stops at the shorter of the two: three headers on a grid of five columns leave the
            // last two captions alone.
            for (int c = 0; c < grdData->Cols() && c < settings_.headers.size(); ++c)
                grdData->SetTextMatrix(0, c, settings_.headers[c]);
            for (int c = 0; c < grdData->Cols(); ++c) grdData->SetColAlignment(c, grid::flexAlignLeftTop);
            // A hidden column keeps its place and its text, so the ID can still be read from
            // column 0 when it is hidden.
            for (int c : settings_.hidden) grdData->SetColHidden(c, true);
        },
        [&](const QString &description) {
            LogError(QStringLiteral("Error in RefreshGrid - ") + settings_.entity + QStringLiteral(".  ") + description);
        });
    ShowListRefreshed(grdData, HighlightID, 0);
    if (settings_.find) {
        IgnoreErrors([&] {
            // The cap comes before the sharing, so the width taken from the name column counts as
            // spare.
            if (grdData->Cols() > 1 && grdData->ColWidth(1) > kNameColumnCap) grdData->SetColWidth(1, kNameColumnCap);
            grdData->ShareSpareWidth();
        });
        IgnoreErrors([&] {
            // Row heights depend on how the text wraps, so they are measured once the widths are
            // settled. The mode then goes back to column widths for the next AutoSize.
            grdData->SetAutoSizeMode(grid::AutoSizeMode::RowHeight);
            grdData->AutoSize(0, grdData->Cols() - 1);
            grdData->SetAutoSizeMode(grid::AutoSizeMode::ColWidth);
        });
    }
}

// Gives back the record window loaded on the item but not yet shown, so DuplicateItem can still
// change its mode before ShowRecord.
ListRecord *ListWindow::OpenRecord(const QString &id, bool keepOpen)
{
    if (!Forms::IsRegistered(settings_.recordWindow)) return nullptr;
    IgnoreErrors([&] {
        // A window still open on another item is unloaded first. Its closing clears the item and
        // mode, which would otherwise carry over into this opening.
        if (Form *old = Forms::Find(settings_.recordWindow)) old->Unload();
    });
    Form *f = nullptr;
    IgnoreErrors([&] { f = Forms::ByName(settings_.recordWindow); });
    // Form and ListRecord are unrelated types, so this cast works only on a window that derives
    // from both; a null form gives null as well.
    auto *w = dynamic_cast<ListRecord *>(f);
    if (!w) return nullptr;
    // Comes before ShowItem, so the window knows its list and whether to stay open before it shows
    // anything.
    w->OpenedBy(Name().toLower(), keepOpen);
    IgnoreErrors([&] { w->ShowItem(id); });
    return w;
}

// A null record leaves the list on screen. The list is hidden last, once the record window has
// been shown.
void ListWindow::ShowRecord(ListRecord *record)
{
    auto *w = dynamic_cast<Form *>(record);
    if (!w) return;
    IgnoreErrors([&] { w->SetWindowState(vbNormal); });
    IgnoreErrors([&] { w->Show(); });
    IgnoreErrors([&] { w->SetFocus(); });
    IgnoreErrors([&] { Hide(); });
}

void ListWindow::AddItem() { ShowRecord(OpenRecord(QString(), settings_.keepOpenOnNew)); }

void ListWindow::EditItem()
{
    const QString id = SelectedListID(grdData, 0, settings_.entity, QStringLiteral("edit"));
    if (id.isEmpty()) return;
    ShowRecord(OpenRecord(id, false));
}

void ListWindow::DuplicateItem()
{
    const QString id = SelectedListID(grdData, 0, settings_.entity, QStringLiteral("duplicate"));
    if (id.isEmpty()) return;
    ListRecord *w = OpenRecord(id, false);
    // Must follow ShowItem, which sets mode 1 for a row it finds. Mode 2 makes the save an insert,
    // while the boxes keep the text of the row copied.
    if (w) IgnoreErrors([&] { w->SetWindowMode(2); });
    ShowRecord(w);
}

// Asks first, then runs the related statement, the check that the row exists and the delete as one
// transaction. Leaving the block without Commit rolls back what was done, and the outcome is
// carried out in refusal and deleted.
void ListWindow::DeleteItem()
{
    const QString id = SelectedListID(grdData, 0, settings_.entity, QStringLiteral("delete"));
    if (id.isEmpty()) return;
    const QString name = grdData->Cols() > 1 ? grdData->TextMatrix(grdData->Row(), 1) : QString();
    const QString question =
        settings_.question ? settings_.question(id, name)
                       : QStringLiteral("WARNING: Deleting a ") + settings_.entity +
                             QStringLiteral(" that has been used elsewhere in the system is not recommended.\r\n\r\n"
                                            "Are you sure you want to delete ") +
                             settings_.entity + QStringLiteral(" ") + Quote(id) + QStringLiteral(" - ") + Quote(name) +
                             QStringLiteral(" ?");
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Delete ") + settings_.entity + QStringLiteral("?")) !=
        vb::vbYes)
        return;
    Hourglass busy;
    // The boxes wait for the rollback: a box shown inside the transaction would hold the lock.
    QString refusal, refusalTitle;
    bool deleted = false;
    const QString idColumn = settings_.columns.value(0);
    // The parameter takes the type of the ID column: "42" goes as the number 42 on a numeric list,
    // as text elsewhere.
    const vb::Variant key = settings_.numericID ? vb::Variant(int32_t(id.toInt())) : vb::Variant(id);
    Attempt(
        [&] {
            Transaction tx(QStringLiteral("DeleteItem"));
            // An empty statement skips this step. The parameters are bound by position, the time
            // first and the ID second, so the statement must have its placeholders in that order.
            if (!settings_.beforeDelete.isEmpty() && !ExecuteDB(settings_.beforeDelete, {sys::Now(), key})) {
                const QString from =
                    settings_.beforeDeleteTable.isEmpty() ? QString() : QStringLiteral(" from ") + settings_.beforeDeleteTable;
                refusal = QStringLiteral("Unable to delete all references to this ") + settings_.entity + from +
                          QStringLiteral(".  Can't delete ") +
                          settings_.entity + QStringLiteral(" ") + id;
                refusalTitle = QStringLiteral("Delete Error");
                LogError(refusal);
                return;
            }
            // Looks for the row first, so one already deleted from another station gets its own
            // message and the related changes above are rolled back.
            const bool found = RetryDB(QStringLiteral("DeleteItem"), [&] {
                return !dbMain
                            .OpenRecordset(QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") + settings_.table +
                                               QStringLiteral(" WHERE ") + idColumn + QStringLiteral(" = ?"),
                                           {key})
                            .EOF();
            });
            if (!found) {
                refusal = QStringLiteral("Unable to delete the requested ") + settings_.entity + QStringLiteral(" ") + id +
                          QStringLiteral(" - Row not found");
                refusalTitle = settings_.missingTitle;
                LogError(refusal);
                return;
            }
            RetryDB(QStringLiteral("DeleteItem"), [&] {
                dbMain.Execute(QStringLiteral("DELETE FROM ") + settings_.table + QStringLiteral(" WHERE ") + idColumn +
                                   QStringLiteral(" = ?"),
                               {key});
            });
            tx.Commit();
            // Set after Commit, so a commit that throws leaves the list and the history untouched.
            deleted = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Error deleting the requested ") + settings_.entity + QStringLiteral(" ") + id +
                            QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    if (!refusal.isEmpty()) vb::MsgBox(refusal, vb::vbExclamation, refusalTitle);
    if (deleted) {
        // The highlighted row is gone, so there is no ID to return to.
        RefreshGrid(QString());
        LogHistory(QStringLiteral("User has deleted ") + settings_.entity + QStringLiteral(" ") + id);
    }
    IgnoreErrors([&] { grdData->SetFocus(); });
}

void ListWindow::Form_KeyDown(int &KeyCode, int Shift)
{
    if (!settings_.find) return;
    GridFindKey(grdData, FindText, KeyCode, Shift);
}

// Refreshes before showing, so the list comes up with its new rows. An unknown name, or a window
// that is no ListWindow, ends as a null pointer and nothing happens.
void ReturnToList(const QString &listWindow, bool saved, const QString &highlightID)
{
    auto *list = dynamic_cast<ListWindow *>(Forms::Find(listWindow));
    if (!list) return;
    if (saved) IgnoreErrors([&] { list->RefreshGrid(highlightID); });
    IgnoreErrors([&] { list->Show(); });
}

// The item must be handed to the list before it is cleared, as it is the row to highlight. With
// AllowEdit off, SaveItem refuses until ShowItem or SetWindowMode sets a mode again.
void ListRecord::CloseRecord(const QString &listWindow)
{
    ReturnToList(listWindow, AddCount + EditCount > 0, CurrentItemID);
    CurrentItemID.clear();
    CurrentMode = 2;
    AllowEdit = false;
}

} // namespace tb

#include "moc_ListWindow.cpp"
