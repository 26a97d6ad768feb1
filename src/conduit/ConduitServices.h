#pragma once
// TB_Conduit's program services: a program without windows or menus. The orderly end and the end
// of the process both end the conduit with the exit code (0 for Terminate).
#include "core/AppServices.h"

namespace tb {

class ConduitServices : public AppServices {
public:
    void Terminate() override;
    void EndProcess(int code) override;
    void UnloadAllForms(const QString &) override {}              // there are no windows
    void SetMenuVisibility(bool, bool) override {}                 // nor menus
    bool AutoImportProducts(const QString &) override { return false; }   // imports belong to the desktop
};

// Installs the conduit's one ConduitServices (start of TB_Conduit).
void InstallConduitServices();

} // namespace tb
