#pragma once
// The main menu: the first child inside the main window, with the header bar, one large button per
// everyday task, the training videos, the shop's logo or the invoicing and top-technician summary,
// and the program-update notice. It lives for the whole run; closing it ends the program. Each time
// it becomes active again the technician is logged out and the summary is rebuilt.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "repair_orders/MSComm.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmMenu : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmMenu();

    // The current user's Downloads folder ("/" separators, no trailing "/"); empty when it is not
    // known.
    QString GetCurrentUserDownloadsPath();
    // Asks, finds the waiting update file and starts the outside updater with it.
    void RunProgramUpdate();
    // Shows (pending not 0) or hides the update notice here and the options window's button.
    void AlertProgramUpdate(int pending);
    // Centres the logo box in the free area left of the button column.
    void CenterPhoto();
    // The summary grids (ShowTechInvoice 1) or the logo.
    void ShowSummaryOrLogo();
    forms::PictureBox *picPhoto = nullptr;
    forms::CommandButton *cmdQuote = nullptr, *cmdQuickInvoice = nullptr, *cmdRO = nullptr, *cmdPO = nullptr,
                         *cmdProducts = nullptr, *cmdReports = nullptr, *cmdExit = nullptr, *cmdReturnRO = nullptr,
                         *cmdPrintOpenRO = nullptr, *cmdPrintCCCRO = nullptr;
    forms::Image *imgHelpQuickInvoice = nullptr, *imgHelpRepair = nullptr, *imgHelpPurchase = nullptr;
    forms::Label *lblTopUser = nullptr;
    grid::FlexGrid *gridInvoice = nullptr;
    grid::FlexGrid *gridTopUser = nullptr;
    forms::Label *lblUpdateAvailable = nullptr;
    forms::Timer *LockTimer = nullptr;
    MSComm *MSComm1 = nullptr;           // the locked cabinet's serial port (SerialPort module)

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    // Back on the main menu: nobody is logged in, the update notice and the Quote button follow
    // their settings, and the summary is rebuilt.
    void Form_Activate() override;

private:
    QString ReadRegistryString(const QString &valuePath);
    void CreateSummaryGrids();
    // Fills both summary grids from the printed repair orders of the last 30 and 365 days.
    void GetROSummary();
    void FillTopUser(int row, int column, const vb::Variant &name, double list, double cost);
    void FillInvoicing(int column, double count, double cost, double list);
};

} // namespace tb
