#pragma once
// The handheld set-up wizard: each step button runs a set-up step of the sync manager's stand-in
// (TB_HotSync beside the program), waits for it, and records the finished step in the settings
// file ([PalmConfig]): step 2 makes the sync root and the handheld user, step 3 registers
// TB_Conduit as the conduit each sync runs, step 4 queues the handheld program files of the
// "Palm" folder for the user's next sync.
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

    // The handheld user to set up or queue to, asked with the last one named as the default; empty
    // when the user cancelled.
    QString AskHandheldUser(const QString &prompt, const QString &title);
    QStringList HandheldProgramFiles() const;

    QString conduitPath_, hotSyncPath_, syncRoot_, palmFolder_;
};

// A tool of the program folder, found without regard to case, with or without ".exe"; the path as
// named when neither exists.
QString FindProgramTool(const QString &folder, const QString &name);

} // namespace tb
