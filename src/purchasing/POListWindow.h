#pragma once
// The purchase-order list ("frmPOMaintenance") and the windows it opens on one purchase order
// (the editor, the receiving window, the display), as they talk to each other by name: the list
// loads one of them and hands it the PO ID (POWindow); as it unloads after a successful save it
// makes the list re-read and highlight that purchase order (POListWindow).
#include <QString>

namespace tb {

class POListWindow {
public:
    virtual ~POListWindow() = default;
    virtual void RefreshGrid(const QString &HighlightID) = 0;
};

class POWindow {
public:
    virtual ~POWindow() = default;
    virtual void InitForm(const QString &POID) = 0;
};

// Brings the list back as a purchase-order window unloads: re-read on poid first when that
// window saved, then shown and given the focus. Nothing when the list is not loaded.
void ReturnToPOList(bool saved, const QString &poid);

} // namespace tb
