/*
 * Keeps the program to one running copy through a SingleInstance object named after the
 * application title. The first copy holds that object and answers later starts by raising its main
 * window; a later copy fails to become primary and reports that to its caller.
 */
#include "shell/zModWindow.h"

#include "platform/forms/Form.h"
#include "platform/system/SingleInstance.h"
#include "platform/vb/ErrorText.h"
#include "shell/frmMain.h"

namespace tb {
namespace {
sys::SingleInstance *g_instance = nullptr;
} // namespace

QString ApplicationTitle() { return QStringLiteral("Tallybay"); }

void BringMainWindowToFront()
{
    IgnoreErrors([] {
        frmMain *main = forms::Forms::Instance<frmMain>();
        if (!main->IsLoaded()) return;
        if (main->WindowState() == forms::vbMinimized) main->SetWindowState(forms::vbNormal);
        main->raise();
        main->activateWindow();
    });
}

bool ActivatePrevInstance()
{
    // A failing check lets this copy run: refusing to start would be worse than two copies.
    return IgnoreErrorsOr(false, [] {
        if (g_instance) return false;
        auto *instance = new sys::SingleInstance(ApplicationTitle());
        if (!instance->BecomePrimary()) {
            delete instance;
            return true;
        }
        // With the instance as context object, deleting it in ReleaseSingleInstance also ends this
        // connection.
        QObject::connect(instance, &sys::SingleInstance::ActivationRequested, instance, &BringMainWindowToFront);
        g_instance = instance;
        return false;
    });
}

void ReleaseSingleInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

} // namespace tb
