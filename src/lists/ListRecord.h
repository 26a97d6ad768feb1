#pragma once
// What a list window needs of the window it opens for New, Edit and Duplicate: the reference
// record window, or the kit editor (a scan list with a record's state).
#include <QString>

namespace tb {

class ListRecord {
public:
    virtual ~ListRecord() = default;
    // The opening list's name in lower case, and whether a save leaves the window open for the
    // next new item (New on the lists that keep it open).
    virtual void OpenedBy(const QString &callingWindow, bool keepOpen) = 0;
    // An empty ID: Add mode, empty; otherwise that item in Edit mode.
    virtual void ShowItem(const QString &ItemID) = 0;
    virtual void SetWindowMode(int winmode) = 0;

    QString CurrentItemID;   // the item shown, or the one the last Add save created
    int CurrentMode = 0;     // 1 Edit, 2 Add; 0 before the first ShowItem of the run
    bool AllowEdit = false;
    int AddCount = 0, EditCount = 0;   // what the run wrote, never reset

protected:
    // As the window closes: the list named listWindow back (re-read on the item once the run
    // wrote anything) and the record's state cleared for the next opening.
    void CloseRecord(const QString &listWindow);
};

} // namespace tb
