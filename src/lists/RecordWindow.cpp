// The reference record window: its design from the member's boxes, the modes, loading a row,
// the checks and the save, the ID box, and closing back to the list.
#include "lists/RecordWindow.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "platform/forms/EscapeKey.h"
#include "core/zModGeneral.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "lists/ListWindow.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/system/Clock.h"
#include "platform/vb/Interaction.h"
#include "winbase/WindowControls.h"

#include <QCoreApplication>

namespace tb {

using namespace forms;

namespace {
// Boxes are 315 high, so a step of 400 leaves 85 between them.
constexpr int kRowStep = 400;
// Labels start at 120 and are 1740 wide, ending at 1860, just short of the boxes.
constexpr int kBoxLeft = 1920;

// The stored text without blanks around it, a null as "".
QString TrimmedText(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? QString() : v.ToString().trimmed(); }

// Twips wide enough for `limit` characters, within the window.
int BoxWidth(int limit) { return std::clamp(limit * 110 + 240, 1200, 4800); }
} // namespace

// Escape closes a record window only as its own key handler says (a displayed record), never
// losing what was typed.
RecordWindow::RecordWindow(RecordSettings settings) : Form(settings.name), settings_(std::move(settings))
{
    SetMDIChild(true);
    SetEscapeLeaves(this, false);
}

void RecordWindow::CreateControls()
{
    // Form_KeyDown handles Escape for windows with a Display mode and nothing else, so other
    // windows need no preview.
    KeyPreview = settings_.displayMode;
    SetCaption(settings_.entity);
    const int rows = static_cast<int>(settings_.boxes.size());
    const int top0 = 900;
    // The height follows the number of boxes: five give 900 + 2000 + 240 = 3140 for the button row
    // and a client height of 3740.
    const int bottom = top0 + rows * kRowStep + 240;
    SetClientSize(7080, bottom + 600);
    AddHeaderBar(this, settings_.entity + QStringLiteral(" Add/Edit"), 4200);
    // boxes runs parallel to settings_.boxes: the same index means the same field. Loading,
    // checking and saving all rely on that.
    boxes.clear();
    for (int i = 0; i < rows; ++i) {
        const RecordBox &b = settings_.boxes[i];
        const int top = top0 + i * kRowStep;
        // Swaps the three-letter prefix of the box name: "txtName" gives "lblName".
        Label *label = CaptionLabel(this, QStringLiteral("lbl") + b.name.mid(3), b.label, 120, top + 45, kBoxLeft - 180);
        auto *box = Add<TextBox>(b.name);
        label->setBuddy(box);
        // The width follows the limit within bounds: 10 characters give 1340, 5 would give 790 and
        // become 1200, 50 would give 5740 and become 4800.
        box->Move(kBoxLeft, top, BoxWidth(b.limit), 315);
        box->SetMaxLength(b.limit);
        boxes.push_back(box);
    }
    // With a counted ID there is no box for it and txtItemID stays null; the other methods test
    // this pointer to tell the two kinds of window apart. Otherwise the first box is the ID, so
    // the settings must hold at least one box.
    txtItemID = settings_.countedID.isEmpty() ? boxes.front() : nullptr;
    if (txtItemID) {
        txtItemID->LostFocus = [this] { txtItemID_LostFocus(); };
        txtItemID->KeyPress = [this](int &k) {
            if (k != vbKeyReturn) return;
            // Return is used up and turned into Tab, so the focus leaves the box and
            // txtItemID_LostFocus looks the ID up.
            k = 0;
            SendTab();
        };
    }
    CaptionLabel(this, QStringLiteral("lblMode"), QStringLiteral("Mode:"), 120, bottom + 105, 600);
    lblWindowMode = Add<Label>(QStringLiteral("lblWindowMode"));
    lblWindowMode->SetCaption(QStringLiteral("Unknown"));
    lblWindowMode->Move(780, bottom + 105, 1200, 255);
    cmdSave = AddButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), QStringLiteral("Save your changes"), 3960,
                        bottom, 1440, 420);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = AddButton(this, QStringLiteral("cmdCancel"), QStringLiteral("E&xit"),
                          QStringLiteral("Close this window and lose any changes"), 5520, bottom, 1440, 420);
    cmdCancel->Click = [this] { Unload(); };
}

// Empties the boxes but sets no mode; that comes from the ShowItem call that follows the loading.
void RecordWindow::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    SetCaption(settings_.entity);
    ClearWindow();
}

void RecordWindow::Refuse(TextBox *box, const QString &text, const QString &title)
{
    // The focus is moved first so the box at fault is ready once the message is closed. If it
    // cannot take the focus, the message still appears.
    IgnoreErrors([&] { box->SetFocus(); });
    vb::MsgBox(text, vb::vbInformation, title);
}

// The name is the first box after the ID box, or the very first when the ID is counted. Null when
// the ID box is the only one.
TextBox *RecordWindow::NameBox() const
{
    const size_t i = txtItemID ? 1 : 0;
    return i < boxes.size() ? boxes[i] : nullptr;
}

QString RecordWindow::IDColumn() const
{
    return settings_.countedID.isEmpty() ? settings_.boxes.front().column : settings_.countedID;
}

// Text IDs must match exactly, letter case included. Counted ones compare as numbers, so "007" and
// "7" are the same item.
bool RecordWindow::SameID(const QString &a, const QString &b) const
{
    // A counted ID is a number: "" (a clear window) reads as 0.
    return settings_.countedID.isEmpty() ? a == b : a.toLongLong() == b.toLongLong();
}

vb::Variant RecordWindow::Key(const QString &id) const
{
    return settings_.countedID.isEmpty() ? vb::Variant(id) : vb::Variant(int32_t(id.toInt()));
}

// Returns the ID as the table holds it, trimmed, or an empty Variant when no row matches. Callers
// test IsEmpty for "not found" and otherwise go on with the stored spelling, which may differ from
// the typed one where the database ignores letter case.
vb::Variant RecordWindow::StoredID(const QString &id, const QString &routine)
{
    const QString idColumn = IDColumn();
    return RetryDB(routine, [&] {
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") +
                                                     settings_.table + QStringLiteral(" WHERE ") + idColumn +
                                                     QStringLiteral(" = ?"),
                                                 {id});
        return rs.EOF() ? vb::Variant() : vb::Variant(TrimmedText(rs.Value(idColumn)));
    });
}

void RecordWindow::ShowItem(const QString &ItemID) { ShowItem(ItemID, QString(), QString()); }

// Loads one item, or starts a new one on an empty ID. The last two arguments are unused. A read
// that fails is reported here and does not reach the caller.
void RecordWindow::ShowItem(const QString &ItemID, const QString &, const QString &)
{
    const QString id = ItemID.trimmed();
    if (id.isEmpty()) {
        SetWindowMode(2);
        ClearWindow();
        return;
    }
    // The item already shown is not read again, so text typed in the boxes survives. A caller that
    // wants a fresh read must clear CurrentItemID first, as SaveItem does.
    if (SameID(id, CurrentItemID)) return;
    Attempt(
        [&] {
            QStringList columns;
            // The ID column has to come first, since columns.front() names the WHERE column below.
            // With an ID box it is already the first box's column; a counted one has no box and is
            // added here.
            if (!txtItemID) columns << IDColumn();
            for (const RecordBox &b : settings_.boxes) columns << b.column;
            dao::Recordset rs = RetryDB(QStringLiteral("ShowItem"), [&] {
                return dbMain.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                                QStringLiteral(" FROM ") + settings_.table + QStringLiteral(" WHERE ") +
                                                columns.front() + QStringLiteral(" = ?"),
                                            {Key(id)});
            });
            if (rs.EOF()) {
                // Gone since the list was read: no mode is set, so a save is refused. Only the ID
                // box can show which row it was; without one the window says so.
                if (!txtItemID) throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("Row not found"), QStringLiteral("ShowItem"));
                txtItemID->SetText(id);
                return;
            }
            // Set before TakeShownRow, which builds its query on CurrentItemID.
            CurrentItemID = id;
            TakeShownRow();
            SetWindowMode(1);
            PopulateWindow(rs);
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to read ") + settings_.entity + QStringLiteral(" from DB to edit - ") + description,
                        QStringLiteral("Error"));
        });
}

// Remembers the row as it stands in the table, so that SaveItem can tell whether another station
// changed or deleted it in the meantime.
void RecordWindow::TakeShownRow()
{
    QStringList columns;
    // The ID is left out of the comparison because it is already the key. A window with nothing
    // but an ID box would then have no column, so the ID column stands in.
    for (size_t i = txtItemID ? 1 : 0; i < settings_.boxes.size(); ++i) columns << settings_.boxes[i].column;
    if (columns.isEmpty()) columns << IDColumn();
    shown_.Take({{QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                      settings_.table + QStringLiteral(" WHERE ") + IDColumn() + QStringLiteral(" = ?"),
                  {Key(CurrentItemID)}}});
}

// Sets what the window allows: 1 Edit, 2 Add, and 3 Display where the settings have it. Another
// number is stored, but AllowEdit and the captions stay as they were. The text in the boxes is not
// touched, which lets Duplicate turn a loaded row into a new one.
void RecordWindow::SetWindowMode(int winmode)
{
    static const char *const words[] = {"Edit", "Add", "Display"};
    const int known = settings_.displayMode ? 3 : 2;
    CurrentMode = winmode;
    if (winmode >= 1 && winmode <= known) {
        AllowEdit = winmode != 3;
        // Modes count from 1 and the array from 0, so mode 2 picks words[1], "Add".
        const QString word = QString::fromLatin1(words[winmode - 1]);
        IgnoreErrors([&] { lblWindowMode->SetCaption(word); });
        IgnoreErrors([&] { lblCaption->SetCaption(settings_.entity + QStringLiteral(" ") + word); });
    }
    // Lock and colour both follow AllowEdit, so a box that cannot be typed in also looks that way.
    for (TextBox *b : boxes) {
        IgnoreErrors([&] { b->SetLocked(!AllowEdit); });
        IgnoreErrors([&] { b->SetBackColor(AllowEdit ? SystemWindow() : SystemButtonFace()); });
    }
    if (settings_.displayMode) IgnoreErrors([&] { cmdSave->SetVisible(AllowEdit); });
}

// Leaves the mode alone, so callers starting a new item also call SetWindowMode(2). Clearing
// CurrentItemID matters as much as the boxes: ShowItem would otherwise skip the item just cleared
// as already shown.
void RecordWindow::ClearWindow()
{
    CurrentItemID.clear();
    for (TextBox *b : boxes) IgnoreErrors([&] { b->SetText(QString()); });
}

// Expects a recordset standing on a row; ShowItem has checked EOF before the call. Fields are
// fetched by column name, and a null shows as an empty box.
void RecordWindow::PopulateWindow(dao::Recordset &row)
{
    Attempt(
        [&] {
            for (size_t i = 0; i < boxes.size(); ++i)
                boxes[i]->SetText(TrimmedText(row.Value(settings_.boxes[i].column)));
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to populate ") + settings_.entity + QStringLiteral(" edit window - ") +
                            description,
                        QStringLiteral("Error"));
        });
}

// Checks run from cheap to costly: first the boxes themselves, then the queries for a taken ID or
// name. The first refusal ends the check with its own message, so the caller just stops on false.
bool RecordWindow::ValidateItem()
{
    for (TextBox *b : boxes) {
        // The result goes back into the box, so the checks below and SaveItem work on the very
        // text the user now sees.
        b->SetText(SQLSafe(b->Text()));
        IgnoreErrors([&] { b->SetBackColor(SystemWindow()); });
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const RecordBox &box = settings_.boxes[i];
        // What a paste or a program left there: an ID holding a tab or line break cannot be
        // scanned or typed again, a name holding one breaks the lists.
        if (HoldsControlCharacter(boxes[i]->Text())) {
            Refuse(boxes[i],
                   QStringLiteral("The ") + (box.word.isEmpty() ? box.label : box.word) +
                       QStringLiteral(" may not hold a tab, a line break or another control character."),
                   QStringLiteral("Invalid Information"));
            return false;
        }
        const int length = static_cast<int>(boxes[i]->Text().size());
        // With a limit of 10, a required box is refused at 0 and at 11 characters and accepted
        // from 1 to 10. An optional box may be empty.
        if (box.required && (length == 0 || length > box.limit)) {
            Refuse(boxes[i],
                   QStringLiteral("The ") + (box.word.isEmpty() ? box.label : box.word) + QStringLiteral(" is missing or is too long (max ") +
                       QString::number(box.limit) + QStringLiteral(" characters)."),
                   QStringLiteral("Invalid Information"));
            return false;
        }
    }
    // Becomes true only at the end of the block, so an early return or a failed query counts as
    // not valid.
    bool ok = false;
    Attempt(
        [&] {
            // Applies to new items with a typed ID. In Edit mode the row's own ID is bound to
            // exist, and a counted ID is not drawn until the save.
            if (txtItemID && CurrentMode == 2 && !StoredID(txtItemID->Text(), QStringLiteral("ValidateItem")).IsEmpty()) {
                Refuse(txtItemID, QStringLiteral("The ") + settings_.boxes.front().label +
                                      QStringLiteral(" is a duplicate of an existing ID."),
                       QStringLiteral("Duplicate Information"));
                return;
            }
            if (settings_.uniqueName && NameTaken()) return;
            // A softer check than uniqueName: the same name under another ID is allowed once the
            // user agrees. It needs both an ID box and a name box.
            if (settings_.warnSameName && txtItemID && boxes.size() > 1) {
                const QString idColumn = settings_.boxes[0].column, nameColumn = settings_.boxes[1].column;
                std::vector<std::pair<QString, QString>> others;
                RetryDB(QStringLiteral("ValidateItem"), [&] {
                    // RetryDB may run this block again; without the clear, rows from a broken
                    // first try would be listed twice. The rows are gathered here so that the
                    // question comes after the query is done.
                    others.clear();
                    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ") + idColumn + QStringLiteral(", ") +
                                                                 nameColumn + QStringLiteral(" FROM ") + settings_.table +
                                                                 QStringLiteral(" WHERE ") + nameColumn +
                                                                 QStringLiteral(" = ?"),
                                                             {boxes[1]->Text()});
                    for (; !rs.EOF(); rs.MoveNext())
                        others.emplace_back(TrimmedText(rs.Value(idColumn)), TrimmedText(rs.Value(nameColumn)));
                });
                for (const auto &[otherID, otherName] : others) {
                    // In Edit mode the row itself has this name too and is no duplicate.
                    if (otherID == txtItemID->Text()) continue;
                    const QString question =
                        QStringLiteral("Note: The description for this ") + settings_.entity +
                        QStringLiteral(" duplicates another.  This is allowed but is not recommended.\r\n\r\nOther ID = ") +
                        otherID + QStringLiteral("\r\nDescription: ") + otherName +
                        QStringLiteral("\r\n\r\nDo you want to save this ") + settings_.entity + QStringLiteral(" anyway?");
                    if (vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion, QStringLiteral("Duplicate Information")) !=
                        vb::vbYes) {
                        IgnoreErrors([&] { boxes[1]->SetFocus(); });
                        return;
                    }
                    // One question is enough, however many other rows share the name.
                    break;
                }
            }
            ok = true;
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to validate ") + settings_.entity + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    return ok;
}

// Writes the boxes as a new row or over the one shown, in one transaction. Expects ValidateItem to
// have passed. Returns true once the write is committed; after a refusal, an error or a change
// made elsewhere it returns false and the user has been told.
bool RecordWindow::SaveItem()
{
    if (!AllowEdit) {
        vb::MsgBox(QStringLiteral("Changes to ") + settings_.entity + QStringLiteral(" are not allowed to be saved."),
                   vb::vbInformation, QStringLiteral("Save Prohibited"));
        return false;
    }
    // Whatever is not Edit counts as an insert; Display cannot get this far, as it turns AllowEdit
    // off.
    const bool adding = CurrentMode != 1;
    const bool counted = !txtItemID;
    if (adding) {
        if (!counted) CurrentItemID = txtItemID->Text();
        ++AddCount;
    } else {
        ++EditCount;
    }
    const QString idColumn = IDColumn();
    QStringList columns;
    dao::Params values;
    // Columns and values are filled side by side and must keep the same order, since the
    // placeholders are bound by position. An ID box is skipped here; the ID is added last.
    for (size_t i = counted ? 0 : 1; i < boxes.size(); ++i) {
        columns << settings_.boxes[i].column;
        values.push_back(boxes[i]->Text());
    }
    columns << QStringLiteral("DateUpdated");
    values.push_back(sys::Now());
    QString sql;
    // Boxes ID and Name in table T give "INSERT INTO T (Name, DateUpdated, ID) VALUES (?, ?, ?)",
    // with one placeholder for each column.
    if (adding) {
        columns << idColumn;
        sql = QStringLiteral("INSERT INTO ") + settings_.table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
              QStringLiteral(")");
    } else {
        // The separator supplies " = ?, " between columns and the tail closes the last one:
        // "UPDATE T SET Name = ?, DateUpdated = ? WHERE ID = ?". The ID is the last parameter,
        // just as in the insert.
        sql = QStringLiteral("UPDATE ") + settings_.table + QStringLiteral(" SET ") +
              columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ") + idColumn + QStringLiteral(" = ?");
    }
    // Lives outside the transaction so its result can be told to the user after the rollback. An
    // insert has no earlier row to compare and leaves it at Same.
    LoadedRows::Stand stand = LoadedRows::Stand::Same;
    const bool saved = Attempt(
        [&] {
            {
                // A counted ID is drawn under the insert's write lock: two stations never draw one.
                Transaction tx(QStringLiteral("SaveItem"));
                if (!adding) {
                    // Compared inside the transaction, right before the write. If the row is not
                    // as it was when shown, the block is left without Commit and nothing is
                    // written over the other station's change.
                    stand = shown_.Now();
                    if (stand != LoadedRows::Stand::Same) return;
                }
                if (adding && counted)
                    CurrentItemID = GetNextCounter(settings_.table, idColumn, int32_t(1)).ToString();
                // Added here because a counted ID is not known earlier, and outside the retried
                // block because a second try would append it twice.
                values.push_back(Key(CurrentItemID));
                RetryDB(QStringLiteral("SaveItem"), [&] {
                    const int64_t changed = dbMain.Execute(sql, values);
                    // An edited row another station deleted meanwhile is not written back.
                    if (changed == 0) throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("Row not found"), QStringLiteral("SaveItem"));
                });
                // Takes the row as just written for the next comparison; otherwise a second save
                // from this window would see its own change as someone else's.
                TakeShownRow();
                tx.Commit();
            }
            // Stands after the transaction's block, so handlers run by these events do not find it
            // still open.
            QCoreApplication::processEvents();
        },
        [&](const QString &description) {
            // A new counted row has no ID yet when its number could not be drawn.
            const QString id = CurrentItemID.isEmpty() ? QString() : QStringLiteral(" ") + CurrentItemID;
            ReportError(QStringLiteral("Unable to save ") + settings_.entity + id + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
    // Covers the plain outcomes: true after a commit, false when Attempt has already reported an
    // error.
    if (stand == LoadedRows::Stand::Same) return saved;
    // A copy is needed: CurrentItemID is cleared below, and ShowItem with an empty ID would start
    // a new item.
    const QString id = CurrentItemID;
    TellChangedElsewhere(stand, QStringLiteral("save"), settings_.entity, id);
    // The row as it now stands; a deleted one keeps the window as it was, with nothing to save to.
    if (stand == LoadedRows::Stand::Changed) {
        // Without this ShowItem would take the item as already shown and leave the old text in the
        // boxes.
        CurrentItemID.clear();
        ShowItem(id);
    }
    return false;
}

// The checks must come before the save, as SaveItem does not repeat them. When either one fails,
// the window stays open with the text as typed.
void RecordWindow::cmdSave_Click()
{
    if (CurrentMode == 3) return;
    if (!ValidateItem()) return;
    if (!SaveItem()) return;
    if (KeepWindowOpen) {
        // Ready for the next new item: with the mode at Add and the ID cleared, the next save
        // inserts again and does not touch the row just written.
        SetWindowMode(2);
        ClearWindow();
        IgnoreErrors([&] { boxes.front()->SetFocus(); });
    } else {
        // Unloading runs Form_Unload, which brings the list back on the item just saved.
        Unload();
    }
}

// Looks for another row with the same name and tells the user when there is one. For a new item
// one match is enough. Editing item 7 while rows 7 and 9 share the name skips 7 and stops at 9.
// Needs a name box, so uniqueName must not be set on a window with nothing but an ID box.
bool RecordWindow::NameTaken()
{
    TextBox *name = NameBox();
    const RecordBox &box = settings_.boxes[txtItemID ? 1 : 0];
    const QString idColumn = IDColumn();
    const bool taken = RetryDB(QStringLiteral("ValidateItem"), [&] {
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") +
                                                     settings_.table + QStringLiteral(" WHERE ") + box.column +
                                                     QStringLiteral(" = ?"),
                                                 {name->Text()});
        for (; !rs.EOF(); rs.MoveNext()) {
            // In Edit mode the row being edited may keep its own name, in any letter case.
            if (CurrentMode == 1 && SameID(TrimmedText(rs.Value(idColumn)), CurrentItemID)) continue;
            return true;
        }
        return false;
    });
    if (taken) {
        const QString word = box.word.isEmpty() ? box.label : box.word;
        Refuse(name, QStringLiteral("The ") + word + QStringLiteral(" is a duplicate of an existing ") + word.toLower() +
                         QStringLiteral("."),
               QStringLiteral("Duplicate Information"));
    }
    return taken;
}

// Decides what a typed ID means: empty starts a new item, the current one changes nothing, one
// found in the table is loaded, and an unknown one starts a new item or is refused, as
// refuseRename says.
void RecordWindow::txtItemID_LostFocus()
{
    // The focus leaving with the window as it closes is no choice of another row.
    if (!isVisible()) return;
    const QString id = SQLSafe(txtItemID->Text());
    if (id.isEmpty()) {
        SetWindowMode(2);
        ClearWindow();
        return;
    }
    // With caseBlindID, "ab1" typed over "AB1" is still the same item and is not looked up.
    if (id.compare(CurrentItemID, settings_.caseBlindID ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) return;
    Attempt(
        [&] {
            const vb::Variant stored = StoredID(id, QStringLiteral("txtItemID_LostFocus"));
            if (!stored.IsEmpty()) {
                // Passes on the stored spelling, so CurrentItemID matches the table and not the
                // typing.
                ShowItem(stored.ToString());
            } else if (!settings_.refuseRename) {
                // ClearWindow also empties the ID box and CurrentItemID, so both are filled again
                // after it. With CurrentItemID set, leaving the box once more with the same ID
                // stops at the comparison above and does not wipe the other boxes.
                SetWindowMode(2);
                ClearWindow();
                txtItemID->SetText(id);
                CurrentItemID = id;
                if (boxes.size() > 1) IgnoreErrors([&] { boxes[1]->SetFocus(); });
            } else if (CurrentMode != 2) {
                // While adding, an unknown ID is simply the new item's ID and stays. In the other
                // modes it would rename the row shown, so the box goes back to the ID it had.
                vb::MsgBox(QStringLiteral("IDs can't be renamed.  Returning to original value."), vb::vbInformation,
                           QStringLiteral("ID Rename Prohibited"));
                txtItemID->SetText(CurrentItemID);
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("Unable to lookup existing ") + settings_.entity + QStringLiteral(" - ") + description,
                        QStringLiteral("Error"));
        });
}

void RecordWindow::Form_KeyDown(int &KeyCode, int)
{
    // Escape closes the window only when it has a Display mode and the boxes are locked, so no
    // typed text can be lost. The key is then used up.
    if (!settings_.displayMode || KeyCode != vbKeyEscape || AllowEdit) return;
    KeyCode = 0;
    Unload();
}

void RecordWindow::Form_Unload(int &)
{
    // Comes first because it uses the item and the write counts to refresh the list. The two lines
    // after it reset what belongs to this opening alone, so the next one does not inherit it.
    CloseRecord(settings_.listWindow);
    KeepWindowOpen = false;
    CallingWindow.clear();
}

} // namespace tb

#include "moc_RecordWindow.cpp"
