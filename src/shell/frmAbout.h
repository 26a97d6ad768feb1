#pragma once
// The about window: program name, version and copyright line, the on-the-web support page when it
// is installed, the system information program and the revision history.
#include "platform/forms/Form.h"
#include <cstdint>

namespace tb {

class frmAbout : public forms::Form {
    Q_OBJECT
public:
    frmAbout();

    forms::PictureBox *picIcon = nullptr;
    forms::Label *lblTitle = nullptr, *lblVersion = nullptr, *lblDisclaimer = nullptr, *lblSupport = nullptr;
    forms::CommandButton *cmdRev = nullptr, *cmdOK = nullptr, *cmdSysInfo = nullptr;

    // Starts the system information program named in the registry store, or says it is unavailable.
    void StartSysInfo();
    // One text value of the registry store; false and empty text when the key or value is missing.
    bool GetKeyValue(uint32_t root, const QString &keyName, const QString &valueName, QString &value);

    void cmdRev_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
};

// The copyright line of the about window.
QString CopyrightNotice();

} // namespace tb
