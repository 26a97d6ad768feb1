#pragma once
// The calls the core and the ledger make upward into the program that runs them: ending the
// program, closing its windows, its menus and the product import window. Each program installs
// one implementation at start-up (Tallybay in its shell, TB_Conduit its own); core and ledger
// never see a window.
//
// A call while nothing is installed is a fault of the program, not a choice: it is logged as an
// error and reported on the console as critical (the test programs turn that into a test
// failure), and the call then does nothing and answers false.
#include <QString>

namespace tb {

class AppServices {
public:
    virtual ~AppServices() = default;
    // The orderly end: log the end, close the database, mark the proper shutdown, end the process.
    virtual void Terminate() = 0;
    // Ends the process at once with the exit code, running no further window events.
    virtual void EndProcess(int code) = 0;
    // Closes every window but the program's frame and those named inside keepList.
    virtual void UnloadAllForms(const QString &keepList) = 0;
    // Before a tool closes the database (and the windows with it): each open window that holds
    // unsaved work asks its own question; false when the user keeps the work, and the tool is then
    // not run. A program without windows has nothing to ask.
    virtual bool AskWindowsBeforeClosing() { return true; }
    // Shows or hides the main window's "On the Web" and "Developer Tools" menu entries.
    virtual void SetMenuVisibility(bool onTheWeb, bool developer) = 0;
    // Imports a products file through the product import window; true only when all of it was
    // imported.
    virtual bool AutoImportProducts(const QString &file) = 0;
};

// Installs the program's services (not owned). Installing null removes them (tests).
void InstallAppServices(AppServices *services);
bool AppServicesInstalled();
// The installed services, or the stand-in that reports every call as a fault.
AppServices &Services();

} // namespace tb
