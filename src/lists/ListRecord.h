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
};

} // namespace tb
