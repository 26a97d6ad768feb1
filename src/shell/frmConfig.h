#pragma once
// The options window ("Configuration"): which repair-order copies print, where the documents of
// repair orders, purchase orders and reports go, the barcode size, extended logging, the optional
// main-menu items, the technician log-in requirements (unlocked by the administrator password),
// the CCC ONE integration and the locked cabinet's port and relock timer. Save writes every value
// to the settings file and the settings record at once. The main menu loads it hidden to show or
// hide its program-update button; that load also fixes the cabinet's port.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

namespace tb {

class frmConfig : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmConfig();

    forms::TabStrip *TabMain = nullptr;
    forms::Frame *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
                 *Frame6 = nullptr, *Frame7 = nullptr, *Frame9 = nullptr, *Frame10 = nullptr, *AdminOptions = nullptr;
    // Repair orders, purchase orders, reports.
    forms::CheckBox *chkROSuplement = nullptr, *chkROShop = nullptr, *chkROTotalJobCost = nullptr;
    forms::CheckBox *chkPrintROHardCopy = nullptr, *chkPrintROPDF = nullptr, *chkPrintROJPG = nullptr;
    forms::CheckBox *chkPrintPOHardCopy = nullptr, *chkPrintPOPDF = nullptr, *chkPrintPOJPG = nullptr;
    forms::CheckBox *chkPrintReportHardCopy = nullptr, *chkPrintReportPDF = nullptr, *chkPrintReportJPG = nullptr;
    forms::Label *lblfilePathROPDF = nullptr, *lblfilePathROJPG = nullptr, *lblfilePathPOPDF = nullptr,
                 *lblfilePathPOJPG = nullptr, *lblfilePathReportPDF = nullptr, *lblfilePathReportJPG = nullptr;
    forms::CommandButton *cmdROPDF = nullptr, *cmdROJPG = nullptr, *cmdPOPDF = nullptr, *cmdPOJPG = nullptr,
                         *cmdReportPDF = nullptr, *cmdReportJPG = nullptr;
    // MISC.
    forms::CheckBox *chkShowQuoteButton = nullptr, *chkShowTechInvoice = nullptr, *chkExtLogging = nullptr;
    forms::CheckBox *chkBoxReqRO = nullptr, *chkBoxReqPO = nullptr, *chkBoxReqProdMaint = nullptr, *chkBoxReqReport = nullptr;
    forms::OptionButton *optBarcodeSmall = nullptr, *optBarcodeMedium = nullptr;
    forms::CommandButton *cmdProgramUpdate = nullptr, *btnSetOptions = nullptr, *btnSetPassword = nullptr;
    // Invoice integration.
    forms::CheckBox *chkUseCCC = nullptr;
    forms::TextBox *txtIntegrationID = nullptr, *txtROFilePath = nullptr, *txtShopID = nullptr, *txtTimer = nullptr;
    forms::UpDown *UpDown1 = nullptr;
    forms::CommandButton *cmdSelectPath = nullptr;
    // Locking cabinet.
    forms::CheckBox *checkEnableLock = nullptr;
    forms::ComboBox *comboBoxComport = nullptr, *comboBoxMinute = nullptr, *comboBoxSecond = nullptr;
    forms::CommandButton *cmdTest = nullptr;

    forms::CommandButton *cmdSave = nullptr, *cmdCancel = nullptr;

    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdProgramUpdate_Click();
    void cmdSelectPath_Click();
    void chkUseCCC_Click();
    void btnSetOptions_Click();
    void btnSetPassword_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void CreateIntegrationTab(QWidget *page);
    void CreateDocumentTabs();
    void CreateMiscTab(QWidget *page);
    void CreateCabinetTab(QWidget *page);
    void LoadCabinetLists();
    // The CCC ID checks and padding; false (the user told, the box selected) when Save must stop.
    bool CheckIntegrationID();
    void WriteSettings();
    void SaveCabinetSettings();
    void UpdateMainMenu();
    void SaveCCCSettings();
    // A folder button: the chosen folder into its label; cancelling keeps the label.
    void PickFolder(forms::Label *target);
    void txtTimer_Validate(bool &Cancel);

    bool cabinetPorts_ = false;   // the port list had ports at load
};

} // namespace tb
