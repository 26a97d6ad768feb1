#pragma once
// The walks of the windows at the screen sizes a shop has: a maximized main window of 1024x768 or
// of 1280x1024 (and one 100 pixels narrower than 1024), with technician Tom and no log-in asked for.
#include "Walk.h"

namespace tb::test {

class WindowPlacement : public WalkTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        StartDisplay(GetParam());
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OnlyTechnicianTom();
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n[ShowButtons]\r\nShowQuote=1\r\n");
    }
    // The screen 100 pixels narrower than the smallest: there the walks check that every text
    // shows whole; a window that cannot give up so much keeps its size, and its buttons may need
    // the work area scrolled.
    bool Narrowed() const { return GetParam().width() < 1024; }
    QString SizeText() const { return QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height()); }
    // Every window the menus open, each opened with the keys a user presses, checked and closed
    // as a user does (WindowPlacementTest.cpp); `what` names the screenshots.
    void WalkMenuWindows(const QString &what);
    // From the main menu: the purchase-order list, and on it the editor of order 6 (in creation),
    // the receiving of order 7 (open) and the display of order 8 (closed), each checked as a menu's
    // window is and closed with its Exit; ends in the main menu.
    void WalkPurchaseOrderWindows(const QString &what);
    // Orders 6, 7 and 8 of the walk above, each of one line of the long-text shop's product, by its
    // vendor and technician (support/LongTexts.h): every label of the order's header filled with the
    // widest text its field holds (PO ID, vendor ID and name, technician), nine-digit totals.
    void AddPurchaseOrders();
};

} // namespace tb::test
