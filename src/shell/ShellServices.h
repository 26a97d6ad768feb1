#pragma once
// Tallybay's program services: what the core and the ledger ask of the desktop program. Start-up
// installs one instance unless the caller installed its own already (tests install a subclass that
// records the end of the process instead of ending it).
#include "core/AppServices.h"

namespace tb {

class ShellServices : public AppServices {
public:
    void Terminate() override;
    void EndProcess(int code) override;
    void UnloadAllForms(const QString &keepList) override;
    bool AskWindowsBeforeClosing() override;
    void SetMenuVisibility(bool onTheWeb, bool developer) override;
    bool AutoImportProducts(const QString &file) override;
};

// Installs the program's one ShellServices when no services are installed yet.
void InstallShellServices();

} // namespace tb
