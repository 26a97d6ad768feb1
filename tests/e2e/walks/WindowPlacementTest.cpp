// Every window the menus open, opened with the keys a user presses in a maximized main window of
// 1024x768 and of 1280x1024 under a real window manager: it lies whole in the work area (below the
// tool bar, above the status bar), centred, or at its top left when it is larger. With TB_SHOT_DIR
// set each window is saved as a picture to be looked at.
#include "Walk.h"

namespace tb::test {
namespace {

struct MenuWindow {
    const char *name;                     // the window
    std::vector<const char *> keys;       // what opens it from the main menu
    bool logIn = false;                   // asks the technician first
};

const std::vector<MenuWindow> &MenuWindows()
{
    static const std::vector<MenuWindow> windows = {
        {"frmROEdit", {"Alt+i"}},
        {"frmQuote", {"Alt+q"}},
        {"frmROMaintenance", {"Alt+l", "r"}},
        {"frmPOMaintenance", {"Alt+p"}},
        {"frmProductMaintenance", {"Alt+l", "p"}},
        {"frmVendorMaintenance", {"Alt+l", "v"}},
        {"frmClassMaintenance", {"Alt+l", "c"}},
        {"frmTechMaintenance", {"Alt+l", "t"}},
        // "P&urchase Orders" has the same access key: the second press reaches it, Enter opens it.
        {"frmUseLocationMaintenance", {"Alt+l", "u", "u", "Return"}},
        {"frmKitMaintenance", {"Alt+l", "k"}},
        {"frmPhysical", {"Alt+a", "p"}},
        {"frmReturnToVendor", {"Alt+a", "r"}},
        {"frmReturnToInventory", {"Alt+v"}, true},
        {"frmReports", {"Alt+t", "r"}},
        // "Reco&ver Database" has the same access key: Enter opens the first.
        {"frmLog", {"Alt+t", "v", "Return"}},
        {"frmAbout", {"Alt+h", "a"}},
    };
    return windows;
}

class WindowPlacement : public WalkTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        StartDisplay(GetParam());
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        database->Db().Execute(QStringLiteral("DELETE FROM Ze18Technician"));
        database->Db().Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tom')"));
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n[ShowButtons]\r\nShowQuote=1\r\n");
    }
    QString SizeText() const { return QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height()); }
};

// Where a window lies in the work area, as a fault to report; empty when it is whole and centred.
QString PlacementFault(const QRect &area, const QRect &frame)
{
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString where = QStringLiteral(" (frame %1 in the area %2)").arg(text(frame), text(area));
    const bool wide = frame.width() > area.width(), tall = frame.height() > area.height();
    if (!wide && !area.contains(frame)) return QStringLiteral("not whole in the work area") + where;
    const int dx = (frame.left() - area.left()) - (area.right() - frame.right());
    const int dy = (frame.top() - area.top()) - (area.bottom() - frame.bottom());
    if (wide ? frame.left() != area.left() : std::abs(dx) > 2) return QStringLiteral("not centred across") + where;
    if (tall ? frame.top() != area.top() : std::abs(dy) > 2) return QStringLiteral("not centred down") + where;
    return {};
}

TEST_P(WindowPlacement, MenuWindowsOpenWholeAndCentred)
{
    Start(true);
    Shot(SizeText() + QStringLiteral("-frmMenu"));
    for (const MenuWindow &w : MenuWindows()) {
        const QString name = QString::fromLatin1(w.name);
        SCOPED_TRACE(name.toStdString());
        if (w.keys.size() == 1) X().Key(QString::fromLatin1(w.keys[0]));
        else {
            QStringList entry;
            for (size_t i = 1; i < w.keys.size(); ++i) entry << QString::fromLatin1(w.keys[i]);
            Menu(QString::fromLatin1(w.keys[0]), entry);
        }
        if (w.logIn) {
            ASSERT_TRUE(WaitForFocus(QStringLiteral("frmTechLogin"), QStringLiteral("txtTechIDLogin")));
            Scan(QStringLiteral("T1"));
        }
        ControlMap m;
        // Settled: shown and the keyboard in it (it is placed before it takes the focus).
        if (!WaitFor([&](const ControlMap &c) { return c.FindWindow(name) && c.focusWindow.compare(name, Qt::CaseInsensitive) == 0; },
                     name + QStringLiteral(" with the keyboard"), 20000, &m))
            continue;
        Shot(SizeText() + QLatin1Char('-') + name);
        const QString fault = PlacementFault(m.area, m.FindWindow(name)->frame);
        EXPECT_TRUE(fault.isEmpty()) << name.toStdString() << ": " << fault.toStdString();
        // Closed as a user does: Escape where it closes the window, else a click on its Exit
        // button (a list window's own menus stand in for the main window's while it is active).
        X().Key(QStringLiteral("Escape"));
        if (!Poll([&](const ControlMap &c) { return !c.FindWindow(name); }, 3000)) {
            const ControlMap shown = Map();
            const ControlMap::Control *exit = nullptr;
            for (const ControlMap::Control &c : shown.controls)
                if (c.window == name && c.enabled && QString(c.text).remove(QLatin1Char('&')) == QLatin1String("Exit")) exit = &c;
            ASSERT_NE(exit, nullptr) << name.toStdString() << " has no Exit button\n" << shown.Text().toStdString();
            X().Click(exit->rect.center());
            ASSERT_TRUE(WaitForNoWindow(name));
        }
        ASSERT_TRUE(WaitForWindow(QStringLiteral("frmMenu")));
        ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusWindow == QLatin1String("frmMenu"); },
                            QStringLiteral("the keyboard back in the main menu")));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, WindowPlacement, ::testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

} // namespace
} // namespace tb::test
