#pragma once
// Program services for tests of the core and the ledger: installed for the fixture's life, they
// record every upward call instead of touching windows or ending the process.
#include "core/AppServices.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tb::test {

class RecordingServices : public AppServices {
public:
    RecordingServices();
    ~RecordingServices() override;
    RecordingServices(const RecordingServices &) = delete;
    RecordingServices &operator=(const RecordingServices &) = delete;

    void Terminate() override { ++terminated; }
    void EndProcess(int code) override { if (onEnd) onEnd(code); ends.push_back(code); }
    void UnloadAllForms(const QString &keepList) override { unloads << keepList; if (onUnload) onUnload(keepList); }
    bool AskWindowsBeforeClosing() override { ++windowsAsked; return askWindows ? askWindows() : true; }
    void SetMenuVisibility(bool onTheWeb, bool developer) override { menus = std::make_pair(onTheWeb, developer); }
    bool AutoImportProducts(const QString &file) override { imports << file; return importSucceeds; }

    int terminated = 0;
    std::vector<int> ends;
    std::function<void(int code)> onEnd;            // runs before the end is recorded
    QStringList unloads;
    std::function<void(const QString &keepList)> onUnload;     // a test with real windows closes them here
    int windowsAsked = 0;
    std::function<bool()> askWindows;                           // and asks them here
    std::optional<std::pair<bool, bool>> menus;     // on the web, developer
    QStringList imports;
    bool importSucceeds = false;

private:
    AppServices *previous_;
    bool hadPrevious_;
};

} // namespace tb::test
