#pragma once
// The record window of a reference list: one row of its table in text boxes, added, edited and
// saved. The ID box decides the row: leaving it with another stored ID shows that row; with an ID
// no row has, the window either refuses the rename or becomes a new row with that ID. A member
// whose ID is a counted number has no ID box: the number is drawn when the row is first saved.
// Closing shows the list again, refreshed once anything was saved in the run. Each member is this
// one window set by a RecordSettings.
//
// An Edit save writes over only the row the window showed: when another workstation has saved
// other values into the row's boxes' columns since, or deleted it, nothing is written, the user
// is told, and a changed row is shown again as it now stands (LoadedRows).
#include "lists/ListRecord.h"
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"
#include "winbase/CallBacks.h"
#include "winbase/LoadedRows.h"
#include "winbase/ModMainForms.h"

#include <vector>

namespace tb {
namespace dao { class Recordset; }

struct RecordBox {
    RecordBox(QString boxName, QString boxLabel, QString boxColumn, int boxLimit, bool isRequired, QString boxWord = QString())
        : name(std::move(boxName)), label(std::move(boxLabel)), column(std::move(boxColumn)), limit(boxLimit),
          required(isRequired), word(std::move(boxWord))
    {
    }
    QString name;     // "txt" + field; the first box is txtItemID
    QString label;
    QString column;
    int limit = 0;
    bool required = false;
    QString word;     // the field's name in the messages; empty: the label
};

struct RecordSettings {
    QString name, entity, table, listWindow;
    // The boxes; the first is txtItemID unless the ID is counted, then the first is the name.
    std::vector<RecordBox> boxes;
    // The ID column of a row numbered by the program (the highest number plus one, drawn inside
    // the insert's transaction); empty: the ID is typed into txtItemID.
    QString countedID;
    bool uniqueName = false;     // a name another row carries (any letter case) is refused
    // Leaving the ID box with an ID no row has, outside Add mode: refused (old ID back), or the
    // window becomes an empty Add window holding that ID.
    bool refuseRename = true;
    bool caseBlindID = false;    // the ID box compared with the current ID without regard to case
    bool warnSameName = false;   // a name another row carries asks before the save
    bool displayMode = false;    // the Display mode shown, Esc closes while editing is not allowed
};

class RecordWindow : public forms::Form, public HeaderBar, public RecordEditor, public ListRecord {
    Q_OBJECT
public:
    explicit RecordWindow(RecordSettings settings);
    const RecordSettings &Settings() const { return settings_; }

    // KeepWindowOpen and CallingWindow: RecordEditor (the picker's "&Add New..." opens the window
    // through it). The vendor and unit are not used.
    void OpenedBy(const QString &callingWindow, bool keepOpen) override
    {
        CallingWindow = callingWindow;
        if (keepOpen) KeepWindowOpen = true;
    }
    void ShowItem(const QString &ItemID) override;
    void ShowItem(const QString &ItemID, const QString &vendorID, const QString &vendorUOM) override;
    void SetWindowMode(int winmode) override;
    void ClearWindow();
    bool ValidateItem();
    bool SaveItem();

    forms::TextBox *txtItemID = nullptr;   // nullptr when the ID is counted
    std::vector<forms::TextBox *> boxes;   // in the order of the settings
    forms::Label *lblWindowMode = nullptr;
    forms::CommandButton *cmdSave = nullptr, *cmdCancel = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    void PopulateWindow(dao::Recordset &row);
    void cmdSave_Click();
    void txtItemID_LostFocus();
    // The stored ID of the row with this ID (the database's comparison), Empty when there is none.
    vb::Variant StoredID(const QString &id, const QString &routine);
    forms::TextBox *NameBox() const;
    QString IDColumn() const;
    bool SameID(const QString &a, const QString &b) const;
    vb::Variant Key(const QString &id) const;   // the ID as bound: a number when counted
    bool NameTaken();
    void Refuse(forms::TextBox *box, const QString &text, const QString &title);
    // The stored values of the row's boxes, as the window showed or last saved them.
    void TakeShownRow();
    RecordSettings settings_;
    LoadedRows shown_;
};

} // namespace tb
