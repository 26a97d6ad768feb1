#pragma once
// The record window of a reference list: one row of its table in text boxes, added, edited and
// saved. The ID box decides the row: leaving it with another stored ID shows that row; with an ID
// no row has, the window either refuses the rename or becomes a new row with that ID. Closing
// shows the list again, refreshed once anything was saved in the run. Each member is this one
// window set by a RecordSettings.
#include "lists/ListRecord.h"
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"
#include "winbase/ModMainForms.h"

#include <vector>

namespace tb {
namespace dao { class Recordset; }

struct RecordBox {
    QString name;     // "txt" + field; the first box is txtItemID
    QString label;
    QString column;
    int limit = 0;
    bool required = false;
};

struct RecordSettings {
    QString name, entity, table, listWindow;
    std::vector<RecordBox> boxes;
    // Leaving the ID box with an ID no row has, outside Add mode: refused (old ID back), or the
    // window becomes an empty Add window holding that ID.
    bool refuseRename = true;
    bool caseBlindID = false;    // the ID box compared with the current ID without regard to case
    bool warnSameName = false;   // a name another row carries asks before the save
    bool displayMode = false;    // the Display mode shown, Esc closes while editing is not allowed
};

class RecordWindow : public forms::Form, public HeaderBar, public ListRecord {
    Q_OBJECT
public:
    explicit RecordWindow(RecordSettings settings);
    const RecordSettings &Settings() const { return settings_; }

    bool KeepWindowOpen = false;
    QString CallingWindow;

    void OpenedBy(const QString &callingWindow, bool keepOpen) override
    {
        CallingWindow = callingWindow;
        if (keepOpen) KeepWindowOpen = true;
    }
    void ShowItem(const QString &ItemID) override;
    void SetWindowMode(int winmode) override;
    void ClearWindow();
    bool ValidateItem();
    bool SaveItem();

    QString CurrentItemID;
    int CurrentMode = 0;
    bool AllowEdit = false;
    int AddCount = 0, EditCount = 0;   // saves begun in the run, never reset

    forms::TextBox *txtItemID = nullptr;
    std::vector<forms::TextBox *> boxes;   // in the order of the settings, txtItemID first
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
    void Refuse(forms::TextBox *box, const QString &text, const QString &title);
    RecordSettings settings_;
};

} // namespace tb
