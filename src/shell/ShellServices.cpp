/*
 * Carries out what the core asks of the desktop program by passing each request to the start-up
 * module or to a window, and installs one instance of itself unless other services are already in
 * place.
 */
#include "shell/ShellServices.h"

#include "platform/forms/Form.h"
#include "products/frmProductImport.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "winbase/ModMainForms.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace tb {

using namespace forms;

void ShellServices::Terminate() { tb::Terminate(); }

void ShellServices::EndProcess(int code)
{
    // _Exit runs no exit handlers or static destructors and need not write out buffered output, so
    // the open streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void ShellServices::UnloadAllForms(const QString &keepList) { tb::UnloadAllForms(keepList); }

bool ShellServices::AskWindowsBeforeClosing() { return AskWindowsToLetWorkGo(); }

void ShellServices::SetMenuVisibility(bool onTheWeb, bool developer)
{
    frmMain *main = Forms::Get<frmMain>();
    if (MenuItem *m = main->Menu(QStringLiteral("mnuOnTheWeb"))) m->SetVisible(onTheWeb);
    if (MenuItem *m = main->Menu(QStringLiteral("mnuDeveloperTools"))) m->SetVisible(developer);
}

bool ShellServices::AutoImportProducts(const QString &file)
{
    auto *w = Forms::Get<frmProductImport>();
    w->txtFilename->SetText(file);
    QCoreApplication::processEvents();
    return w->AutoImport(file);
}

void InstallShellServices()
{
    // Static because the installed pointer must stay valid after this function returns.
    static ShellServices services;
    if (!AppServicesInstalled()) InstallAppServices(&services);
}

} // namespace tb
