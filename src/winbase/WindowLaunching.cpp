#include "winbase/WindowLaunching.h"

#include "core/zModLog.h"

namespace tb {

namespace {
WindowLaunchers *g_launchers = nullptr;

class NoLaunchers : public WindowLaunchers {
public:
    void ShowPOCreateNoLogin() override { NotAvailable(QStringLiteral("ShowPOCreateNoLogin")); }
    void ShowPOAutoOrder() override { NotAvailable(QStringLiteral("ShowPOAutoOrder")); }
    bool RequireTechLogin() override
    {
        NotAvailable(QStringLiteral("RequireTechLogin"));
        // Answers as if nobody had logged in, so a caller that asks first does not go on.
        return false;
    }

private:
    static void NotAvailable(const QString &launcher)
    {
        LogHistory(launcher + QStringLiteral(": the window is not available in this version"));
    }
};
} // namespace

void InstallWindowLaunchers(WindowLaunchers *launchers) { g_launchers = launchers; }

WindowLaunchers &Launchers()
{
    // Built on the first call and kept until the program ends.
    static NoLaunchers none;
    return g_launchers ? *g_launchers : none;
}

} // namespace tb
