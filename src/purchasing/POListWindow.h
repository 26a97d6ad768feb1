#pragma once
// The purchase-order list ("frmPOMaintenance") as the windows it opens talk back to it when they
// unload: after a successful save it re-reads its list and highlights that purchase order.
#include <QString>

namespace tb {

class POListWindow {
public:
    virtual ~POListWindow() = default;
    virtual void RefreshGrid(const QString &HighlightID) = 0;
};

} // namespace tb
