// The options window's handlers: Save (checks first, then the settings file and record, the main
// menu, the CCC settings), Exit, the folder pickers, the program update and the administrator
// password that unlocks the log-in requirements.
#include "shell/frmConfig.h"

#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Prompts.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "repair_orders/SerialPort.h"
#include "shell/ModAdminPassword.h"
#include "shell/ModStartup.h"
#include "shell/frmMenu.h"

#include <QCoreApplication>
#include <cmath>
#include <QDir>

namespace tb {

using namespace forms;

namespace {
// Both Write helpers pass this as WriteINI's last argument, so the settings written through them
// share it.
const QString kIni = QStringLiteral("-");
const QString kResetTitle = QStringLiteral("Reset Admin Password");
const QString kResetPrompt = QStringLiteral("Reset Administrator Password");

// Only a Value of 1 counts as ticked. Everything else becomes 0, so the flags stored from here are
// 0 or 1 and nothing between.
uint8_t Checked(const CheckBox *c) { return c->Value() == 1 ? 1 : 0; }

// Takes the section and key as Latin-1 literals, so names passed here have to stay within that
// character set.
void Write(const char *section, const char *key, const vb::Variant &value)
{
    WriteINI(QString::fromLatin1(section), QString::fromLatin1(key), value, kIni);
}
// A uint8_t is a character type in C++, so it is widened to 16 bits and reaches the Variant as a
// number. Passing a Variant on selects the other overload, so this does not call itself.
void Write(const char *section, const char *key, uint8_t value) { Write(section, key, vb::Variant(int16_t(value))); }

// Accepts only the ASCII digits 0 to 9: a sign, a blank, a decimal point or a digit of another
// script fails. Empty text fails too, which makes CheckIntegrationID refuse a blank ID instead of
// padding it to six zeros.
bool AllDigits(const QString &text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
} // namespace

// Works in a fixed order: the checks, then the controls copied into the shared settings, then the
// writers that read those settings. A new option needs its copy here and its line in
// WriteSettings, otherwise the file and the running program disagree.
void frmConfig::cmdSave_Click()
{
    if (chkROShop->Value() != 1 && chkROSuplement->Value() != 1 && chkROTotalJobCost->Value() != 1) {
        vb::MsgBox(QStringLiteral("You must select at least one repair order print format."), vbOKOnly + vbExclamation,
                   QStringLiteral("Select Format"));
        return;
    }
    // Every check before the first write: a refused CCC ID leaves the file and the record as they were.
    if (!CheckIntegrationID()) return;

    // Set only after both checks, so their early returns cannot leave the hourglass showing. It is
    // set back before the window hides.
    SetScreenMousePointer(vbHourglass);
    // The two option buttons share one stored number: medium is 1, and anything else counts as
    // small and is 0.
    bytBarcodeSize = optBarcodeMedium->Value() ? 1 : 0;
    bytROShop = Checked(chkROShop);
    bytROSuplement = Checked(chkROSuplement);
    bytROJobCost = Checked(chkROTotalJobCost);
    bytExtendedLog = Checked(chkExtLogging);
    bytROHardCopy = Checked(chkPrintROHardCopy);
    bytPOHardCopy = Checked(chkPrintPOHardCopy);
    bytReportHardCopy = Checked(chkPrintReportHardCopy);
    bytROToPDF = Checked(chkPrintROPDF);
    bytPOToPDF = Checked(chkPrintPOPDF);
    bytReportToPDF = Checked(chkPrintReportPDF);
    bytROToJPG = Checked(chkPrintROJPG);
    bytPOToJPG = Checked(chkPrintPOJPG);
    bytReportToJPG = Checked(chkPrintReportJPG);
    // The captions of the labels are the only place the picked folders wait until Save. They are
    // taken over as shown, without testing that the folder exists.
    strROPDFPath = lblfilePathROPDF->Caption();
    strROJPGPath = lblfilePathROJPG->Caption();
    strPOPDFPath = lblfilePathPOPDF->Caption();
    strPOJPGPath = lblfilePathPOJPG->Caption();
    strReportPDFPath = lblfilePathReportPDF->Caption();
    strReportJPGPath = lblfilePathReportJPG->Caption();
    bytReqLoginPO = Checked(chkBoxReqPO);
    bytReqLoginRO = Checked(chkBoxReqRO);
    bytReqLoginProdMain = Checked(chkBoxReqProdMaint);
    bytReqLoginReport = Checked(chkBoxReqReport);
    bytShowQuote = Checked(chkShowQuoteButton);
    bytShowTechInvoice = Checked(chkShowTechInvoice);

    // Must follow the assignments above, because it writes the shared settings and not the
    // controls. Called earlier it would store the previous values again.
    WriteSettings();
    SaveCabinetSettings();
    UpdateMainMenu();
    // Lets pending events, such as the repaint of the main menu, run before the CCC step, which
    // can open a message box and ends with a wait.
    QCoreApplication::processEvents();
    SaveCCCSettings();

    SetScreenMousePointer(vbDefault);
    // The window disappears first, then the change is logged. Unload stays last, so nothing here
    // touches a control after it.
    Hide();
    LogHistory(QStringLiteral("Configuration options changed"), false);
    Unload();
}

// The length limit applies even with the integration off. The digit check and the padding apply
// only with it on, since SaveCCCSettings ignores the box otherwise. The padded ID goes back into
// the text box, where SaveCCCSettings picks it up, so this has to run first.
bool frmConfig::CheckIntegrationID()
{
    const QString id = txtIntegrationID->Text();
    // Always returns false, so a check can report and fail in one statement. The whole entry is
    // selected, so that typing replaces it.
    auto refuse = [this](const QString &message) {
        vb::MsgBox(message, vbOKOnly, ProgramTitle());
        txtIntegrationID->SetFocus();
        txtIntegrationID->SetSelStart(0);
        txtIntegrationID->SetSelLength(static_cast<int>(txtIntegrationID->Text().size()));
        return false;
    };
    if (id.size() > 6) return refuse(QStringLiteral("You must have exactly 6 digits for the FacilityID"));
    if (chkUseCCC->Value() != 1) return true;
    if (!AllDigits(id)) return refuse(QStringLiteral("The CCCID must be numeric!"));
    // Fills up with zeros on the left: "4711" has four digits, so two zeros are added and it
    // becomes "004711". The digit check above has already excluded empty text.
    if (id.size() < 6) txtIntegrationID->SetText(QString(6 - id.size(), QLatin1Char('0')) + id);
    return true;
}

// Reads only the shared settings, never the controls. Flags go through the byte overload, while
// paths have to be wrapped in a Variant. The cabinet and CCC values are left to their own methods
// because they are stored under conditions.
void frmConfig::WriteSettings()
{
    Write("ROPrintFormat", "Shop", bytROShop);
    Write("ROPrintFormat", "Suplement", bytROSuplement);
    Write("ROPrintFormat", "JobCost", bytROJobCost);
    Write("Barcode", "Size", bytBarcodeSize);
    Write("Log", "Extended", bytExtendedLog);
    Write("PrintHardCopy", "ROHardCopy", bytROHardCopy);
    Write("PrintHardCopy", "POHardCopy", bytPOHardCopy);
    Write("PrintHardCopy", "ReportHardCopy", bytReportHardCopy);
    Write("PrintToPDF", "ROToPDF", bytROToPDF);
    Write("PrintToPDF", "ROpdfpath", vb::Variant(strROPDFPath));
    Write("PrintToPDF", "POToPDF", bytPOToPDF);
    Write("PrintToPDF", "POpdfpath", vb::Variant(strPOPDFPath));
    Write("PrintToPDF", "ReportToPDF", bytReportToPDF);
    Write("PrintToPDF", "Reportpdfpath", vb::Variant(strReportPDFPath));
    Write("PrintToJPEG", "ROToJPG", bytROToJPG);
    Write("PrintToJPEG", "ROjpgpath", vb::Variant(strROJPGPath));
    Write("PrintToJPEG", "POToJPG", bytPOToJPG);
    Write("PrintToJPEG", "POjpgpath", vb::Variant(strPOJPGPath));
    Write("PrintToJPEG", "ReportToJPG", bytReportToJPG);
    Write("PrintToJPEG", "Reportjpgpath", vb::Variant(strReportJPGPath));
    Write("RequireLogIN", "PO", bytReqLoginPO);
    Write("RequireLogIN", "RO", bytReqLoginRO);
    Write("RequireLogIN", "ProdMain", bytReqLoginProdMain);
    Write("RequireLogIN", "Report", bytReqLoginReport);
    Write("ShowButtons", "ShowQuote", bytShowQuote);
    Write("ShowButtons", "ShowTechInvoice", bytShowTechInvoice);
}

void frmConfig::SaveCabinetSettings()
{
    // No port at load: the stored cabinet settings stay as they are.
    if (!cabinetPorts_) return;
    // A port list with no choice made switches the lock off, unticks its box and resets the timer
    // to 0 minutes 5 seconds. These values are then written like chosen ones, so the earlier port
    // does not survive in the file.
    if (comboBoxComport->Text().isEmpty()) {
        checkEnableLock->SetValue(0);
        bytCabLockEnabled = 0;
        bytCabLockComPort = 0;
        bytCabLockMinute = 0;
        bytCabLockSecond = 5;
    } else {
        bytCabLockEnabled = Checked(checkEnableLock);
        // toInt gives 0 for text that is not a plain number, so the lists must hold bare numbers:
        // "3" gives port 3, but "COM3" would give 0. The result is narrowed to a byte, so entries
        // have to stay within 0 to 255.
        bytCabLockComPort = static_cast<uint8_t>(comboBoxComport->Text().toInt());
        bytCabLockMinute = static_cast<uint8_t>(comboBoxMinute->Text().toInt());
        bytCabLockSecond = static_cast<uint8_t>(comboBoxSecond->Text().toInt());
    }
    Write("CabLock", "Enabled", bytCabLockEnabled);
    Write("CabLock", "ComPort", bytCabLockComPort);
    Write("CabLock", "TimerMinute", bytCabLockMinute);
    Write("CabLock", "TimerSecond", bytCabLockSecond);
}

// Runs after the shared settings are filled. Without an open main menu there is nothing to
// refresh. The two steps are guarded separately, so that an error in the caption neither skips the
// summary nor breaks off Save.
void frmConfig::UpdateMainMenu()
{
    auto *menu = qobject_cast<frmMenu *>(Forms::Find(QStringLiteral("frmMenu")));
    if (!menu) return;
    IgnoreErrors([] { SetMenuCaption(false); });
    IgnoreErrors([menu] { menu->ShowSummaryOrLogo(); });
}

void frmConfig::SaveCCCSettings()
{
    bytUseCCC = Checked(chkUseCCC);
    // With the integration off, the ID and folder held in the settings are kept and written back
    // unchanged, so switching it off does not lose them. Edits in the two boxes are then dropped.
    if (bytUseCCC == 1) {
        strFacilityID = txtIntegrationID->Text();
        strCCCROFilePath = txtROFilePath->Text();
    }
    Write("CCCsettings", "FacilityID", vb::Variant(strFacilityID));
    Write("CCCsettings", "EnableCCC", bytUseCCC);
    Write("CCCsettings", "ROFilePath", vb::Variant(strCCCROFilePath));
    // A missing folder is made. A path of another system (a drive letter) is kept as it is but
    // never made relative to wherever the program runs: like a folder that cannot be made, it is
    // named to the user, so CCC is not left reading a folder that is not there.
    if (bytUseCCC == 1 && !PathExists(strCCCROFilePath)) {
        // Judged by the rules of the running system: "/srv/ro" is absolute on Linux, "C:\ro" is
        // not. An empty path is not absolute either, so it leads to the message and no folder is
        // made.
        const bool own = QDir::isAbsolutePath(strCCCROFilePath);
        if (own) {
            if (!strCCCROFilePath.endsWith(QLatin1Char('/'))) strCCCROFilePath += QLatin1Char('/');
            MakeFullPath(strCCCROFilePath);
        }
        // Success is judged by looking for the folder again, not by a result from MakeFullPath.
        if (!own || !PathExists(strCCCROFilePath))
            vb::MsgBox(QStringLiteral("The RO import folder could not be created:\r\n") + strCCCROFilePath,
                       vbOKOnly + vbExclamation, QStringLiteral("Configuration"));
    }
    Wait(1);
}

// Nothing has to be rolled back, because the option controls reach the settings only through Save.
// The administrator password is the exception: it is stored as soon as it is set, and cancelling
// does not undo it.
void frmConfig::cmdCancel_Click()
{
    if (vb::MsgBox(QStringLiteral("No changes made in this window will be saved.  Are you sure you want to cancel?"),
                   vbYesNo + vbQuestion, QStringLiteral("Cancel?")) == vbYes)
        Unload();
}

// Closes this window before the update starts, without asking, so unsaved choices are dropped.
void frmConfig::cmdProgramUpdate_Click()
{
    Unload();
    Forms::Get<frmMenu>()->RunProgramUpdate();
}

void frmConfig::PickFolder(Label *target)
{
    const QString folder = BrowseForFolder(strAppPath, QStringLiteral("Please select a folder:"));
    if (!folder.isEmpty()) target->SetCaption(folder);
}

// Unlike PickFolder, an error in the dialog is swallowed here. The folder then stays empty, which
// counts as cancelling and keeps the text box as it is.
void frmConfig::cmdSelectPath_Click()
{
    QString folder;
    IgnoreErrors([&] { folder = BrowseForFolder(QString(), QStringLiteral("Choose Folder")); });
    if (!folder.isEmpty()) txtROFilePath->SetText(folder);
}

// Ticking the box clears the ID, so it has to be typed anew before Save accepts it. Unticking
// changes nothing here.
void frmConfig::chkUseCCC_Click()
{
    if (chkUseCCC->Value() != 1) return;
    txtIntegrationID->SetEnabled(true);
    txtIntegrationID->SetText(QString());
}

// Settles the typed timer to a whole number from 1 to 200: blank gives 1, "0" gives 1, "7" stays 7
// and "250" becomes 200. "2.5" is refused, because rounding down gives 2, and Cancel is set.
void frmConfig::txtTimer_Validate(bool &Cancel)
{
    const QString text = txtTimer->Text().trimmed();
    int value = 1;
    if (!text.isEmpty()) {
        // A pasted "1,5" or "1e3" is no whole number: refused with the field's message and
        // selected again, never read as 200 or as the digits before the comma.
        const QString field = QStringLiteral("Check RO List Timer");
        double n = 0;
        const bool number = vb::ReadTypedNumber(text, &n);
        if (!number || n != std::floor(n)) {
            vb::MsgBox(number ? field + QLatin1Char(' ') + text +
                                    QStringLiteral(" is not a whole number: type it without decimals.")
                              : vb::NotANumberMessage(field, text),
                       vb::vbOKOnly | vb::vbInformation, QStringLiteral("Invalid Information"));
            txtTimer->selectAll();
            Cancel = true;
            return;
        }
        // The limits are applied while the value is still a double. Casting a huge number to int
        // first would be undefined behaviour.
        value = n > 200 ? 200 : (n < 1 ? 1 : static_cast<int>(n));
    }
    UpDown1->SetValue(value);
}

// ---- the administrator password ----

namespace {
// An installation with no password at all (no install.ini default, none stored): the first
// unlock lets the administrator choose one, typed twice. True once it is stored. A set-up that
// ends without a password always says so (a cancelled box, an empty or differing entry, a file
// that cannot be written): the administrator never leaves believing one was set.
bool ChooseFirstAdminPassword(const QString &title)
{
    const auto noneSet = [] {
        vb::MsgBox(QStringLiteral("No administrator password was set."), vbOKOnly + vbInformation, kResetTitle);
        return false;
    };
    bool cancelled = false;
    const QString first =
        vb::MaskedInputBox(QStringLiteral("No administrator password is set yet. Choose the administrator password:"),
                           title, &cancelled)
            .trimmed();
    // Tested before the empty check, so that a cancelled box is not reported as an empty password.
    // Both entries are trimmed, so blanks alone count as empty and blanks at the ends cannot make
    // the two differ.
    if (cancelled) return noneSet();
    if (first.isEmpty()) {
        vb::MsgBox(QStringLiteral("Password cannot be empty!"), vbOKOnly + vbExclamation, kResetTitle);
        return false;
    }
    const QString again =
        vb::MaskedInputBox(QStringLiteral("Enter the administrator password again:"), title, &cancelled).trimmed();
    if (cancelled) return noneSet();
    if (again != first) {
        vb::MsgBox(QStringLiteral("The two entries differ. No administrator password was set."), vbOKOnly + vbExclamation,
                   kResetTitle);
        return false;
    }
    if (!StoreAdminPassword(first)) {
        vb::MsgBox(QStringLiteral("The administrator password could not be stored in ") + strINIFile,
                   vbOKOnly + vbExclamation, kResetTitle);
        return false;
    }
    vb::MsgBox(QStringLiteral("Success! You have set the administrator password!"), vbOKOnly, kResetTitle);
    return true;
}
} // namespace

// Unlocks the four log-in boxes after a correct password, or straight after a first one has been
// chosen, without asking for it again. Enabling them stores nothing; their ticks count at Save.
void frmConfig::btnSetOptions_Click()
{
    const QString title = QStringLiteral("Set Options");
    if (!AdminPasswordConfigured()) {
        if (!ChooseFirstAdminPassword(title)) return;
    } else if (!CheckAdminPassword(vb::MaskedInputBox(QStringLiteral("Enter Password"), title))) {
        return;
    }
    for (CheckBox *c : {chkBoxReqPO, chkBoxReqProdMaint, chkBoxReqReport, chkBoxReqRO})
        c->SetEnabled(true);
}

// Choosing a first password here ends the handler and does not unlock the log-in boxes. Replacing
// one requires the current password first.
void frmConfig::btnSetPassword_Click()
{
    if (!AdminPasswordConfigured()) {
        ChooseFirstAdminPassword(kResetPrompt);
        return;
    }
    if (!CheckAdminPassword(vb::MaskedInputBox(QStringLiteral("Enter Current Password"), kResetPrompt)))
        return;
    // Only Retry after an empty entry goes round again; every other path returns. Declining Retry
    // leads to the offer of the default password.
    for (;;) {
        const QString entry = vb::MaskedInputBox(QStringLiteral("Enter New Administrator Password"), kResetPrompt).trimmed();
        if (!entry.isEmpty()) {
            if (StoreAdminPassword(entry))
                vb::MsgBox(QStringLiteral("Success! You have changed the administrator password!"), vbOKOnly, kResetTitle);
            return;
        }
        if (vb::MsgBox(QStringLiteral("Password cannot be empty!"), vbRetryCancel, kResetTitle) == vbRetry)
            continue;
        if (vb::MsgBox(QStringLiteral("Do you wish to reset password to its default value?"), vbYesNo, kResetTitle) != vbYes)
            return;
        // The default is looked up before the reset, so an installation without one keeps its
        // current password.
        if (InstallationDefaultAdminPassword().isEmpty()) {
            vb::MsgBox(QStringLiteral("No default administrator password is configured for this installation."),
                       vbOKOnly + vbExclamation, kResetTitle);
            return;
        }
        if (ResetAdminPasswordToDefault())
            vb::MsgBox(QStringLiteral("Success! You have reset the administrator password to its default value!"), vbOKOnly,
                       kResetTitle);
        return;
    }
}

} // namespace tb
