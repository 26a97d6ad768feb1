// The whole sync: in-process on the fake clock for the settings and the missing database, and as
// built programs (the launcher starting the conduit from a temporary program folder) for the
// refusal, the end-to-end sync and the kill-and-repeat runs.
#include "BuiltPrograms.h"
#include "SyncFixture.h"
#include "conduit/modConduitMain.h"
#include "conduit/modCDKConversions.h"
#include "core/zModINI.h"
#include "support/ShopTechnician.h"
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>

using namespace tb;

namespace {

using test::kLauncher;
const QString kConduit = QStringLiteral(TB_BINARY_DIR "/bin/TB_Conduit");
const QString kKillable = QStringLiteral(TB_BINARY_DIR "/tests/tb_conduit_killable");

class ConduitMainTest : public test::SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        Ini("[Log]\r\nExtended=1\r\n");
    }
    void Ini(const QByteArray &extra)
    {
        database.Folder().Write(QStringLiteral("tallybay.ini"),
                                "[Files]\r\nLogFile=" + strLogFile.toUtf8() + "\r\nDatabaseFile=" + database.Path().toUtf8() +
                                    "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n" + extra);
    }
    QString Setting(const char *key)
    {
        return ReadINI(QStringLiteral("PalmSync"), QString::fromLatin1(key), QString(), database.Folder().File(QStringLiteral("tallybay.ini")));
    }
    // The built conduit (or its killable twin) as TB_Conduit in the program folder, run by the
    // launcher for "Shop 1" on the fixture's sync root.
    int Launch(const QString &conduit, const QString &killAt = QString())
    {
        const QString target = database.Folder().File(QStringLiteral("TB_Conduit"));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(conduit, target));
        QFile::setPermissions(target, QFile::permissions(conduit));
        ConduitCloseDB();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
        if (!killAt.isEmpty()) env.insert(QStringLiteral("TB_CONDUIT_KILL_AT"), killAt);
        p.setProcessEnvironment(env);
        p.start(kLauncher, {QStringLiteral("Shop 1"), QStringLiteral("--root"), Run().Root, QStringLiteral("--conduit"), target});
        EXPECT_TRUE(p.waitForFinished(120000));
        database.Reopen();
        blnDBOpen = true;
        return p.exitCode();
    }
    void Shop()
    {
        test::OnlyTechnicianTom();
        Sql("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('L1', 'Booth')");
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('V1', 'Paints')");
        Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO100"), QStringLiteral("P1"), 2),
                                                  test::PODetail(QStringLiteral("PO100"), QStringLiteral("P2"), 3)});
        Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO100"))});
        Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("RO200"), QStringLiteral("P1"), 1),
                                                  test::RODetail(QStringLiteral("RO200"), QStringLiteral("P2"), 2)});
        Handheld(QStringLiteral("Ze18ROHeader"), {test::ROHeader(QStringLiteral("RO200"))});
        Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
    }
};

TEST_F(ConduitMainTest, StartedDirectlyRefusesAndTouchesNothing)
{
    const QString target = database.Folder().File(QStringLiteral("TB_Conduit"));
    ASSERT_TRUE(QFile::copy(kConduit, target));
    QFile::setPermissions(target, QFile::permissions(kConduit));
    Ini(QByteArray());
    QFile::remove(strLogFile);
    ConduitCloseDB();
    const QByteArray before = database.Folder().Read(QFileInfo(database.Path()).fileName());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
    p.setProcessEnvironment(env);
    p.start(target, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(Setting("SyncStart").isEmpty());
    const QStringList log = QString::fromLatin1(database.Folder().Read(QStringLiteral("tallybay.log"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0], QString());
    EXPECT_TRUE(log[1].endsWith(QStringLiteral(" - : You cannot run Tallybay Pro conduit from the command line."))) << log[1].toStdString();
    EXPECT_EQ(log[2], QString());
    EXPECT_FALSE(database.Folder().Exists(QStringLiteral("PDA Shop 1.log")));
    EXPECT_EQ(database.Folder().Read(QFileInfo(database.Path()).fileName()), before);
    database.Reopen();
}

TEST_F(ConduitMainTest, MissingDatabaseSkipsTheSyncAndKeepsTheLastEnd)
{
    WriteINI(QStringLiteral("PalmSync"), QStringLiteral("SyncEnd"), QStringLiteral("1/1/2007 1:00:00 PM"), database.Folder().File(QStringLiteral("tallybay.ini")));
    WriteINI(QStringLiteral("PalmSync"), QStringLiteral("SyncErrors"), QStringLiteral("4"), database.Folder().File(QStringLiteral("tallybay.ini")));
    ConduitCloseDB();
    const QString path = database.Folder().File(QStringLiteral("gone.mdb"));
    Ini("[PalmSync]\r\nSyncEnd=1/1/2007 1:00:00 PM\r\nSyncErrors=4\r\n");
    {
        QByteArray ini = database.Folder().Read(QStringLiteral("tallybay.ini"));
        ini.replace(database.Path().toUtf8(), path.toUtf8());
        database.Folder().Write(QStringLiteral("tallybay.ini"), ini);
    }
    EXPECT_EQ(RunConduitSync(), exitNoDatabase);
    const QStringList log = MainLog();
    const qsizetype missing = log.indexOf(QStringLiteral("The database file is missing.  File = ") + path);
    ASSERT_GE(missing, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("Sync skipped - could not open database")), missing);
    EXPECT_EQ(Setting("SyncEnd"), QStringLiteral("1/1/2007 1:00:00 PM"));
    EXPECT_EQ(Setting("SyncErrors"), QStringLiteral("4"));
    EXPECT_EQ(Setting("SyncName"), QStringLiteral("Shop 1"));
    database.Reopen();
}

TEST_F(ConduitMainTest, SettingOutOfRangeCountsZeroAndReadingGoesOn)
{
    Ini("[Log]\r\nExtended=300\r\n[PalmSync]\r\nNoPRC=-1\r\n");
    ConduitCloseDB();
    EXPECT_EQ(RunConduitSync(), exitSynced);
    EXPECT_EQ(bytExtendedLog, 0);
    EXPECT_EQ(bytNoPRC, 0);
    const QStringList log = MainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Setting [Log] Extended = 300 is out of range (0 to 255) - the default 0 is used")));
    EXPECT_TRUE(log.contains(QStringLiteral("Setting [PalmSync] NoPRC = -1 is out of range (0 to 255) - the default 0 is used")));
    EXPECT_EQ(strDBFile, database.Path());               // the keys after them were read
    EXPECT_EQ(Setting("SyncErrors"), QStringLiteral("2"));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Error: Tallybay sync finished - 2 errors detected")))
        << HotSyncLines().join(QLatin1Char('\n')).toStdString();
    database.Reopen();
}

// The conduit takes the shared settings file as the desktop program does: bare names lie in the
// program folder, whatever folder it runs in, and a byte-order mark hides nothing.
TEST_F(ConduitMainTest, BareLocationsLieInTheProgramFolder)
{
    const QString logName = QFileInfo(strLogFile).fileName();
    database.Folder().Write(QStringLiteral("tallybay.ini"),
                            "\xef\xbb\xbf[Files]\r\nLogFile=" + logName.toUtf8() + "\r\nDatabaseFile=" +
                                QFileInfo(database.Path()).fileName().toUtf8() +
                                "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n");
    ConduitCloseDB();
    QTemporaryDir elsewhere;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const ConduitExit result = RunConduitSync();
    QDir::setCurrent(saved);
    EXPECT_EQ(result, exitSynced);
    EXPECT_EQ(strDBFile, database.Path());
    EXPECT_EQ(strLogFile, database.Folder().File(logName));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(logName)));
    database.Reopen();
}

TEST_F(ConduitMainTest, OlderDatabaseMustBeUpdatedFirst)
{
    Sql("DROP TABLE Ze18HandheldUpload");
    ConduitCloseDB();
    EXPECT_EQ(RunConduitSync(), exitNoDatabase);
    EXPECT_TRUE(MainLog().contains(QStringLiteral("The database file must first be updated by starting Tallybay.  File = ") + database.Path()));
    EXPECT_FALSE(blnDBOpen);
    database.Reopen();
}

TEST_F(ConduitMainTest, EndToEndThroughTheLauncher)
{
    Shop();
    database.Folder().Write(QStringLiteral("PDA Shop 1.log"), "an earlier sync\r\n");
    EXPECT_EQ(Launch(kConduit), 0);

    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = 'PO100'")).ToLong(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = 'PO100'")), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'RO200' AND BillID = 0")).ToLong(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail WHERE ROID = 'RO200' AND BillID = 0")), 2);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P3'")).ToSingle(), 12.0f);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment WHERE AdjType = 4 AND ProductID = 'P3'")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 5.0f);
    for (const char *t : {"Ze18PODetail", "Ze18POHeader", "Ze18RODetail", "Ze18ROHeader", "Ze18Physical"})
        EXPECT_FALSE(OnHandheld(QString::fromLatin1(t))) << t;
    const QStringList hotsync = HotSyncLines();
    const qsizetype skipped = hotsync.indexOf(QStringLiteral("Data uploaded to PC - download process skipped"));
    const qsizetype none = hotsync.indexOf(QStringLiteral("No files need to be compressed"));
    const qsizetype finished = hotsync.indexOf(QStringLiteral("Tallybay sync finished - no errors detected"));
    EXPECT_GE(skipped, 0);
    EXPECT_GT(none, skipped);
    EXPECT_GT(finished, none);
    EXPECT_EQ(hotsync.count(QStringLiteral("Tallybay sync finished - no errors detected")), 1);
    EXPECT_EQ(Setting("SyncName"), QStringLiteral("Shop 1"));
    EXPECT_EQ(Setting("SyncErrors"), QStringLiteral("0"));
    const QStringList user = UserLog();
    ASSERT_FALSE(user.isEmpty());
    EXPECT_TRUE(user.first().startsWith(QStringLiteral("Shop 1 Sync started: ")));
    EXPECT_FALSE(user.contains(QStringLiteral("an earlier sync")));
    EXPECT_TRUE(user.contains(QStringLiteral("ROID ID = RO200, Product = P2, Qty = 2, Tech = T1")));
}

TEST_F(ConduitMainTest, KilledBeforeItsCommitAnUploadLeavesItsFileWhole)
{
    Shop();
    const QByteArray ro = FileBytes(QStringLiteral("Ze18RODetail"));
    Launch(kKillable, QStringLiteral("Ze18RODetail:2"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 0);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18RODetail")), ro);
    EXPECT_EQ(Launch(kKillable), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader")), 1);
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18RODetail")));
}

TEST_F(ConduitMainTest, KilledAfterItsCommitAnUploadBooksNothingTwice)
{
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
    Launch(kKillable, QStringLiteral("Ze18Physical:commit"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Physical")));
    const QByteArray copy = FileBytes(QStringLiteral("Ze18Physical"));
    EXPECT_EQ(Launch(kKillable), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
    // The same file copied back after a good sync: still nothing new.
    {
        QFile f(DeviceFile(QStringLiteral("Ze18Physical")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copy);
    }
    EXPECT_EQ(Launch(kKillable), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18Physical")));
}

} // namespace

namespace {

TEST_F(ConduitMainTest, AnOutdatedHandheldGetsTheListsAndTheProgramInOneArchive)
{
    Sql("UPDATE Ze18Product SET Status = 0");
    test::OnlyTechnicianTom();
    Sql("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('V1', 'Paints')");
    Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (2, 'Two')");
    Settings({{QStringLiteral("PRCVERSION"), QStringLiteral("4.9.9")}});
    for (const char *name : {"Tallybay.prc", "Filez.PRC", "PDB_View.prc"})
        database.Folder().Write(QStringLiteral("Palm/") + QString::fromLatin1(name), QByteArray("program ") + name);
    EXPECT_EQ(Launch(kConduit), 0);

    const QStringList hotsync = HotSyncLines();
    const qsizetype due = hotsync.indexOf(QStringLiteral("Tallybay.prc file needs to be updated"));
    const qsizetype packed = hotsync.indexOf(QStringLiteral("Compression complete, installing to PDA"));
    ASSERT_GE(due, 0) << hotsync.join('\n').toStdString();
    EXPECT_GT(packed, due);
    const QString archive = database.Folder().File(QStringLiteral("TBLoad.prc"));
    EXPECT_TRUE(hotsync.filter(QStringLiteral("Queueing ") + archive).filter(QStringLiteral(" bytes) to Palm User Name Shop 1 as Palm ID 1")).size() == 1)
        << hotsync.join('\n').toStdString();
    EXPECT_TRUE(hotsync.contains(QStringLiteral("Tallybay sync finished - no errors detected")));

    // The launcher installed the archive once the conduit had ended.
    for (const char *table : {"Ze18Product", "Ze18Barcode", "Ze18Vendor", "Ze18Technician", "Ze18UseLocation", "Ze18Class"})
        EXPECT_TRUE(OnHandheld(QString::fromLatin1(table))) << table;
    for (const char *name : {"Tallybay.prc", "Filez.PRC", "PDB_View.prc"})
        EXPECT_TRUE(QFile::exists(Root().DeviceFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")).isEmpty());

    const std::vector<QByteArray> products = Records(DeviceFile(QStringLiteral("Ze18Product")));
    ASSERT_EQ(products.size(), size_t(Rows(QStringLiteral("Ze18Product WHERE Status = 0"))));
    int32_t at = 0;
    EXPECT_EQ(BytesToString(products[0], at), Value(QStringLiteral("SELECT ProductID FROM Ze18Product ORDER BY ProductID")).ToString());

    QStringList names;
    QString errors;
    for (const QByteArray &r : Records(DeviceFile(QStringLiteral("Ze18Setting")))) {
        at = 0;
        names << BytesToString(r, at);
        if (names.last() == QLatin1String("SYNCERRORS")) errors = BytesToString(r, at);
    }
    EXPECT_EQ(names, (QStringList{"PRCVERSION", "SYNCSTART", "SYNCEND", "SYNCERRORS"}));
    EXPECT_EQ(errors, QStringLiteral("0"));
}

} // namespace
