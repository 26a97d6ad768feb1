#include "core/AppServices.h"

#include "core/zModLog.h"
#include <QDebug>

namespace tb {
namespace {

AppServices *g_services = nullptr;

class MissingServices final : public AppServices {
public:
    void Terminate() override { Missing("Terminate"); }
    void EndProcess(int) override { Missing("EndProcess"); }
    void UnloadAllForms(const QString &) override { Missing("UnloadAllForms"); }
    void SetMenuVisibility(bool, bool) override { Missing("SetMenuVisibility"); }
    bool AutoImportProducts(const QString &) override { Missing("AutoImportProducts"); return false; }

private:
    static void Missing(const char *call)
    {
        const QString text = QStringLiteral("Program services are not installed - ") + QLatin1String(call);
        qCritical().noquote() << text;
        LogError(text);
    }
};

} // namespace

void InstallAppServices(AppServices *services) { g_services = services; }
bool AppServicesInstalled() { return g_services != nullptr; }

AppServices &Services()
{
    static MissingServices missing;
    // Chosen anew on each call: a reference kept from before an install still leads to the earlier
    // object.
    return g_services ? *g_services : missing;
}

} // namespace tb
