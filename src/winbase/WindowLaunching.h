#pragma once
// The shell's launchers as a window library reaches them: window libraries never link the shell,
// so the shell installs its launchers here when it registers the windows, and a window asks
// Launchers(). Without installed launchers a call logs that the window is not available in this
// version and opens nothing.
#include <QString>

namespace tb {

class WindowLaunchers {
public:
    virtual ~WindowLaunchers() = default;
    // The purchase-order editor, empty, without asking for a technician again.
    virtual void ShowPOCreateNoLogin() = 0;
    // Automatic ordering, beside the window that asks for it.
    virtual void ShowPOAutoOrder() = 0;
    // The technician log-in gate: true when a technician is logged in, after asking when needed.
    virtual bool RequireTechLogin() = 0;
};

// Installs the program's launchers (not owned); null removes them.
void InstallWindowLaunchers(WindowLaunchers *launchers);
// The installed launchers, or the stand-in that logs each call as not available.
WindowLaunchers &Launchers();

} // namespace tb
