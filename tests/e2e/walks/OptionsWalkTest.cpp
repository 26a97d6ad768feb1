// The options window on a real display: the first administrator password chosen under Set Options
// with its OK double-clicked, as a hurried user does. The confirmation prompt that follows has the
// keyboard, the password typed there sets the password, and the log-in options are enabled.
#include "Walk.h"

#include <QFile>
#include <QRegularExpression>

namespace tb::test {
namespace {

class OptionsWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OnlyTechnicianTom();
        // No administrator password stored and none configured for the installation: the first
        // Set Options asks for one, typed twice.
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
        QFile::remove(database->Folder().File(QStringLiteral("install.ini")));
    }
    // The options window's MISC page, where Set Options is.
    void OpenMiscOptions()
    {
        Menu(QStringLiteral("Alt+t"), {QStringLiteral("o")});
        ASSERT_TRUE(WaitForWindow(QStringLiteral("frmConfig")));
        const auto shown = [](const ControlMap &m) { return m.FindControl(QStringLiteral("frmConfig"), QStringLiteral("btnSetOptions")); };
        // The controls the shown page lists: Ctrl+Tab has turned the page once they change (a
        // loaded machine may take its time over it; a second Ctrl+Tab before would skip a page).
        const auto page = [](const ControlMap &m) {
            QStringList names;
            for (const ControlMap::Control &c : m.controls)
                if (c.window == QLatin1String("frmConfig")) names << c.name;
            return names;
        };
        ControlMap m;
        ASSERT_TRUE(WaitFor([&](const ControlMap &c) { return !page(c).isEmpty(); }, QStringLiteral("the options' page"), 20000, &m));
        for (int i = 0; i < 8 && !shown(m); ++i) {
            const QStringList before = page(m);
            X().Key(QStringLiteral("ctrl+Tab"));
            ASSERT_TRUE(WaitFor([&](const ControlMap &c) { return page(c) != before; }, QStringLiteral("the next page"), 20000, &m));
        }
        ASSERT_TRUE(shown(m)) << "no MISC page among the options' pages";
    }
    // The input box with the prompt, shown, with its line edit's keyboard.
    bool WaitForPrompt(const QString &prompt)
    {
        return WaitFor(
            [&](const ControlMap &m) {
                for (const ControlMap::Control &c : m.controls)
                    if (c.window == QLatin1String("QInputDialog") && c.text == prompt) return true;
                return false;
            },
            QStringLiteral("the prompt \"") + prompt + QStringLiteral("\""));
    }
    // [Admin] AdminPWD as the settings file holds it.
    QString StoredPassword() const
    {
        static const QRegularExpression line(QStringLiteral("(?:^|\\n)AdminPWD=([^\\r\\n]*)"));
        return line.match(QString::fromUtf8(database->Folder().Read(QStringLiteral("tallybay.ini")))).captured(1);
    }
    // Whether the four log-in options can be ticked, no box in front of them.
    static bool LogInOptionsEnabled(const ControlMap &m)
    {
        const ControlMap::Control *c = m.FindControl(QStringLiteral("frmConfig"), QStringLiteral("chkBoxReqRO"));
        return c && c->enabled && !m.FindWindow(QStringLiteral("QMessageBox")) && !m.FindWindow(QStringLiteral("QInputDialog"));
    }
};

TEST_F(OptionsWalk, TheFirstPasswordWithADoubleClickedOKIsSet)
{
    Start(true);
    ASSERT_NO_FATAL_FAILURE(OpenMiscOptions());
    ClickControl(QStringLiteral("frmConfig"), QStringLiteral("btnSetOptions"));
    ASSERT_TRUE(WaitForPrompt(QStringLiteral("No administrator password is set yet. Choose the administrator password:")));
    X().Type(QStringLiteral("secret1"));
    Shot(QStringLiteral("walk-options-first-password"));
    const std::optional<QPoint> ok = ControlCentre(QStringLiteral("QInputDialog"), QStringLiteral("OK"));
    ASSERT_TRUE(ok);
    X().DoubleClick(*ok);
    ASSERT_TRUE(WaitForPrompt(QStringLiteral("Enter the administrator password again:")));
    // The confirmation has the keyboard (the window system's, and in it its text box: what is
    // typed now is the password the success box below confirms).
    const std::optional<XSession::Window> confirm = X().WaitForWindow(QStringLiteral("Set Options"));
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(Poll([&](const ControlMap &) { return X().HasKeyboard(*confirm); }, 20000));
    Shot(QStringLiteral("walk-options-confirmation"));
    X().Type(QStringLiteral("secret1"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Reset Admin Password"), 20000).has_value()) << Map().Text().toStdString();
    // The program's map follows the display a moment later, the more so on a loaded machine.
    EXPECT_TRUE(WaitFor([](const ControlMap &m) {
        for (const ControlMap::Control &c : m.controls)
            if (c.window == QLatin1String("QMessageBox") && c.text == QLatin1String("Success! You have set the administrator password!"))
                return true;
        return false;
    }, QStringLiteral("the box saying the password is set")));
    Shot(QStringLiteral("walk-options-password-set"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitFor(LogInOptionsEnabled, QStringLiteral("the log-in options enabled")));
    EXPECT_TRUE(StoredPassword().startsWith(QStringLiteral("$pbkdf2-sha256$"))) << StoredPassword().toStdString();

    // The password set is the one typed: the next Set Options takes it.
    ClickControl(QStringLiteral("frmConfig"), QStringLiteral("cmdCancel"));
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Cancel?"), 20000).has_value());   // the window's own question
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmConfig")));
    ASSERT_NO_FATAL_FAILURE(OpenMiscOptions());
    ClickControl(QStringLiteral("frmConfig"), QStringLiteral("btnSetOptions"));
    ASSERT_TRUE(WaitForPrompt(QStringLiteral("Enter Password")));
    X().Type(QStringLiteral("secret1"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitFor(LogInOptionsEnabled, QStringLiteral("the log-in options enabled by the password set")));
}

} // namespace
} // namespace tb::test
