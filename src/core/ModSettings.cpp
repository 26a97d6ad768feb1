/*
 * Loads the program's settings from the INI file into globals and derives the paths that depend on
 * them. LoadSettings works in a fixed order: program folder and INI path first, then the plain
 * values through Reader, then the log file, the database file and the data folder taken from it,
 * and the backup folder. Blank file settings get a default that is written back to the INI file.
 * The remaining routines hand over the primary vendor's details, set the menu visibility and clear
 * the globals again.
 */
#include "core/AppServices.h"
#include "core/ModProgramFiles.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/VbStrings.h"
#include <QDir>
#include <QStringList>
#include <cmath>
#include <vector>

namespace tb {

// LoadSettings fills these two only when they are empty, so a value set beforehand decides which
// folder and INI file are used.
QString strAppPath, strINIFile;
uint8_t bytExtendedLog = 0;
uint8_t bytROSuplement = 0, bytROShop = 0, bytROJobCost = 0;
uint8_t bytBarcodeSize = 0;
uint8_t bytROHardCopy = 0, bytPOHardCopy = 0, bytReportHardCopy = 0;
uint8_t bytROToPDF = 0, bytPOToPDF = 0, bytReportToPDF = 0;
QString strROPDFPath, strPOPDFPath, strReportPDFPath;
uint8_t bytROToJPG = 0, bytPOToJPG = 0, bytReportToJPG = 0;
QString strROJPGPath, strPOJPGPath, strReportJPGPath;
uint8_t bytReqLoginRO = 0, bytReqLoginPO = 0, bytReqLoginProdMain = 0, bytReqLoginReport = 0;
QString strAdminPWD;
uint8_t bytUseCCC = 0;
QString strFacilityID, strCCCROFilePath;
uint8_t bytShowQuote = 0, bytShowTechInvoice = 0;
uint8_t bytCabLockEnabled = 0, bytCabLockComPort = 0, bytCabLockMinute = 0, bytCabLockSecond = 0;
QString strLogFile, strDBFile, strBackupFolder, strProgramName, strPDAFile;
QString strDataPath, strRegistryPath;
// 1 when the data folder is not the program folder, for example a database in "/srv/tb/" with the
// program in "/opt/tb/". AutoImportNewProducts does nothing in that case.
uint8_t blnRemoteClient = 0;
ShopInfo udtShopInfo;


namespace {
// The file argument of the INI calls here, except for the one that reads install.ini.
const QString kIni = QStringLiteral("-");
const QString kCreatorID = QStringLiteral("Ze18");
const QString kConduitEXE = QStringLiteral("TB_Conduit.exe");

// Reads the keys of the record. Warnings wait until the log file is known.
class Reader {
public:
    QString Text(const char *section, const char *key, const QString &def)
    {
        return ReadINI(QLatin1String(section), QLatin1String(key), def, kIni);
    }
    // A flag or small number: the leading number rounded half to even, which must fit a byte.
    uint8_t Byte(const char *section, const char *key, const char *def)
    {
        const QString text = Text(section, key, QLatin1String(def));
        // Val reads the number at the start of the text and gives 0 when there is none, so "yes"
        // yields 0 and not the default. Halves go to the even neighbour: "2.5" gives 2 and "3.5"
        // gives 4.
        const double v = std::nearbyint(vb::Val(text));
        // Tests the rounded value, so "255.4" passes as 255 while "255.5" rounds to 256 and is
        // refused. The test must precede the cast, since converting a double outside the byte's
        // range is undefined.
        if (v >= 0 && v <= 255) return static_cast<uint8_t>(v);
        warnings.push_back(QStringLiteral("Setting [%1] %2 = %3 is out of range (0 to 255) - the default %4 is used")
                               .arg(QLatin1String(section), QLatin1String(key), text, QLatin1String(def)));
        // The default is not range-checked, so callers must pass one from 0 to 255.
        return static_cast<uint8_t>(std::nearbyint(vb::Val(QLatin1String(def))));
    }
    std::vector<QString> warnings;
};

// Callers append file names straight to the result, as in strDataPath + "CCC_Import", so the
// separator has to be there.
QString WithTrailingSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
    return folder + QLatin1Char('/');
}

// For comparing folders only: "C:\Shop\" becomes "c:/shop/". A trailing separator is kept, so both
// sides of a comparison must end the same way.
QString Folded(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')).toLower(); }
} // namespace

// Empty and rooted paths come back unchanged; anything else is joined to the program folder and
// cleaned. With the program in "/opt/tb/", "../data/x.mdb" becomes "/opt/data/x.mdb".
QString ResolveSettingsPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) return path;
    // A drive letter names a place of its own, wherever the program runs.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) return path;
    // Works before LoadSettings has set strAppPath by asking for the program folder directly.
    const QString folder = strAppPath.isEmpty() ? zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/")) : strAppPath;
    // cleanPath drops a trailing slash, so whether the text named a folder is noted first and the
    // slash put back afterwards.
    const bool folderPath = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
    const QString resolved = QDir::cleanPath(folder + path);
    return folderPath && !resolved.endsWith(QLatin1Char('/')) ? resolved + QLatin1Char('/') : resolved;
}

QString ProgramVersion()
{
#ifdef TB_VERSION
    // TB_VERSION has to be defined as a quoted string literal, because QStringLiteral accepts
    // nothing else.
    return QStringLiteral(TB_VERSION);
#else
    return QStringLiteral("1.0.0");
#endif
}

QString ProgramTitle()
{
    // The fallback name serves callers that need a title before LoadSettings has read the program
    // name.
    return (strProgramName.isEmpty() ? QStringLiteral("Tallybay") : strProgramName) + QStringLiteral(" Pro");
}

QString InstallationDefaultAdminPassword()
{
    // Gives an empty text when the key is missing. LoadSettings uses it only while AdminPWD is
    // blank and does not copy it into the main INI file, so install.ini is consulted again at the
    // next load.
    return ReadINI(QStringLiteral("Admin"), QStringLiteral("DefaultAdminPWD"), QString(), QStringLiteral("install.ini"));
}

void LoadSettings()
{
    // Has to come first: the default file names below and ResolveSettingsPath build on this
    // folder, and file names are appended to it without adding a separator.
    if (strAppPath.isEmpty()) strAppPath = zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/"));
    if (strINIFile.isEmpty()) strINIFile = SettingsFilePath();
    const QString folder = sys::ProgramFolder();     // real case, no trailing separator
    Reader r;

    bytExtendedLog = r.Byte("Log", "Extended", "0");
    bytROSuplement = r.Byte("ROPrintFormat", "Suplement", "1");
    bytROShop = r.Byte("ROPrintFormat", "Shop", "0");
    bytROJobCost = r.Byte("ROPrintFormat", "JobCost", "0");
    bytBarcodeSize = r.Byte("BarCode", "Size", "0");
    bytROHardCopy = r.Byte("PrintHardCopy", "ROHardCopy", "1");
    bytPOHardCopy = r.Byte("PrintHardCopy", "POHardCopy", "1");
    bytReportHardCopy = r.Byte("PrintHardCopy", "ReportHardCopy", "1");
    bytROToPDF = r.Byte("PrintToPDF", "ROToPDF", "1");
    // The default already starts at the program folder, so resolving matters for a relative path
    // typed into the INI file: "Out" becomes strAppPath + "Out". The other PDF and JPEG folders
    // work the same way.
    strROPDFPath = ResolveSettingsPath(r.Text("PrintToPDF", "ROpdfpath", folder + QStringLiteral("/Invoices")));
    bytPOToPDF = r.Byte("PrintToPDF", "POToPDF", "1");
    strPOPDFPath = ResolveSettingsPath(r.Text("PrintToPDF", "POpdfpath", folder + QStringLiteral("/Purchase Orders")));
    bytReportToPDF = r.Byte("PrintToPDF", "ReportToPDF", "1");
    strReportPDFPath = ResolveSettingsPath(r.Text("PrintToPDF", "Reportpdfpath", folder + QStringLiteral("/Reports")));
    bytROToJPG = r.Byte("PrintToJPEG", "ROToJPG", "1");
    strROJPGPath = ResolveSettingsPath(r.Text("PrintToJPEG", "ROjpgpath", folder + QStringLiteral("/Invoices")));
    bytPOToJPG = r.Byte("PrintToJPEG", "POToJPG", "1");
    strPOJPGPath = ResolveSettingsPath(r.Text("PrintToJPEG", "POjpgpath", folder + QStringLiteral("/Purchase Orders")));
    bytReportToJPG = r.Byte("PrintToJPEG", "ReportToJPG", "1");
    strReportJPGPath = ResolveSettingsPath(r.Text("PrintToJPEG", "Reportjpgpath", folder + QStringLiteral("/Reports")));
    bytReqLoginRO = r.Byte("RequireLogIN", "RO", "1");
    bytReqLoginPO = r.Byte("RequireLogIN", "PO", "1");
    bytReqLoginProdMain = r.Byte("RequireLogIN", "ProdMain", "1");
    bytReqLoginReport = r.Byte("RequireLogIN", "Report", "1");
    strAdminPWD = r.Text("Admin", "AdminPWD", QString());
    if (strAdminPWD.isEmpty()) strAdminPWD = InstallationDefaultAdminPassword();
    bytUseCCC = r.Byte("CCCsettings", "EnableCCC", "0");
    strFacilityID = r.Text("CCCsettings", "FacilityID", QStringLiteral("0"));
    strCCCROFilePath = r.Text("CCCsettings", "ROFilePath", QString());   // default below, by the data folder
    bytShowQuote = r.Byte("ShowButtons", "ShowQuote", "0");
    bytShowTechInvoice = r.Byte("ShowButtons", "ShowTechInvoice", "0");
    bytCabLockEnabled = r.Byte("CabLock", "Enabled", "0");
    bytCabLockComPort = r.Byte("CabLock", "ComPort", "0");
    bytCabLockMinute = r.Byte("CabLock", "TimerMinute", "0");
    bytCabLockSecond = r.Byte("CabLock", "TimerSecond", "5");

    strLogFile = r.Text("Files", "LogFile", QString());
    if (strLogFile.isEmpty()) {
        // The name is set before the LogExtended call below, so that line already has a log file
        // to go to.
        strLogFile = strAppPath + sys::ProgramFileName().toLower() + QStringLiteral(".log");
        WriteINI(QStringLiteral("Files"), QStringLiteral("LogFile"), strLogFile, kIni);
        LogExtended(QStringLiteral("LogFile setting was blank in INI file"));
    }
    // Only the global gets the resolved path; the INI file keeps the text as it was typed.
    strLogFile = ResolveSettingsPath(strLogFile);
    // Reader's warnings are written here because strLogFile has its final value only now. A Byte
    // call added further down would have its warning dropped.
    for (const QString &w : r.warnings) LogWarning(w);

    strDBFile = r.Text("Files", "DatabaseFile", QString());
    if (strDBFile.isEmpty()) {
        strDBFile = strAppPath + QStringLiteral("TalBay.mdb");
        WriteINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), strDBFile, kIni);
        LogExtended(QStringLiteral("DB File setting was blank in INI file"));
    }
    // A bare name or a relative path lies in the program folder, as the default does, whatever
    // folder the program was started from.
    strDBFile = ResolveSettingsPath(strDBFile);
    // Needs the resolved strDBFile: "/opt/tb/TalBay.mdb" gives "/opt/tb/". The import folder below
    // and the remote-client flag both depend on it.
    strDataPath = WithTrailingSeparator(GetFolderPart(strDBFile));
    // This default is not written back, so it follows the database when DatabaseFile is changed.
    if (strCCCROFilePath.isEmpty()) strCCCROFilePath = strDataPath + QStringLiteral("CCC_Import");

    strBackupFolder = r.Text("Files", "BackupFolder", QString());
    if (strBackupFolder.isEmpty()) {
        strBackupFolder = strAppPath + QStringLiteral("Backups/");
        WriteINI(QStringLiteral("Files"), QStringLiteral("BackupFolder"), strBackupFolder, kIni);
        LogExtended(QStringLiteral("Backup Folder setting was blank in INI file"));
    }
    // Resolved before the separator is added, so a relative folder from the INI file lands in the
    // program folder and file names can be appended directly.
    strBackupFolder = WithTrailingSeparator(ResolveSettingsPath(strBackupFolder));
    if (!PathExists(strBackupFolder)) MakeDir(strBackupFolder);

    strProgramName = r.Text("Program", "Name", QStringLiteral("Tallybay"));
    strRegistryPath = QStringLiteral("Software\\") + strProgramName + QStringLiteral("\\");

    strPDAFile = r.Text("Program", "PCPDAFile", QString());
    if (strPDAFile.isEmpty()) {
        strPDAFile = QStringLiteral("Tallybay.prc");
        WriteINI(QStringLiteral("Program"), QStringLiteral("PCPDAFile"), strPDAFile, kIni);
        LogExtended(QStringLiteral("PDA PRC File setting was blank in INI file"));
    }

    // These keys are written at every load, not only when blank. Name keeps the value just read,
    // but a hand edit of the others, such as CreatorID or Version, is overwritten.
    const QString program = QStringLiteral("Program");
    WriteINI(program, QStringLiteral("Name"), strProgramName, kIni);
    WriteINI(program, QStringLiteral("ConduitName"), strProgramName, kIni);
    WriteINI(program, QStringLiteral("CreatorID"), kCreatorID, kIni);
    WriteINI(program, QStringLiteral("ConduitEXE"), kConduitEXE, kIni);
    WriteINI(program, QStringLiteral("RegistryPath"), strRegistryPath, kIni);
    WriteINI(program, QStringLiteral("Version"), ProgramVersion(), kIni);

    // The same folder written with other capitals or the other separator is still this copy's own.
    blnRemoteClient = Folded(strDataPath) != Folded(strAppPath) ? 1 : 0;

    udtShopInfo.ShopID = r.Text("ShopInfo", "ShopID", QString());
    udtShopInfo.CompanyName = r.Text("ShopInfo", "CompanyName", QString());
    udtShopInfo.Address = r.Text("ShopInfo", "Address", QString());
    udtShopInfo.City = r.Text("ShopInfo", "City", QString());
    udtShopInfo.State = r.Text("ShopInfo", "State", QString());
    udtShopInfo.Zip = r.Text("ShopInfo", "Zip", QString());
    udtShopInfo.Phone = r.Text("ShopInfo", "Phone", QString());

    LogExtended(QStringLiteral("Product Name = ") + strProgramName);
    LogExtended(QStringLiteral("DB File = ") + strDBFile);
    LogExtended(QStringLiteral("Backup Folder = ") + strBackupFolder);
    LogExtended(QStringLiteral("Creator ID = ") + kCreatorID);
    LogExtended(QStringLiteral("Conduit EXE = ") + kConduitEXE);
    LogExtended(QStringLiteral("Conduit Name = ") + strProgramName);
    LogExtended(QStringLiteral("Registry Path = ") + strRegistryPath);
}

bool ReadPrimaryVendorFromINI(PrimaryVendorInfo &v)
{
    const QString section = QStringLiteral("PrimaryVendor");
    auto read = [&](const char *key) { return ReadINI(section, QLatin1String(key), QString(), kIni); };
    // Clears whatever the caller passed in, so a false result leaves an empty record and no old
    // values.
    v = PrimaryVendorInfo{};
    v.CompanyName = read("CompanyName");
    // The company name alone decides whether there is a vendor to move; other keys in the section
    // are ignored without it.
    if (v.CompanyName.isEmpty()) return false;
    LogHistory(QStringLiteral("Moving primary vendor info from INI file into database"));
    v.StreetAddress = read("StreetAddress");
    v.City = read("City");
    v.State = read("State");
    v.Zip = read("Zip");
    v.Phone = read("Phone");
    v.Email = read("Email");
    return true;
}

// Reading leaves the section in place, so call this only once the vendor is stored; otherwise the
// details are lost.
void DeletePrimaryVendorFromINI() { DeleteINISection(QStringLiteral("PrimaryVendor"), kIni); }

void SetMenuVisibility()
{
    // Both answers come from files beside the program, so strAppPath must be set before this runs.
    // Either marker file alone is enough for the developer flag.
    const bool onTheWeb = OnTheWebAvailable();
    const bool developer = FileExists(strAppPath + QStringLiteral("Developer.txt")) ||
                           FileExists(strAppPath + sys::ProgramFileName() + QStringLiteral(".vbp"));
    Services().SetMenuVisibility(onTheWeb, developer);
}

// Sets zero and empty values, not the defaults of LoadSettings: bytROHardCopy becomes 0 here,
// though a missing key loads as 1. Clearing strAppPath and strINIFile makes the next load work
// them out afresh. A new settings global needs its line here too, or its value survives the reset.
void ResetSettings()
{
    strAppPath.clear();
    strINIFile.clear();
    bytExtendedLog = bytROSuplement = bytROShop = bytROJobCost = bytBarcodeSize = 0;
    bytROHardCopy = bytPOHardCopy = bytReportHardCopy = 0;
    bytROToPDF = bytPOToPDF = bytReportToPDF = bytROToJPG = bytPOToJPG = bytReportToJPG = 0;
    strROPDFPath.clear(); strPOPDFPath.clear(); strReportPDFPath.clear();
    strROJPGPath.clear(); strPOJPGPath.clear(); strReportJPGPath.clear();
    bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
    strAdminPWD.clear();
    bytUseCCC = 0;
    strFacilityID.clear(); strCCCROFilePath.clear();
    bytShowQuote = bytShowTechInvoice = 0;
    bytCabLockEnabled = bytCabLockComPort = bytCabLockMinute = bytCabLockSecond = 0;
    strLogFile.clear(); strDBFile.clear(); strBackupFolder.clear(); strProgramName.clear(); strPDAFile.clear();
    strDataPath.clear(); strRegistryPath.clear();
    blnRemoteClient = 0;
    udtShopInfo = ShopInfo{};
}

} // namespace tb
