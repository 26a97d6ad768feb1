#pragma once
// The handheld set-up wizard: each step button runs an outside set-up tool from the program folder,
// waits for it, and records the finished step in the settings file ([PalmConfig]).
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmPalmConfig : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmPalmConfig();

    // True: the three step buttons enabled, the normal pointer; false: disabled, the hourglass.
    void EnableControls(bool state);

    forms::CommandButton *cmdInstallCOMSync = nullptr, *cmdConfigureConduit = nullptr, *cmdInstallPRCOne = nullptr,
                         *cmdCancel = nullptr;

    void cmdInstallCOMSync_Click();
    void cmdConfigureConduit_Click();
    void cmdInstallPRCOne_Click();
    void cmdCancel_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    struct Step {
        QString successLog, failureLog, title, text, key;
    };
    // Runs one tool and waits; true when it started and ended with exit code 0.
    bool RunStep(const QString &tool, const QStringList &arguments, const Step &step);

    QString conduitPath_, installerPath_, configPath_, installPath_, palmFolder_;
};

// A tool of the program folder, found without regard to case, with or without ".exe"; the path as
// named when neither exists.
QString FindProgramTool(const QString &folder, const QString &name);

} // namespace tb
