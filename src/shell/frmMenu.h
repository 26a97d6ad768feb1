#pragma once
// The main menu: the first child inside the main window, with the header bar, the shop's logo and
// one large button per everyday task. It lives for the whole run; closing it ends the program.
#include "platform/forms/Form.h"
#include "repair_orders/MSComm.h"

namespace tb {

class frmMenu : public forms::Form {
    Q_OBJECT
public:
    frmMenu();
    forms::PictureBox *PicHeader = nullptr;
    forms::Label *lblCaption = nullptr;
    forms::Image *imgIcon = nullptr;
    forms::PictureBox *picPhoto = nullptr;
    forms::CommandButton *cmdQuote = nullptr, *cmdQuickInvoice = nullptr, *cmdRO = nullptr, *cmdPO = nullptr,
                         *cmdProducts = nullptr, *cmdReports = nullptr, *cmdExit = nullptr, *cmdReturnRO = nullptr,
                         *cmdPrintOpenRO = nullptr, *cmdPrintCCCRO = nullptr;
    forms::Label *lblUpdateAvailable = nullptr;
    forms::Timer *LockTimer = nullptr;
    MSComm *MSComm1 = nullptr;           // the locked cabinet's serial port (SerialPort module)

    // Centres the logo box in the free area left of the button column.
    void CenterPhoto();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    // Back on the main menu, nobody is logged in: the next protected area asks again.
    void Form_Activate() override;
};

} // namespace tb
