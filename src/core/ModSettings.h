#pragma once
// The settings record: the values read once from the settings file at start-up and kept for the
// run, with the locations derived from them. Program-wide, like the original's globals. The
// record is empty (texts empty, flags 0) until LoadSettings runs.
#include <QString>
#include <cstdint>
#include <functional>

namespace tb {

// Set by start-up before the file is read. strAppPath is the program folder with one trailing "/",
// in its real case (Linux file names are case sensitive); strINIFile is SettingsFilePath().
extern QString strAppPath;
extern QString strINIFile;

// ---- read from the file (section, key, default in LoadSettings) ----
extern uint8_t bytExtendedLog;
extern uint8_t bytROSuplement, bytROShop, bytROJobCost;
extern uint8_t bytBarcodeSize;
extern uint8_t bytROHardCopy, bytPOHardCopy, bytReportHardCopy;
extern uint8_t bytROToPDF, bytPOToPDF, bytReportToPDF;
extern QString strROPDFPath, strPOPDFPath, strReportPDFPath;
extern uint8_t bytROToJPG, bytPOToJPG, bytReportToJPG;
extern QString strROJPGPath, strPOJPGPath, strReportJPGPath;
extern uint8_t bytReqLoginRO, bytReqLoginPO, bytReqLoginProdMain, bytReqLoginReport;
extern QString strAdminPWD;          // the stored form as read; never logged
extern uint8_t bytUseCCC;
extern QString strFacilityID;
extern QString strCCCROFilePath;
extern uint8_t bytShowQuote, bytShowTechInvoice;
extern uint8_t bytCabLockEnabled, bytCabLockComPort, bytCabLockMinute, bytCabLockSecond;
extern QString strLogFile;
extern QString strDBFile;
extern QString strBackupFolder;      // always ends in "/" (or the separator the file used)
extern QString strProgramName;
extern QString strPDAFile;

// ---- derived ----
extern QString strDataPath;          // folder of strDBFile with a trailing separator
extern QString strRegistryPath;      // "Software\" + strProgramName + "\"
extern uint8_t blnRemoteClient;      // 1 when the database lies outside the program folder

// The shop profile, kept in the settings file under [ShopInfo].
struct ShopInfo {
    QString ShopID, CompanyName, Address, City, State, Zip, Phone;
};
extern ShopInfo udtShopInfo;

// A location read from the settings file: a path without a root (a bare file name included) lies
// in the program folder, as the defaults do; an absolute path or one with a drive letter is used
// as written. The stored value is left as the user wrote it.
QString ResolveSettingsPath(const QString &path);

// The administrator password the installation supplies for a file without [Admin] AdminPWD: read
// from the installation's file "install.ini" in the program folder, [Admin] DefaultAdminPWD.
QString InstallationDefaultAdminPassword();

// The program's major.minor.revision, written to [Program] Version.
QString ProgramVersion();
// The program title: the program name and " Pro" ("Tallybay Pro" while no name is set). Both
// programs show it: the desktop in its captions, the conduit in its refusal to run by hand.
QString ProgramTitle();

// Reads every key into the record; blank file locations take their defaults and are written
// back; writes the program keys; derives the locations; logs them (extended lines). A flag or
// number outside 0..255 takes its default, with a warning line, and loading goes on.
void LoadSettings();

// Older versions kept the primary vendor in [PrimaryVendor]; the ledger's MovePrimaryVendorFromINI
// moves it into the database. These are its settings-file halves: the read is true (and logs that
// the move starts) when the section has a company name; the section is deleted only once the
// vendor was saved, so a failed move is tried again at the next start.
struct PrimaryVendorInfo {
    QString CompanyName, StreetAddress, City, State, Zip, Phone, Email;
};
bool ReadPrimaryVendorFromINI(PrimaryVendorInfo &vendor);
void DeletePrimaryVendorFromINI();

// Shows the on-the-web menu when its page is available and the developer menu when the program
// folder holds "Developer.txt" or "<program file name>.vbp" (through the program's services).
void SetMenuVisibility();

// Tests: the record back to its empty state.
void ResetSettings();

} // namespace tb
