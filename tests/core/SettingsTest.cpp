// The settings record: defaults and write-backs of a fresh settings file, number conversion,
// derived locations, the primary-vendor move and the menu visibility seam.
#include "SettingsFolder.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "support/TempProgramFolder.h"
#include "support/TestServices.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;

namespace {
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadSettings fills global variables, so each test starts from reset ones, with the
        // program path and settings file moved into its temporary folder. No settings file exists
        // there until Ini writes one.
        test::UseSettingsIn(folder);
    }
    void TearDown() override
    {
        ResetSettings();
        ResetLogState();
    }
    // Tests treat the text as the whole file, so a second call has to repeat any section that is
    // still needed, as the password test does with [Log].
    void Ini(const QByteArray &text) { folder.Write(QStringLiteral("tallybay.ini"), text); }
    QString Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
    QString Stored(const char *section, const char *key)
    {
        // The marker text comes back as the default, so a missing key can be told from a stored
        // value. A key with an empty value reads as missing too, as the quoting test shows.
        return ReadINI(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"), QStringLiteral("-"));
    }
    test::TempProgramFolder folder;
};
} // namespace

TEST_F(Settings, NoSettingsFileGivesEveryDefaultAndWritesTheLocations)
{
    LoadSettings();
    // Ends in a separator, like strDataPath and strBackupFolder; the invoice, purchase order,
    // report and import folders are expected without one.
    const QString app = folder.Path() + QLatin1Char('/');
    EXPECT_EQ(bytExtendedLog, 0);
    EXPECT_EQ(bytROSuplement, 1);
    EXPECT_EQ(bytROShop, 0);
    EXPECT_EQ(bytReportHardCopy, 1);
    EXPECT_EQ(bytCabLockSecond, 5);
    EXPECT_EQ(bytReqLoginReport, 1);
    EXPECT_EQ(strROPDFPath, folder.Path() + QStringLiteral("/Invoices"));
    EXPECT_EQ(strPOJPGPath, folder.Path() + QStringLiteral("/Purchase Orders"));
    EXPECT_EQ(strReportPDFPath, folder.Path() + QStringLiteral("/Reports"));
    EXPECT_EQ(strFacilityID, QStringLiteral("0"));
    EXPECT_EQ(strCCCROFilePath, app + QStringLiteral("CCC_Import")) << "in the data folder";
    EXPECT_EQ(strLogFile, app + QStringLiteral("tallybay.log"));
    EXPECT_EQ(strDBFile, app + QStringLiteral("TalBay.mdb"));
    EXPECT_EQ(strDataPath, app);
    EXPECT_EQ(strBackupFolder, app + QStringLiteral("Backups/"));
    EXPECT_TRUE(QFileInfo(strBackupFolder).isDir());
    EXPECT_EQ(strProgramName, QStringLiteral("Tallybay"));
    EXPECT_EQ(strRegistryPath, QStringLiteral("Software\\Tallybay\\"));
    EXPECT_EQ(strPDAFile, QStringLiteral("Tallybay.prc"));
    EXPECT_EQ(blnRemoteClient, 0);

    // These keys are written back when blank, so the file then holds the full paths; comparing
    // with the globals shows that record and file agree.
    struct Key { const char *section, *key; QString value; };
    const Key written[] = {
        {"Files", "LogFile", strLogFile}, {"Files", "DatabaseFile", strDBFile},
        {"Files", "BackupFolder", strBackupFolder}, {"Program", "Name", QStringLiteral("Tallybay")},
        {"Program", "PCPDAFile", QStringLiteral("Tallybay.prc")}, {"Program", "ConduitName", QStringLiteral("Tallybay")},
        {"Program", "CreatorID", QStringLiteral("Ze18")}, {"Program", "ConduitEXE", QStringLiteral("TB_Conduit.exe")},
        {"Program", "RegistryPath", QStringLiteral("Software\\Tallybay\\")}, {"Program", "Version", ProgramVersion()},
    };
    for (const auto &k : written) EXPECT_EQ(Stored(k.section, k.key), k.value) << k.section << "/" << k.key;
    EXPECT_EQ(Stored("ROPrintFormat", "Suplement"), QStringLiteral("<missing>")) << "plain keys are not written back";
    // The locations were blank here too, but the report on them needs extended logging, which is
    // off by default.
    EXPECT_FALSE(Log().contains(QStringLiteral("was blank in INI file")));
}

TEST_F(Settings, ExtendedLoggingReportsBlankLocationsAndTheResult)
{
    Ini("[Log]\r\nExtended=1\r\n");
    LoadSettings();
    const QString log = Log();
    for (const char *line : {"LogFile setting was blank in INI file", "DB File setting was blank in INI file",
                             "Backup Folder setting was blank in INI file", "PDA PRC File setting was blank in INI file",
                             "Product Name = Tallybay", "Creator ID = Ze18", "Conduit EXE = TB_Conduit.exe",
                             "Registry Path = Software\\Tallybay\\"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    LoadSettings();
    // The log is not emptied between the loads, so the count covers both: four lines from the
    // first and none from the second.
    EXPECT_EQ(Log().count(QStringLiteral("was blank")), 4) << "the second load finds the written-back values";
}

TEST_F(Settings, FlagsReadTheLeadingNumberRoundedHalfToEven)
{
    struct Case { const char *text; uint8_t expected; bool warned; };
    // A half goes to the even neighbour: 1.5 gives 2, 0.5 gives 0 and 2.5 gives 2. Text without a
    // leading number is a silent 0, while a number outside 0 to 255 also gives 0 but counts a
    // warning.
    const Case cases[] = {
        {"1.5", 2, false}, {"0.5", 0, false}, {"2.5", 2, false}, {"x", 0, false}, {"7 apples", 7, false},
        {"255", 255, false}, {"300", 0, true}, {"-1", 0, true}, {"256", 0, true},
    };
    for (const auto &c : cases) {
        // Count and log file start empty for each case, since the checks below are about the
        // warnings of one load.
        ResetLogState();
        folder.Write(QStringLiteral("tallybay.log"), QByteArray());
        // 9 differs from the default of 5, so finding it later proves that the key after the bad
        // one was really read.
        Ini("[ROPrintFormat]\r\nShop=" + QByteArray(c.text) + "\r\n[CabLock]\r\nTimerSecond=9\r\n");
        LoadSettings();
        EXPECT_EQ(bytROShop, c.expected) << c.text;
        EXPECT_EQ(bytCabLockSecond, 9) << "loading goes on after key " << c.text;
        EXPECT_EQ(lngWarningCount, c.warned ? 1 : 0) << c.text;
        if (c.warned) {
            EXPECT_TRUE(Log().contains(QStringLiteral("*** Warning: Setting [ROPrintFormat] Shop = %1 is out of range")
                                           .arg(QLatin1String(c.text))))
                << Log().toStdString();
        }
    }
}

TEST_F(Settings, BackupFolderGetsItsSeparatorOnlyInTheRecord)
{
    const QString custom = folder.File(QStringLiteral("MyBackups"));
    Ini("[Files]\r\nBackupFolder=" + custom.toUtf8() + "\r\n");
    LoadSettings();
    EXPECT_EQ(strBackupFolder, custom + QLatin1Char('/'));
    // A written default is stored with its separator, as the first test shows, but a value from
    // the user is not rewritten to gain one.
    EXPECT_EQ(Stored("Files", "BackupFolder"), custom);
    EXPECT_TRUE(QFileInfo(custom).isDir());
}

TEST_F(Settings, RemoteClientWhenTheDatabaseLiesElsewhereWhateverTheCapitals)
{
    struct Case { QString db; uint8_t remote; QString dataPath; };
    const QString app = folder.Path() + QLatin1Char('/');
    // Only the folder part of the path decides, compared without regard to case: the upper-case
    // program folder still counts as local, and its capitals survive in strDataPath. The test
    // creates no database, so the path text is enough.
    const Case cases[] = {
        {QStringLiteral("/srv/shop/TalBay.mdb"), 1, QStringLiteral("/srv/shop/")},
        {app.toUpper() + QStringLiteral("TalBay.mdb"), 0, app.toUpper()},
        {app + QStringLiteral("TalBay.mdb"), 0, app},
    };
    for (const auto &c : cases) {
        Ini("[Files]\r\nDatabaseFile=" + c.db.toUtf8() + "\r\n");
        LoadSettings();
        EXPECT_EQ(strDataPath, c.dataPath) << c.db.toStdString();
        EXPECT_EQ(blnRemoteClient, c.remote) << c.db.toStdString();
        EXPECT_EQ(strDBFile, c.db) << "the real case is kept";
    }
}

TEST_F(Settings, AdministratorPasswordComesFromTheFileOrTheInstallationAndIsNeverLogged)
{
    Ini("[Log]\r\nExtended=1\r\n");
    folder.Write(QStringLiteral("install.ini"), "[Admin]\r\nDefaultAdminPWD=Inst4ll\r\n");
    LoadSettings();
    EXPECT_EQ(strAdminPWD, QStringLiteral("Inst4ll"));
    // install.ini is still in place, so this load shows that AdminPWD in the settings file wins
    // over the installation's default.
    Ini("[Log]\r\nExtended=1\r\n[Admin]\r\nAdminPWD=Secr3t\r\n");
    LoadSettings();
    EXPECT_EQ(strAdminPWD, QStringLiteral("Secr3t"));
    // The log holds both loads, each with the additional lines of extended logging, so neither
    // password may appear from either.
    EXPECT_FALSE(Log().contains(QStringLiteral("Secr3t")));
    EXPECT_FALSE(Log().contains(QStringLiteral("Inst4ll")));
}

TEST_F(Settings, ShopProfileIsLoadedWithTheSettings)
{
    Ini("[ShopInfo]\r\nShopID=S1\r\nCompanyName=Ace Body\r\nCity=Springfield\r\n");
    LoadSettings();
    EXPECT_EQ(udtShopInfo.ShopID, QStringLiteral("S1"));
    EXPECT_EQ(udtShopInfo.CompanyName, QStringLiteral("Ace Body"));
    EXPECT_EQ(udtShopInfo.City, QStringLiteral("Springfield"));
    EXPECT_EQ(udtShopInfo.Phone, QString());
}

TEST_F(Settings, PrimaryVendorIsReadFromItsSectionAndDeletedOnlyOnRequest)
{
    // Sets strLogFile, so the line about the move lands in the file that Log() reads.
    LoadSettings();
    const QByteArray vendor = "[PrimaryVendor]\r\nCompanyName=Acme Paint\r\nStreetAddress=1 Main St\r\nCity=Town\r\n"
                              "State=TX\r\nZip=75001\r\nPhone=555-1234\r\nEmail=a@acme.test\r\n";
    Ini("[Other]\r\nx=1\r\n" + vendor);
    PrimaryVendorInfo seen;
    ASSERT_TRUE(ReadPrimaryVendorFromINI(seen));
    EXPECT_EQ(seen.CompanyName, QStringLiteral("Acme Paint"));
    EXPECT_EQ(seen.StreetAddress, QStringLiteral("1 Main St"));
    EXPECT_EQ(seen.Zip, QStringLiteral("75001"));
    EXPECT_EQ(seen.Email, QStringLiteral("a@acme.test"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Moving primary vendor info from INI file into database")));
    EXPECT_EQ(Stored("PrimaryVendor", "CompanyName"), QStringLiteral("Acme Paint")) << "reading deletes nothing";

    // Reading and deleting are separate calls, so a caller can store the values first and drop the
    // section after. The section before it must survive the deletion.
    DeletePrimaryVendorFromINI();
    EXPECT_EQ(Stored("PrimaryVendor", "City"), QStringLiteral("<missing>"));
    EXPECT_EQ(Stored("Other", "x"), QStringLiteral("1"));

    // The name is judged after trimming: two blanks count as none, and the filled City does not
    // help.
    Ini("[PrimaryVendor]\r\nCompanyName=  \r\nCity=Town\r\n");
    EXPECT_FALSE(ReadPrimaryVendorFromINI(seen)) << "a blank company name moves nothing";
}

TEST_F(Settings, DeveloperMenuFollowsTheMarkerFiles)
{
    test::RecordingServices services;
    SetMenuVisibility();
    EXPECT_EQ(services.menus, std::make_pair(false, false));
    // Stays in the folder for both rounds, so only the developer marker changes between them.
    folder.Write(QStringLiteral("OnTheWeb.htm"), "<html></html>");
    for (const char *marker : {"Developer.txt", "Tallybay.vbp"}) {
        folder.Write(QString::fromUtf8(marker), "x");
        SetMenuVisibility();
        EXPECT_EQ(services.menus, std::make_pair(true, true)) << marker;
        QFile::remove(folder.File(QString::fromUtf8(marker)));
    }
}

// Locations written without a folder, or relative to one, lie in the program folder as the
// defaults do, whatever folder the program was started from; the file keeps what the user wrote.
TEST_F(Settings, RelativeLocationsLieInTheProgramFolderFromAnyWorkingFolder)
{
    const QString app = folder.Path() + QLatin1Char('/');
    QTemporaryDir elsewhere;      // the working folder, which must not matter
    const QString saved = QDir::currentPath();
    // Loading joins a relative path to the program folder and resolves the dots: logs/../shop.log
    // becomes shop.log. A database in the data subfolder counts as remote, since its folder is not
    // the program folder itself. The last row leaves out BackupFolder and gets the default.
    const struct {
        const char *what;
        QByteArray files;
        QString db, dataPath, log, backups;
        uint8_t remote;
    } cases[] = {
        {"bare names", "DatabaseFile=TalBay.mdb\r\nLogFile=shop.log\r\nBackupFolder=Saved\r\n", app + "TalBay.mdb", app,
         app + "shop.log", app + "Saved/", 0},
        {"relative folders", "DatabaseFile=data/TalBay.mdb\r\nLogFile=logs/../shop.log\r\nBackupFolder=Saved/\r\n",
         app + "data/TalBay.mdb", app + "data/", app + "shop.log", app + "Saved/", 1},
        {"absolute paths as written", "DatabaseFile=/srv/shop/TalBay.mdb\r\nLogFile=/var/log/t.log\r\n",
         "/srv/shop/TalBay.mdb", "/srv/shop/", "/var/log/t.log", app + "Backups/", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
        Ini("[Files]\r\n" + c.files + "[PrintToPDF]\r\nROpdfpath=Invoices\r\n");
        LoadSettings();
        // The working folder belongs to the whole process, so it is restored before the checks; it
        // must also be left before elsewhere deletes it.
        QDir::setCurrent(saved);
        EXPECT_EQ(strDBFile, c.db);
        EXPECT_EQ(strDataPath, c.dataPath);
        EXPECT_EQ(blnRemoteClient, c.remote);
        EXPECT_EQ(strLogFile, c.log);
        EXPECT_EQ(strBackupFolder, c.backups);
        EXPECT_EQ(strROPDFPath, app + "Invoices");
        EXPECT_TRUE(QFileInfo(strBackupFolder).isDir());
        // Loading creates the backup folder, so a path resolved against the working folder would
        // have left a Saved folder here.
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("Saved"))));
        EXPECT_TRUE(folder.Read(QStringLiteral("tallybay.ini")).contains(c.files)) << "the stored values stay as written";
    }
}

// Files written by a Windows installer or edited by hand: quotes, line ends and tabs read the same
// through ReadINI and through the settings record. nullptr stands for "no value": the default.
TEST_F(Settings, FilesFromOtherToolsReadThroughReadINIAndTheRecord)
{
    struct Case { const char *what; QByteArray file; const char *facility, *folder; };
    // Quotes come off only as a matching pair around the whole value, and blanks inside them are
    // trimmed afterwards. A value that opens with a single quote and closes with a double one is
    // kept whole, and an empty pair counts as no value.
    const Case cases[] = {
        {"double quotes", "[CCCsettings]\r\nFacilityID=\"F 12\"\r\nROFilePath=\"D:\\CCC In\"\r\n", "F 12", "D:\\CCC In"},
        {"single quotes", "[CCCsettings]\r\nFacilityID='F 12'\r\nROFilePath='D:\\In'\r\n", "F 12", "D:\\In"},
        {"blanks outside the quotes", "[CCCsettings]\r\nFacilityID =   \"F12\"   \r\n", "F12", nullptr},
        {"blanks inside the quotes", "[CCCsettings]\r\nFacilityID=\"  F12  \"\r\n", "F12", nullptr},
        {"unmatched quote kept", "[CCCsettings]\r\nFacilityID=\"F12\r\nROFilePath='D:\\In\"\r\n", "\"F12", "'D:\\In\""},
        {"lone quote kept", "[CCCsettings]\r\nFacilityID=\"\r\n", "\"", nullptr},
        {"quotes inside kept", "[CCCsettings]\r\nFacilityID=Bob's \"Body\" Shop\r\n", "Bob's \"Body\" Shop", nullptr},
        {"only a pair of quotes is empty", "[CCCsettings]\r\nFacilityID=\"\"\r\nROFilePath=''\r\n", nullptr, nullptr},
        {"CR only", "[Log]\rExtended=1\r[CCCsettings]\rFacilityID=F12\rROFilePath=D:\\In\r", "F12", "D:\\In"},
        {"LF only", "[Log]\nExtended=1\n[CCCsettings]\nFacilityID=F12\nROFilePath=D:\\In\n", "F12", "D:\\In"},
        {"mixed line ends", "[Log]\r\nExtended=1\r[CCCsettings]\nFacilityID=F12\r\nROFilePath=D:\\In", "F12", "D:\\In"},
        {"tabs around names and values", "[\tCCCsettings\t]\r\n\tFacilityID\t=\t\"F12\"\t\r\n ROFilePath\t= D:\\In\r\n",
         "F12", "D:\\In"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ini(c.file);
        const auto expect = [](const char *v, const char *def) { return QString::fromUtf8(v ? v : def); };
        // Read before LoadSettings, which writes missing keys back to the file, so these checks
        // see it as the other tool left it.
        EXPECT_EQ(Stored("CCCsettings", "FacilityID"), expect(c.facility, "<missing>"));
        EXPECT_EQ(Stored("CCCsettings", "ROFilePath"), expect(c.folder, "<missing>"));
        LoadSettings();
        EXPECT_EQ(strFacilityID, expect(c.facility, "0"));
        EXPECT_EQ(strCCCROFilePath, c.folder ? QString::fromUtf8(c.folder) : strDataPath + "CCC_Import");
        // The rows with other line ends carry Extended=1 in an earlier section, so this shows that
        // each line end really parts lines and sections; the remaining rows get the default 0.
        EXPECT_EQ(bytExtendedLog, c.file.contains("Extended=1") ? 1 : 0);
    }
}
