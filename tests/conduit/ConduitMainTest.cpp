// The whole sync: in-process on the fake clock for the settings and the missing database, and as
// built programs (the launcher starting the conduit from a temporary program folder) for the
// refusal, the end-to-end sync and the kill-and-repeat runs.
#include "BuiltPrograms.h"
#include "SyncFixture.h"
#include "conduit/modConduitMain.h"
#include "conduit/modCDKConversions.h"
#include "core/zModINI.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "support/ChildProcess.h"
#include "support/ImmutableFile.h"
#include "support/ShopTechnician.h"
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <signal.h>
#include <sys/types.h>
#include <iostream>
#include <cerrno>
#include <cstring>
#include <map>

using namespace tb;

namespace {

using test::kLauncher;
using test::kStandIn;
// Runs the conduit in two ways: inside the test process through RunConduitSync, and as a copied
// program started by the launcher. A launch closes the test's database connection, prepares the
// environment, runs the programs and reopens the database, after which the test compares tables,
// handheld files, settings and log lines. The kill tests name a step in an environment variable,
// let the program die there, and launch again to see what the next sync makes of the remains.
// Database, device folder, install queue and settings file carry state from one launch to the
// next, so the loops restore what they compare against before going on.
const QString kConduit = QStringLiteral(TB_BINARY_DIR "/bin/TB_Conduit");
// Without a kill point in the environment this twin runs a sync to its end, so the same program
// serves for the repeat run after the cut one.
const QString kKillable = QStringLiteral(TB_BINARY_DIR "/tests/tb_conduit_killable");
const QString kKillableLauncher = QStringLiteral(TB_BINARY_DIR "/tests/tb_hotsync_killable");

class ConduitMainTest : public test::SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // Comes after the base set-up because Ini writes the log and database paths as they stand
        // at the moment of the call.
        Ini("[Log]\r\nExtended=1\r\n");
    }
    // Writes the whole settings file anew, so keys stored earlier are lost unless they are passed
    // again. The extra text has to open with a section header of its own, or its keys would fall
    // under [Program].
    void Ini(const QByteArray &extra)
    {
        database.Folder().Write(QStringLiteral("tallybay.ini"),
                                "[Files]\r\nLogFile=" + strLogFile.toUtf8() + "\r\nDatabaseFile=" + database.Path().toUtf8() +
                                    "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n" + extra);
    }
    QString Setting(const char *key)
    {
        // Reads from the file rather than from a global, so it also sees what a separate conduit
        // process wrote. A missing key comes back as an empty string.
        return ReadINI(QStringLiteral("PalmSync"), QString::fromLatin1(key), QString(), database.Folder().File(QStringLiteral("tallybay.ini")));
    }
    // The built conduit (or its killable twin) as TB_Conduit in the program folder, run by the
    // launcher for "Shop 1" on the fixture's sync root.
    int Launch(const QString &conduit, const QString &killAt = QString(), const QStringList &unset = {})
    {
        QProcess p;
        StartLaunch(p, conduit, killAt, unset);
        return FinishLaunch(p);
    }
    // The same in two halves, for a test that works beside the running sync.
    void StartLaunch(QProcess &p, const QString &conduit, const QString &killAt = QString(), const QStringList &unset = {})
    {
        const QString target = database.Folder().File(QStringLiteral("TB_Conduit"));
        // QFile::copy refuses to overwrite, so the program of an earlier launch has to go first; a
        // test may switch between the plain and the killable conduit.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(conduit, target));
        QFile::setPermissions(target, QFile::permissions(conduit));
        // The test lets go of the database before another process works on it. FinishLaunch opens
        // it again, so nothing between the two halves may query it.
        ConduitCloseDB();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A value inherited from the surroundings of the test run must not reach the launcher; the
        // variable is taken out here just as in the test that starts the conduit directly.
        env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
        if (!killAt.isEmpty()) env.insert(QStringLiteral("TB_CONDUIT_KILL_AT"), killAt);
        // Removal comes before the additions, so a variable named in both unset and extraEnv ends
        // up set.
        for (const QString &variable : unset) env.remove(variable);
        for (const auto &[name, value] : extraEnv) env.insert(name, value);
        p.setProcessEnvironment(env);
        p.start(launcher, {QStringLiteral("Shop 1"), QStringLiteral("--root"), Run().Root, QStringLiteral("--conduit"), target});
    }
    int FinishLaunch(QProcess &p)
    {
        // waitForFinished returns false for a process that has already ended. A test that polled
        // the process itself may arrive here after its end, so the state is looked at first.
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(p.waitForFinished(120000));
        }
        database.Reopen();
        // The conduit's own flag is set along with the reopening, so that flag and connection
        // agree for later calls in this process.
        blnDBOpen = true;
        // The code means something only after a normal exit. A test that kills the launcher looks
        // at exitStatus instead.
        return p.exitCode();
    }
    // The sync manager the launches run, and what their environment gets beside the usual.
    QString launcher = kLauncher;
    // Applies to every launch until it is cleared, so a test that sets a kill or pause point has
    // to empty it before the follow-up sync.
    std::map<QString, QString> extraEnv;

    // A shop whose six master lists all have rows.
    void ShopLists()
    {
        // Gives each product a barcode of its own, P1 becoming BP1, so that the barcode list has
        // rows too. Status 0 matches the condition by which the archive test counts the products
        // expected on the handheld.
        Sql("UPDATE Ze18Product SET Status = 0, Barcode = 'B' || ProductID");
        Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tom')");
        Sql("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('L1', 'Booth')");
        Sql("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('V1', 'Paints')");
        Sql("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (2, 'Two')");
    }
    // Every file of the handheld's device folder, by name.
    std::map<QString, QByteArray> DeviceFiles()
    {
        std::map<QString, QByteArray> files;
        const QDir device(Root().DeviceFolder(QStringLiteral("Shop 1")));
        for (const QString &name : device.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(device.filePath(name));
            // A file that cannot be opened is left out without a failure, so callers check that a
            // name is present before they compare its bytes. The keys carry the extension, as in
            // Ze18Product.pdb.
            if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
        }
        return files;
    }
    void PutDeviceFiles(const std::map<QString, QByteArray> &files)
    {
        QDir(Root().DeviceFolder(QStringLiteral("Shop 1"))).removeRecursively();
        // The install queue is emptied along with the device: an archive left by a cut sync would
        // otherwise be installed by the next launch and blur what that launch did. A caller that
        // wants a queued archive must therefore write it after this call.
        QDir(Root().InstallFolder(QStringLiteral("Shop 1"))).removeRecursively();
        Root().MakeUserFolders(QStringLiteral("Shop 1"));
        for (const auto &[name, bytes] : files) {
            QFile f(Root().DeviceFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    // Every list of the desktop changes, so that the next download differs from the handheld's.
    void ChangeLists()
    {
        // Appending keeps the values distinct per product: after ShopLists, BP1 becomes BP1N. A
        // second call would change the products again, but would leave the other four tables at
        // 'new'.
        Sql("UPDATE Ze18Product SET ProductName = ProductName || ' new', Barcode = Barcode || 'N'");
        Sql("UPDATE Ze18Technician SET TechName = 'new'");
        Sql("UPDATE Ze18UseLocation SET UseLocationName = 'new'");
        Sql("UPDATE Ze18Vendor SET VendorName = 'new'");
        Sql("UPDATE Ze18Class SET ClassName = 'new'");
    }
    // The six lists as the handheld holds them.
    std::map<QString, QByteArray> ListFiles()
    {
        std::map<QString, QByteArray> lists;
        // The keys here are the bare list names, unlike those of DeviceFiles, which end in .pdb.
        for (const char *list : kLists) lists[QString::fromLatin1(list)] = FileBytes(QString::fromLatin1(list));
        return lists;
    }
    // Every entry of a folder, hidden ones included: a work file left behind shows here.
    static QStringList Entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The names serve three purposes: the argument of DeviceFile and FileBytes, the stem of the
    // .pdb file, and the first half of a kill point such as "Ze18Vendor:queued".
    static inline const char *const kLists[] = {"Ze18Product", "Ze18Barcode", "Ze18Vendor", "Ze18Technician", "Ze18UseLocation", "Ze18Class"};

    // Puts one purchase order and one repair order on the handheld, each with two lines, and a
    // count of 12 for P3. The row counts expected in the end-to-end and the kill tests come from
    // here: two detail rows per order and one adjustment.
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
    // Starting without a log lets the test demand an exact number of lines.
    QFile::remove(strLogFile);
    ConduitCloseDB();
    // Read after the connection is closed, so the bytes compared later are those of a file at
    // rest.
    const QByteArray before = database.Folder().Read(QFileInfo(database.Path()).fileName());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
    p.setProcessEnvironment(env);
    p.start(target, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    // Even a refused run notes its start, so the settings file does change; the database and the
    // user's log are what must stay as they were.
    EXPECT_FALSE(Setting("SyncStart").isEmpty());
    const QStringList log = QString::fromUtf8(database.Folder().Read(QStringLiteral("tallybay.log"))).split(QStringLiteral("\r\n"));
    // A single framed error, "\r\n", the line, "\r\n\r\n", splits into four parts: empty, the
    // line, empty, empty. A fifth part would mean that something else was logged. The user's name
    // before the colon is empty because none is known yet.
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
    // Ini replaces the file written just above, so both earlier values are handed in again.
    Ini("[PalmSync]\r\nSyncEnd=1/1/2007 1:00:00 PM\r\nSyncErrors=4\r\n");
    {
        QByteArray ini = database.Folder().Read(QStringLiteral("tallybay.ini"));
        // Ini can write only the fixture's own database path; the path of a file that does not
        // exist is put in its place afterwards.
        ini.replace(database.Path().toUtf8(), path.toUtf8());
        database.Folder().Write(QStringLiteral("tallybay.ini"), ini);
    }
    EXPECT_EQ(RunConduitSync(), exitNoDatabase);
    const QStringList log = MainLog();
    const qsizetype missing = log.indexOf(QStringLiteral("The database file is missing.  File = ") + path);
    ASSERT_GE(missing, 0);
    // The specific cause has to come before the general "Sync skipped" line. Since missing is at
    // least 0, a result of -1 for an absent second line fails here too.
    EXPECT_GT(log.indexOf(QStringLiteral("Sync skipped - could not open database")), missing);
    EXPECT_EQ(Setting("SyncEnd"), QStringLiteral("1/1/2007 1:00:00 PM"));
    EXPECT_EQ(Setting("SyncErrors"), QStringLiteral("4"));
    // The name is stored although the database never opened, while the end time and error count
    // keep the values of the last sync. A skipped sync thus shows who tried without passing for a
    // finished one.
    EXPECT_EQ(Setting("SyncName"), QStringLiteral("Shop 1"));
    database.Reopen();
}

TEST_F(ConduitMainTest, SettingOutOfRangeCountsZeroAndReadingGoesOn)
{
    // 300 lies above and -1 below the 0 to 255 that a byte setting can hold, so both ends of the
    // range are tried in one run.
    Ini("[Log]\r\nExtended=300\r\n[PalmSync]\r\nNoPRC=-1\r\n");
    ConduitCloseDB();
    EXPECT_EQ(RunConduitSync(), exitSynced);
    EXPECT_EQ(bytExtendedLog, 0);
    EXPECT_EQ(bytNoPRC, 0);
    const QStringList log = MainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Setting [Log] Extended = 300 is out of range (0 to 255) - the default 0 is used")));
    EXPECT_TRUE(log.contains(QStringLiteral("Setting [PalmSync] NoPRC = -1 is out of range (0 to 255) - the default 0 is used")));
    EXPECT_EQ(strDBFile, database.Path());               // the keys after them were read
    // Each rejected setting counts as an error, which makes two, yet the sync still returns
    // exitSynced.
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
    // Written by hand because Ini puts full paths into the file. The three bytes in front are the
    // UTF-8 byte-order mark; read as part of the first line they would hide the [Files] header and
    // with it both locations.
    database.Folder().Write(QStringLiteral("tallybay.ini"),
                            "\xef\xbb\xbf[Files]\r\nLogFile=" + logName.toUtf8() + "\r\nDatabaseFile=" +
                                QFileInfo(database.Path()).fileName().toUtf8() +
                                "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n");
    ConduitCloseDB();
    QTemporaryDir elsewhere;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const ConduitExit result = RunConduitSync();
    // The working folder belongs to the whole process, so it is put back at once, before the
    // checks and before the temporary folder is removed.
    QDir::setCurrent(saved);
    EXPECT_EQ(result, exitSynced);
    EXPECT_EQ(strDBFile, database.Path());
    EXPECT_EQ(strLogFile, database.Folder().File(logName));
    // A relative name resolved against the working folder would have left the log here.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(logName)));
    database.Reopen();
}

TEST_F(ConduitMainTest, OlderDatabaseMustBeUpdatedFirst)
{
    // Without this table the file counts as older than the conduit needs. The exit value is the
    // same as for a missing file, so the log line is what tells the two cases apart.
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
    // Stands in for the previous sync's log, which the new sync has to start over rather than
    // extend.
    database.Folder().Write(QStringLiteral("PDA Shop 1.log"), "an earlier sync\r\n");
    EXPECT_EQ(Launch(kConduit), 0);

    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = 'PO100'")).ToLong(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = 'PO100'")), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18ROHeader WHERE ROID = 'RO200' AND BillID = 0")).ToLong(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail WHERE ROID = 'RO200' AND BillID = 0")), 2);
    // The physical count replaces the quantity with 12 and books one adjustment of type 4 for P3.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P3'")).ToSingle(), 12.0f);
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment WHERE AdjType = 4 AND ProductID = 'P3'")), 1);
    // Counting without a condition shows that the two orders booked no adjustments of their own,
    // although P1 and P2 are on both.
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToSingle(), 5.0f);
    for (const char *t : {"Ze18PODetail", "Ze18POHeader", "Ze18RODetail", "Ze18ROHeader", "Ze18Physical"})
        EXPECT_FALSE(OnHandheld(QString::fromLatin1(t))) << t;
    const QStringList hotsync = HotSyncLines();
    const qsizetype skipped = hotsync.indexOf(QStringLiteral("Data uploaded to PC - download process skipped"));
    const qsizetype none = hotsync.indexOf(QStringLiteral("No files need to be compressed"));
    const qsizetype finished = hotsync.indexOf(QStringLiteral("Tallybay sync finished - no errors detected"));
    // Only the first position needs the test against 0. An absent later line gives -1, which
    // cannot be greater than the position before it.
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

// The conduit writes [PalmSync] through the settings file's one writer rule: an options save that
// keeps rewriting the same file for the whole of a sync loses none of its keys, nor the sync its own.
TEST_F(ConduitMainTest, ASyncAndAnOptionsSaveAtOnceKeepEveryKey)
{
    const QString ini = database.Folder().File(QStringLiteral("tallybay.ini"));
    constexpr int kOptionKeys = 30;
    // The writer lock is waited for on the program clock: here the real one, as the conduit's.
    sys::SetClock(nullptr);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Clearing the section each round means that the keys found at the end were written by
        // this round's sync and not by the one before.
        ASSERT_TRUE(DeleteINISection(QStringLiteral("PalmSync"), ini));
        QProcess sync;
        StartLaunch(sync, kConduit);
        std::map<int, QString> last;
        // Goes on as long as the sync runs, and for at least 30 writes, so that each key has a
        // value even if the sync ends early. In round 2 the write with i = 31 stores "2.31" under
        // Key1, replacing "2.1"; last remembers the newer value.
        for (int i = 0; sync.state() != QProcess::NotRunning || i < kOptionKeys; ++i) {
            const QString value = QStringLiteral("%1.%2").arg(round).arg(i);
            ASSERT_TRUE(WriteINI(QStringLiteral("Options"), QStringLiteral("Key%1").arg(i % kOptionKeys), value, ini));
            last[i % kOptionKeys] = value;
            // No event loop runs here, so QProcess learns of the end only when it is asked to
            // wait. Without this call state() would stay at Running and the loop would not end.
            sync.waitForFinished(0);
        }
        EXPECT_EQ(FinishLaunch(sync), 0);
        for (const auto &[key, value] : last)
            EXPECT_EQ(ReadINI(QStringLiteral("Options"), QStringLiteral("Key%1").arg(key), QString(), ini), value) << key;
        for (const char *key : {"SyncStart", "SyncName", "SyncEnd", "SyncErrors"})
            EXPECT_FALSE(Setting(key).isEmpty()) << key;
        EXPECT_EQ(Setting("SyncName"), QStringLiteral("Shop 1"));
    }
    // Puts the fixture's fixed clock back, as the base set-up is relied on to have installed it
    // for the other tests.
    sys::SetClock(&clock);
}

TEST_F(ConduitMainTest, KilledBeforeItsCommitAnUploadLeavesItsFileWhole)
{
    Shop();
    const QByteArray ro = FileBytes(QStringLiteral("Ze18RODetail"));
    // The cut comes at the second of the two repair-order lines. The purchase order, handled
    // earlier, is already stored with its 2 rows, while the table under way shows 0 rows: its
    // first line was not kept.
    Launch(kKillable, QStringLiteral("Ze18RODetail:2"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 0);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18RODetail")), ro);
    EXPECT_EQ(Launch(kKillable), 0);
    // Still 2 and not 4, so the repeat run does not load the purchase order again; the repair
    // order is now taken from its untouched file.
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18RODetail")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader")), 1);
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18RODetail")));
}

TEST_F(ConduitMainTest, KilledAfterItsCommitAnUploadBooksNothingTwice)
{
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
    // Dies between storing the records and removing the file from the handheld. The database and
    // the handheld then both hold the count, which is the state in which a second booking could
    // happen.
    Launch(kKillable, QStringLiteral("Ze18Physical:commit"));
    EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 1);
    EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18Physical")));
    // Kept now because the next launch removes the file from the handheld, and the last part of
    // the test needs the same bytes again.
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
    // Tells the conduit that the handheld runs an older program, which is what makes the program
    // files due beside the lists.
    Settings({{QStringLiteral("PRCVERSION"), QStringLiteral("4.9.9")}});
    // The files to pack are looked for in the Palm folder under the program folder. Each gets
    // different content, so none can pass for another.
    for (const char *name : {"Tallybay.prc", "Filez.PRC", "PDB_View.prc"})
        database.Folder().Write(QStringLiteral("Palm/") + QString::fromLatin1(name), QByteArray("program ") + name);
    EXPECT_EQ(Launch(kConduit), 0);

    const QStringList hotsync = HotSyncLines();
    const qsizetype due = hotsync.indexOf(QStringLiteral("Tallybay.prc file needs to be updated"));
    const qsizetype packed = hotsync.indexOf(QStringLiteral("Compression complete, installing to PDA"));
    ASSERT_GE(due, 0) << hotsync.join('\n').toStdString();
    EXPECT_GT(packed, due);
    const QString archive = database.Folder().File(QStringLiteral("TBLoad.prc"));
    // The byte count in the middle of the line depends on the archive, so the line is matched by
    // the text before and after it. A size of 1 also shows that the archive was queued once.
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
    // BytesToString moves the position on past the string it read, so repeated calls walk through
    // a record's fields. The first field is the product ID, and the first record has to be the
    // lowest ID.
    EXPECT_EQ(BytesToString(products[0], at), Value(QStringLiteral("SELECT ProductID FROM Ze18Product ORDER BY ProductID")).ToString());

    QStringList names;
    QString errors;
    for (const QByteArray &r : Records(DeviceFile(QStringLiteral("Ze18Setting")))) {
        at = 0;
        names << BytesToString(r, at);
        // The value follows the name in the same record, so this second read depends on the
        // position that the first one left.
        if (names.last() == QLatin1String("SYNCERRORS")) errors = BytesToString(r, at);
    }
    // Comparing the lists checks the order as well as the names, and an additional setting would
    // fail too.
    EXPECT_EQ(names, (QStringList{"PRCVERSION", "SYNCSTART", "SYNCEND", "SYNCERRORS"}));
    EXPECT_EQ(errors, QStringLiteral("0"));
}

} // namespace

namespace {

// The handheld's lists are replaced only as a whole. A sync cut off at any step of the conduit
// leaves each list as it was, byte for byte: the launcher installs nothing after a conduit that
// died, even once the archive is queued, and says so as the HotSync log's last line.
TEST_F(ConduitMainTest, ASyncCutOffDuringTheDownloadLeavesTheHandheldItsLists)
{
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    const std::map<QString, QByteArray> before = DeviceFiles();
    for (const char *list : kLists) ASSERT_TRUE(before.count(QString::fromLatin1(list) + QStringLiteral(".pdb"))) << list;
    ASSERT_TRUE(before.count(QStringLiteral("Ze18Setting.pdb")));
    // The six lists and Ze18Setting make seven files; the check after each cut expects the same
    // number, so a leftover file would show.
    ASSERT_EQ(before.size(), 7u);

    // The desktop's lists change; a whole sync gives the records the handheld is to get.
    ChangeLists();
    ASSERT_EQ(Launch(kConduit), 0);
    std::map<QString, std::vector<QByteArray>> fresh;
    for (const char *list : kLists) {
        const QString table = QString::fromLatin1(list);
        fresh[table] = Records(DeviceFile(table));
        ASSERT_FALSE(fresh[table].empty()) << list;
        // The new bytes must differ from the old ones, or finding the old lists after a cut would
        // prove nothing.
        ASSERT_NE(DeviceFiles().at(table + QStringLiteral(".pdb")), before.at(table + QStringLiteral(".pdb"))) << list;
    }

    QStringList points;
    // Two points for each of the six lists and two for the archive give 14 runs, from the first
    // list written to the archive already standing in the queue.
    for (const char *list : kLists) points << QString::fromLatin1(list) + QStringLiteral(":download") << QString::fromLatin1(list) + QStringLiteral(":queued");
    points << QStringLiteral("TBLoad:built") << QStringLiteral("TBLoad:queued");
    for (const QString &point : points) {
        SCOPED_TRACE(point.toStdString());
        // Starts each run from the same handheld and an empty queue, so an archive queued before
        // the previous kill cannot be installed now.
        PutDeviceFiles(before);
        EXPECT_EQ(Launch(kKillable, point), 1);      // the conduit died there
        const std::map<QString, QByteArray> after = DeviceFiles();
        for (const char *list : kLists) {
            const QString file = QString::fromLatin1(list) + QStringLiteral(".pdb");
            ASSERT_TRUE(after.count(file)) << list;
            EXPECT_EQ(after.at(file), before.at(file)) << list;
        }
        const QStringList hotsync = HotSyncLines();
        // value() gives an empty string for a position outside the list, so a log that is too
        // short fails the comparison.
        EXPECT_EQ(hotsync.value(hotsync.size() - 2),
                  QStringLiteral("Error: the conduit ended abnormally (killed) - the handheld's lists were left as they were"));
        EXPECT_EQ(hotsync.last(), QStringLiteral("HotSync finished - the conduit ended abnormally (killed), nothing was installed"));
        // The settings file is only required to be readable and not empty; unlike the lists it is
        // not compared with its old bytes.
        EXPECT_FALSE(Records(DeviceFile(QStringLiteral("Ze18Setting"))).empty());
        EXPECT_EQ(after.size(), 7u);
    }
}

// An archive held back (a link where one of its files would land) leaves the handheld every list
// it had, says so as the HotSync log's last line and ends the sync with 4; once the link is gone
// the next sync installs it.
TEST_F(ConduitMainTest, AHeldBackArchiveLeavesTheHandheldItsLists)
{
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    const std::map<QString, QByteArray> before = DeviceFiles();
    ASSERT_EQ(before.size(), 7u);
    for (const char *name : {"Tallybay.prc", "Filez.PRC", "PDB_View.prc"})
        database.Folder().Write(QStringLiteral("Palm/") + QString::fromLatin1(name), QByteArray("program ") + name);
    // The older version brings the three program files into the archive. One of them is Filez.PRC,
    // whose place on the handheld is taken by the link below.
    Settings({{QStringLiteral("PRCVERSION"), QStringLiteral("4.9.9")}});
    const QString link = Root().DeviceFolder(QStringLiteral("Shop 1")) + QStringLiteral("/Filez.PRC");
    // The link's target is never created. What counts is that something other than a regular file
    // stands where Filez.PRC has to land.
    ASSERT_TRUE(QFile::link(database.Folder().File(QStringLiteral("elsewhere")), link));
    Sql("UPDATE Ze18Product SET ProductName = 'new'");

    EXPECT_EQ(Launch(kConduit), 4);
    const std::map<QString, QByteArray> after = DeviceFiles();
    for (const char *list : kLists) {
        const QString file = QString::fromLatin1(list) + QStringLiteral(".pdb");
        ASSERT_TRUE(after.count(file)) << list;
        EXPECT_EQ(after.at(file), before.at(file)) << list;
    }
    // A program file without any obstacle of its own stays out as well: the archive goes in as a
    // whole or not at all.
    EXPECT_FALSE(after.count(QStringLiteral("Tallybay.prc")));
    // The link itself must survive, neither replaced nor removed by the failed install.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QStringList hotsync = HotSyncLines();
    ASSERT_GE(hotsync.size(), 2);
    const QString error = hotsync.value(hotsync.size() - 2);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: no errors detected in the conduit, but TBLoad.prc not installed: ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("is a symbolic link"))) << error.toStdString();
    EXPECT_EQ(hotsync.last(), QStringLiteral("HotSync finished - 1 of 1 file not installed"));
    // The archive stays queued after the failure, which leaves it available to the following sync.
    EXPECT_EQ(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("TBLoad.prc")});

    QFile::remove(link);
    EXPECT_EQ(Launch(kConduit), 0);
    const std::vector<QByteArray> products = Records(DeviceFile(QStringLiteral("Ze18Product")));
    ASSERT_FALSE(products.empty());
    int32_t at = 0;
    // Two reads whose results are dropped move the position past the first two fields; the third
    // field is the product name.
    BytesToString(products[0], at);
    BytesToString(products[0], at);
    EXPECT_EQ(BytesToString(products[0], at), QStringLiteral("new"));
    EXPECT_TRUE(QFile::exists(Root().DeviceFolder(QStringLiteral("Shop 1")) + QStringLiteral("/Filez.PRC")));
}

// The HotSync log's last line: "no errors detected" only when every table was handled, else the
// count of the tables refused, skipped as already uploaded and not sent, each named above it.
TEST_F(ConduitMainTest, TheLastLineCountsTheTablesNotWhollyHandled)
{
    const struct {
        const char *what;
        std::function<void()> arrange;
        QStringList named;
        QString last;
        ConduitExit code;
    } cases[] = {
        {"a refused record",
         [this] {
             // One of the two lines names a product that the conduit refuses. The last line counts
             // tables, so one bad record among good ones gives "1 refused", and the sync still
             // returns exitSynced.
             Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("GONE"), 1),
                                                         test::RODetail(QStringLiteral("R1"), QStringLiteral("P1"), 1)});
         },
         {QStringLiteral("Table with refused records: Ze18RODetail")},
         QStringLiteral("Error: Tallybay sync finished - 1 error detected - tables: 1 refused, 0 skipped as already uploaded, 0 not sent"),
         exitSynced},
        {"more products than a handheld table holds",
         [this] {
             // The recursion yields X000001 to X065536, that is 65536 rows, one more than the
             // 65535 an unsigned 16-bit record count can express. The X in front lets the loop
             // remove them again without touching the fixture's products.
             Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65536) "
                   "INSERT INTO Ze18Product (ProductID, Status) SELECT printf('X%06d', i), 0 FROM n");
         },
         {QStringLiteral("Table not sent to the handheld: Ze18Product"), QStringLiteral("Table not sent to the handheld: Ze18Barcode")},
         QStringLiteral("Error: Tallybay sync finished - 2 errors detected - tables: 0 refused, 0 skipped as already uploaded, 2 not sent"),
         exitListsNotSent},
        {"a table offered again",
         [this] {
             Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
             const QByteArray copy = FileBytes(QStringLiteral("Ze18Physical"));
             ConduitCloseDB();
             // A first sync has to take the table in before the same bytes count as offered again.
             // An ASSERT that fails here leaves this lambda only; the loop goes on and its own
             // checks still run.
             ASSERT_EQ(RunConduitSync(), exitSynced);
             database.Reopen();
             blnDBOpen = true;
             // Drops the lines of the preparing sync, so the checks see those of the second one.
             // Its skipped table is no error, but it does rule out the plain "no errors detected".
             QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
             QFile f(DeviceFile(QStringLiteral("Ze18Physical")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(copy);
         },
         {QStringLiteral("Table with records skipped as already uploaded: Ze18Physical")},
         QStringLiteral("Tallybay sync finished - 0 errors detected - tables: 0 refused, 1 skipped as already uploaded, 0 not sent"),
         exitSynced},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
        c.arrange();
        ConduitCloseDB();
        EXPECT_EQ(RunConduitSync(), c.code);
        database.Reopen();
        blnDBOpen = true;
        const QStringList hotsync = HotSyncLines();
        ASSERT_FALSE(hotsync.isEmpty());
        EXPECT_EQ(hotsync.last(), c.last) << hotsync.join(QLatin1Char('\n')).toStdString();
        const QStringList above = hotsync.mid(hotsync.size() - 1 - c.named.size(), c.named.size());
        EXPECT_EQ(above, c.named) << hotsync.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(hotsync.contains(QStringLiteral("Tallybay sync finished - no errors detected")));
        // The cases share one database, so the surplus products have to go or the later syncs
        // could not send their lists either.
        Sql("DELETE FROM Ze18Product WHERE ProductID LIKE 'X%'");
    }
    // A sync that handled everything.
    QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
    ConduitCloseDB();
    EXPECT_EQ(RunConduitSync(), exitSynced);
    database.Reopen();
    EXPECT_EQ(HotSyncLines().last(), QStringLiteral("Tallybay sync finished - no errors detected"));
}


// The sync manager killed in the middle of a sync: before it starts the conduit, during the upload
// (the conduit ends with it and writes no last line), before its install and at each step of the
// install, after the conduit's summary. The last line of the cut sync names the step it was in,
// never "no errors detected"; the next sync adds the line that the sync was cut, and what it
// completed or undid of the install.
TEST_F(ConduitMainTest, ASyncManagerKilledMidSyncIsSaidToBeCutByTheNextSync)
{
    const QString starting = QStringLiteral("HotSync of Shop 1 starting");
    const QString completed = QStringLiteral("The install that the cut sync had begun was completed: the handheld has the new files");
    const QString undone = QStringLiteral("The install that the cut sync had begun was undone: the handheld keeps its old files");
    // The start time in the middle of the line varies, so only the text on either side of it is
    // compared.
    const auto isCutLine = [](const QString &line) {
        return line.startsWith(QStringLiteral("Error: the sync started ")) &&
               line.endsWith(QStringLiteral(" was cut off before it ended: the sync manager was stopped"));
    };
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    const std::map<QString, QByteArray> before = DeviceFiles();
    ChangeLists();
    ConduitCloseDB();
    // Run in-process, the conduit queues its archive but nothing installs it, because that is the
    // launcher's part. The waiting archive is what the recorded install below works on.
    ASSERT_EQ(RunConduitSync(), exitSynced);
    database.Reopen();
    blnDBOpen = true;
    const QString queued = Root().InstallFolder(QStringLiteral("Shop 1")) + QStringLiteral("/TBLoad.prc");
    QStringList lists;   // the handheld files the archive replaces
    for (const hotsync::ArchiveEntry &e : hotsync::ReadArchive(queued)) lists << e.Name;
    // The lists of the archive that still hold their old bytes: all of them or none.
    const auto oldLists = [&] {
        const std::map<QString, QByteArray> now = DeviceFiles();
        QStringList old;
        // Compares only names present on both sides with equal bytes, so a list that vanished does
        // not count as old. The expected result is therefore either the full list of names or an
        // empty one.
        for (const QString &name : lists)
            if (now.count(name) && before.count(name) && now.at(name) == before.at(name)) old << name;
        return old;
    };
    QStringList steps;
    // An undisturbed install records the names of its steps in order. The same names then serve as
    // kill points, so a step added to the install is covered without a change here.
    hotsync::SetWriteStepHook([&](const QString &step) { steps << step; });
    ASSERT_TRUE(hotsync::InstallQueue(Root()).InstallOntoDevice(QStringLiteral("Shop 1")).isEmpty());
    hotsync::SetWriteStepHook({});
    const qsizetype journal = steps.indexOf(QStringLiteral("journal"));
    // At least one step must come before the journal, or the branch for an undone install would
    // not be exercised.
    ASSERT_GT(journal, 0);
    // The sync manager's own steps first: before the conduit starts, and before the install.
    const QStringList ownSteps{QStringLiteral("conduit"), QStringLiteral("install")};

    // Starts at -2 so that the two steps of the sync manager come first: -2 gives ownSteps[0], -1
    // gives ownSteps[1], and from 0 on the recorded steps follow. The cast matters, since negating
    // an unsigned size would not give a small negative number.
    for (qsizetype i = -qsizetype(ownSteps.size()); i < steps.size(); ++i) {
        const QString step = i < 0 ? ownSteps[ownSteps.size() + i] : steps[i];
        SCOPED_TRACE(step.toStdString());
        PutDeviceFiles(before);
        QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
        launcher = kKillableLauncher;
        extraEnv = {{QStringLiteral("TB_HOTSYNC_KILL_AT"), step}};
        QProcess p;
        StartLaunch(p, kConduit);
        FinishLaunch(p);
        // Shows that the kill point was really reached; with a step name that never came up, the
        // launcher would have ended normally.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        const QStringList cut = HotSyncLines();
        ASSERT_FALSE(cut.isEmpty());
        // The last line names where the sync was; the conduit's summary came before the install.
        EXPECT_EQ(cut.last(), step == ownSteps[0] ? starting : QStringLiteral("Installing 1 file onto the handheld"))
            << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(cut.last().contains(QStringLiteral("no errors detected")));
        launcher = kLauncher;
        extraEnv.clear();
        // Without its archive the next sync has nothing of its own to install, so the lists found
        // afterwards are the outcome of the cut install and its recovery.
        QFile::remove(queued);
        EXPECT_EQ(Launch(kStandIn), 0);
        const QStringList added = HotSyncLines().mid(cut.size());
        ASSERT_FALSE(added.isEmpty());
        EXPECT_TRUE(isCutLine(added.first())) << added.join(QLatin1Char('\n')).toStdString();
        // What the next sync says of the cut one, before it starts its own.
        const QStringList notes = added.mid(1, added.indexOf(starting) - 1);
        EXPECT_EQ(added.count(starting), 1) << added.join(QLatin1Char('\n')).toStdString();
        if (i < 0) {
            EXPECT_EQ(notes, QStringList());
            EXPECT_EQ(oldLists(), lists);
        } else if (i < journal) {
            // Before the journal the install has not yet been settled, so the recovery goes back
            // to the old files.
            EXPECT_EQ(notes, QStringList{undone});
            EXPECT_EQ(oldLists(), lists);
        } else {
            // From the journal on the recovery goes forward. A kill near the end may leave nothing
            // to complete, so the absence of a note is accepted too, while none of the lists may
            // still be old.
            EXPECT_TRUE(notes.isEmpty() || notes == QStringList{completed}) << added.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(oldLists(), QStringList());
        }
    }

    // During the upload: the conduit waits before its first repair-order line while the sync
    // manager is killed, and ends with it.
    Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("RO200"), QStringLiteral("P1"), 1)});
    Handheld(QStringLiteral("Ze18ROHeader"), {test::ROHeader(QStringLiteral("RO200"))});
    QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
    const QString paused = database.Folder().File(QStringLiteral("paused"));
    // The first variable names the place to wait, the second the file in which the conduit leaves
    // its process number as the sign that it got there.
    extraEnv = {{QStringLiteral("TB_CONDUIT_PAUSE_AT"), QStringLiteral("Ze18RODetail:1")}, {QStringLiteral("TB_CONDUIT_PAUSED"), paused}};
    QProcess p;
    StartLaunch(p, kKillable);
    qint64 conduit = 0;
    // Waits up to 600 times 100 ms, one minute. A file that is missing or still empty gives 0 and
    // simply leads to another round.
    for (int waited = 0; conduit == 0 && waited < 600; ++waited) {
        QThread::msleep(100);
        QFile f(paused);
        if (f.open(QIODevice::ReadOnly)) conduit = f.readAll().toLongLong();
    }
    ASSERT_GT(conduit, 0) << "the conduit never reached the upload";
    ::kill(pid_t(p.processId()), SIGKILL);
    EXPECT_TRUE(p.waitForFinished(10000));
    bool gone = false;
    for (int waited = 0; !gone && waited < 100; ++waited) {
        // Signal 0 is not delivered; it only asks whether the process exists. ESRCH means it is
        // gone, while another error would not. The conduit is the launcher's child and not the
        // test's, so it cannot be waited for and has to be polled, here for up to 10 seconds.
        gone = ::kill(pid_t(conduit), 0) != 0 && errno == ESRCH;
        if (!gone) QThread::msleep(100);
    }
    EXPECT_TRUE(gone) << "the conduit ran on after its sync manager was killed";
    extraEnv.clear();
    // The launcher has already ended, so this goes straight to reopening the database.
    FinishLaunch(p);
    const QStringList cutLog = HotSyncLines();
    for (const QString &line : cutLog) EXPECT_FALSE(line.contains(QStringLiteral(" sync finished - "))) << line.toStdString();
    ASSERT_FALSE(cutLog.isEmpty());
    // The exact last line depends on where the upload stood, so the test demands only that it does
    // not claim success.
    EXPECT_FALSE(cutLog.last().contains(QStringLiteral("no errors detected"))) << cutLog.last().toStdString();
    EXPECT_EQ(Launch(kStandIn), 0);
    const QStringList added = HotSyncLines().mid(cutLog.size());
    ASSERT_GE(added.size(), 2) << added.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(isCutLine(added.first())) << added.first().toStdString();
    EXPECT_EQ(added[1], starting) << added.join(QLatin1Char('\n')).toStdString();
    // Marks the end of a sync that ran through, so the launch after it must begin with its start
    // line and no remark about a cut.
    const qsizetype ended = HotSyncLines().size();
    EXPECT_EQ(Launch(kStandIn), 0);
    const QStringList next = HotSyncLines().mid(ended);
    EXPECT_EQ(next.value(0), starting) << "a sync that ended leaves nothing for the next to say";
    EXPECT_TRUE(std::none_of(next.begin(), next.end(), isCutLine)) << next.join(QLatin1Char('\n')).toStdString();
}
} // namespace

namespace {

// The launcher's install, cut off where TB_INSTALL_KILL_STEP says, in a child of this program on
// the sync root TB_INSTALL_KILL_ROOT: a kill at a step of the install in TB_HotSync.
TEST(InstallChild, KilledAtItsStep)
{
    const QString root = test::ChildValue("TB_INSTALL_KILL_ROOT");
    // In an ordinary run of the test program the variable is absent and nothing is installed or
    // killed; the work is done only in the child that the test below starts.
    if (root.isEmpty()) GTEST_SKIP() << "run by AnInstallKilledAtAnyFileStepLeavesOneWholeSet";
    const QString at = test::ChildValue("TB_INSTALL_KILL_STEP");
    // SIGKILL cannot be caught, so no destructor or clean-up code runs after it, and the files
    // stay exactly as the step left them. A step name that never comes up lets the child end
    // normally, which the parent notices.
    hotsync::SetWriteStepHook([at](const QString &step) {
        if (step == at) std::raise(SIGKILL);
    });
    hotsync::InstallQueue(hotsync::HotSyncRoot(root)).InstallOntoDevice(QStringLiteral("Shop 1"));
}

// The install killed after each of its file steps: the next sync finds the old set whole when the
// kill came before the journal, the new set whole from the journal on, and no work file anywhere.
TEST_F(ConduitMainTest, AnInstallKilledAtAnyFileStepLeavesOneWholeSet)
{
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    ChangeLists();
    ConduitCloseDB();
    ASSERT_EQ(RunConduitSync(), exitSynced);        // the new lists queued, not yet installed
    database.Reopen();
    blnDBOpen = true;
    const QString device = Root().DeviceFolder(QStringLiteral("Shop 1"));
    const QString queued = Root().InstallFolder(QStringLiteral("Shop 1")) + QStringLiteral("/TBLoad.prc");
    const std::map<QString, QByteArray> before = DeviceFiles();
    // The expected result is the old set with the archive's entries laid over it, so files that
    // the archive does not contain, such as the settings, must keep their bytes.
    std::map<QString, QByteArray> fresh = before;
    for (const hotsync::ArchiveEntry &e : hotsync::ReadArchive(queued)) fresh[e.Name] = e.Bytes;
    QFile archive(queued);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray archiveBytes = archive.readAll();
    archive.close();
    const auto requeue = [&] {
        // Comes before the archive is written because PutDeviceFiles also empties the install
        // folder.
        PutDeviceFiles(before);
        QFile f(queued);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(archiveBytes);
    };

    QStringList steps;
    hotsync::SetWriteStepHook([&](const QString &step) { steps << step; });
    EXPECT_TRUE(hotsync::InstallQueue(Root()).InstallOntoDevice(QStringLiteral("Shop 1")).isEmpty());
    hotsync::SetWriteStepHook({});
    // Confirms that the expected set is what an undisturbed install produces before it is used to
    // judge the interrupted ones.
    ASSERT_EQ(DeviceFiles(), fresh);
    const qsizetype journal = steps.indexOf(QStringLiteral("journal"));
    ASSERT_GT(journal, 0) << steps.join(QLatin1Char(',')).toStdString();

    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].toStdString());
        requeue();
        QProcess child;
        ASSERT_TRUE(test::StartChild(child, QStringLiteral("InstallChild.KilledAtItsStep"),
                                     {{QStringLiteral("TB_INSTALL_KILL_ROOT"), Root().Folder()}, {QStringLiteral("TB_INSTALL_KILL_STEP"), steps[i]}}));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
        // The next sync installs nothing of its own: what it finds is what the kill left.
        QFile::remove(queued);
        EXPECT_EQ(Launch(kStandIn), 0);
        // The whole map is compared, so a mixture of old and new lists fails on either side of the
        // journal.
        EXPECT_EQ(DeviceFiles(), i < journal ? before : fresh);
        // The archive replaces files and adds none, so the number of entries is the same for both
        // sets, and a hidden work file would raise it.
        EXPECT_EQ(Entries(device).size(), before.size()) << Entries(device).join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(Entries(Root().InstallFolder(QStringLiteral("Shop 1"))).isEmpty());
    }
}

// A list that cannot be replaced holds the whole archive back: the handheld keeps every list it
// had, byte for byte, the sync ends with 4 and the reason is the HotSync log's last line. Once
// the list can be replaced again the next sync installs them all.
TEST_F(ConduitMainTest, AListThatCannotBeReplacedHoldsTheWholeArchiveBack)
{
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    const std::map<QString, QByteArray> before = ListFiles();
    ChangeLists();
    // The two folder kinds share a reason text but differ for the install: the read-only one holds
    // a file and allows no deletion inside it, so it can be neither emptied nor overwritten.
    enum class Held { Folder, ReadOnlyFolder, Immutable };
    const struct {
        Held how;
        const char *name;
        QString reason;
    } kinds[] = {
        {Held::Folder, "a folder", QStringLiteral(" is a folder, not a regular file")},
        {Held::ReadOnlyFolder, "a read-only folder", QStringLiteral(" is a folder, not a regular file")},
        // The system's own words, in the workstation's language.
        {Held::Immutable, "an immutable file", QStringLiteral(" - ") + QString::fromLocal8Bit(std::strerror(EPERM))},
    };
    for (const char *list : kLists) {
        for (const auto &kind : kinds) {
            SCOPED_TRACE(std::string(list) + " as " + kind.name);
            const QString path = DeviceFile(QString::fromLatin1(list));
            std::unique_ptr<test::ImmutableFile> immutable;
            if (kind.how == Held::Immutable) {
                // Held outside the branch so that the mark lasts through the launch and the checks
                // of the log.
                immutable = std::make_unique<test::ImmutableFile>(path);
                if (!immutable->Marked()) {
                    std::cout << "skipped: files cannot be made immutable here (chattr +i needs root and a file system that keeps it)\n";
                    continue;
                }
            } else {
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QDir().mkdir(path));
                if (kind.how == Held::ReadOnlyFolder) {
                    QFile inside(path + QStringLiteral("/kept"));
                    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
                    inside.close();
                    // Leaves reading and entering but no writing, which keeps the file inside from
                    // being deleted.
                    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                }
            }
            EXPECT_EQ(Launch(kConduit), 4);
            const QStringList hotsync = HotSyncLines();
            ASSERT_GE(hotsync.size(), 2);
            EXPECT_TRUE(hotsync.value(hotsync.size() - 2)
                            .startsWith(QStringLiteral("Error: no errors detected in the conduit, but TBLoad.prc not installed: "
                                                       "Path/File access error: ") + path + kind.reason))
                << hotsync.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(hotsync.last(), QStringLiteral("HotSync finished - 1 of 1 file not installed"));
            // Each of these syncs fails and leaves its archive waiting, yet the queue still holds
            // a single file, because the name is the same each time.
            EXPECT_EQ(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("TBLoad.prc")});
            // Has to end before the bytes are compared and the next round starts, since later
            // rounds replace or remove files in the same folder.
            immutable.reset();
            if (kind.how != Held::Immutable) {
                // Writing must be allowed again first, or the file inside could not be deleted and
                // the folder would stay.
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                ASSERT_TRUE(QDir(path).removeRecursively());
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // Restores the old list by hand, so that the comparison covers all six and the
                // next round starts from a whole set.
                f.write(before.at(QString::fromLatin1(list)));
            }
            EXPECT_EQ(ListFiles(), before);
            // Looks for the hidden work files by the ".tb-" in their names; a held-back install
            // must not leave them on the device.
            EXPECT_TRUE(Entries(Root().DeviceFolder(QStringLiteral("Shop 1"))).filter(QStringLiteral(".tb-")).isEmpty());
        }
    }
    EXPECT_EQ(Launch(kConduit), 0);
    // Nothing stands in the way any more, so all six lists have to change, including those that
    // were blocked themselves.
    for (const char *list : kLists) EXPECT_NE(FileBytes(QString::fromLatin1(list)), before.at(QString::fromLatin1(list))) << list;
    EXPECT_TRUE(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")).isEmpty());
}

// The HotSync log's last line is the sync manager's and says how the sync ended, with the sync's
// exit code beside it; above it stands the line that tells why (the conduit's summary before the
// install, or the error of the conduit's end or of the install). A line that says no errors were
// detected is never followed by one that says otherwise.
TEST_F(ConduitMainTest, TheHotSyncLogEndsWithHowTheSyncEnded)
{
    ShopLists();
    ASSERT_EQ(Launch(kConduit), 0);
    const QString died = QStringLiteral("Error: the conduit ended abnormally (killed) - the handheld's lists were left as they were");
    // Only the start of the line; the reason continues after "is a folder", so this case is
    // compared by its beginning and not as a whole.
    const QString held = QStringLiteral("Error: no errors detected in the conduit, but TBLoad.prc not installed: Path/File access error: ") +
                         DeviceFile(QStringLiteral("Ze18Class")) + QStringLiteral(" is a folder");
    const QString endedClean = QStringLiteral("HotSync finished - no errors detected");
    const QString endedKilled = QStringLiteral("HotSync finished - the conduit ended abnormally (killed), nothing was installed");
    // Lives outside the table because the lambda fills it by reference when its case is arranged.
    QByteArray physical;
    // The cases run in this order on one handheld and depend on it: the skipped-table case removes
    // the repair-order file of the case before, and the last case removes the folder that held the
    // archive back.
    const struct {
        const char *what;
        std::function<void()> arrange;
        QString conduit;
        QString killAt;
        QStringList unset;
        QString why;      // the whole line, or its start when it ends in a path's reason
        QString last;
        int code;
    } cases[] = {
        {"a clean sync", [] {}, kConduit, {}, {}, QStringLiteral("Tallybay sync finished - no errors detected"), endedClean, 0},
        {"an error sync",
         [this] {
             Handheld(QStringLiteral("Ze18RODetail"), {test::RODetail(QStringLiteral("R1"), QStringLiteral("GONE"), 1)});
         },
         kConduit, {}, {},
         QStringLiteral("Error: Tallybay sync finished - 1 error detected - tables: 1 refused, 0 skipped as already uploaded, 0 not sent"),
         QStringLiteral("HotSync finished - the conduit reported errors"), 0},
        {"a table skipped as already uploaded",
         [&] {
             // Clears the refused record of the case before, which would otherwise be offered and
             // counted again.
             QFile::remove(DeviceFile(QStringLiteral("Ze18RODetail")));
             Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
             physical = FileBytes(QStringLiteral("Ze18Physical"));
             // The first launch books the count; putting the file back afterwards makes the launch
             // under test find a table it already has.
             ASSERT_EQ(Launch(kConduit), 0);
             QFile f(DeviceFile(QStringLiteral("Ze18Physical")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(physical);
         },
         kConduit, {}, {},
         QStringLiteral("Tallybay sync finished - 0 errors detected - tables: 0 refused, 1 skipped as already uploaded, 0 not sent"), endedClean,
         0},
        {"a conduit killed during the download", [] {}, kKillable, QStringLiteral("Ze18Product:download"), {}, died, endedKilled, 1},
        {"a conduit killed after its summary", [] {}, kKillable, QStringLiteral("summary"), {},
         QStringLiteral("Error: no errors detected in the conduit, but the conduit ended abnormally (killed) - the handheld's lists "
                        "were left as they were"),
         endedKilled, 1},
        {"a held-back archive", [this] { QFile::remove(DeviceFile(QStringLiteral("Ze18Class"))); QDir().mkdir(DeviceFile(QStringLiteral("Ze18Class"))); },
         kConduit, {}, {}, held, QStringLiteral("HotSync finished - 1 of 1 file not installed"), 4},
        {"no display",
         [this] { QDir().rmdir(DeviceFile(QStringLiteral("Ze18Class"))); },
         kConduit, {}, {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")},
         QStringLiteral("Tallybay sync finished - no errors detected"), endedClean, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Done after arranging, because arranging may itself launch a sync whose lines must not be
        // counted.
        QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
        EXPECT_EQ(Launch(c.conduit, c.killAt, c.unset), c.code);
        const QStringList hotsync = HotSyncLines();
        ASSERT_GE(hotsync.size(), 3);
        const QString all = hotsync.join(QLatin1Char('\n'));
        EXPECT_EQ(hotsync.first(), QStringLiteral("HotSync of Shop 1 starting")) << all.toStdString();
        EXPECT_EQ(hotsync.last(), c.last) << all.toStdString();
        // The conduit's summary comes before the install; an error of the conduit's end or of the
        // install just before the last line.
        const bool installed = c.code != 1;
        // Exit code 1 stands here for a conduit that died, after which no install begins. In a
        // clean sync the log ends with the summary, "Installing 1 file", "HotSync finished", so
        // the reason is third from the end. An error of the install or of the conduit's end is
        // second from the end.
        const QString why = hotsync.value(hotsync.size() - (installed && !c.why.startsWith(QStringLiteral("Error: no errors")) ? 3 : 2));
        EXPECT_TRUE(why.startsWith(c.why)) << all.toStdString();
        if (c.why != held) {
            EXPECT_EQ(why, c.why);
        }
        // A conduit that died must not even have the install announced; in the other cases it is
        // announced once, also when the install then fails.
        EXPECT_EQ(hotsync.filter(QStringLiteral("Installing ")).size(), installed ? 1 : 0) << all.toStdString();
        const qsizetype clean = hotsync.indexOf(QStringLiteral("Tallybay sync finished - no errors detected"));
        // When the clean summary is absent, indexOf gives -1 and the test on clean keeps the loop
        // from running. After a clean summary an error line is allowed only if it says itself that
        // the conduit had none.
        for (qsizetype i = clean + 1; clean >= 0 && i < hotsync.size(); ++i)
            EXPECT_TRUE(!hotsync[i].startsWith(QStringLiteral("Error: ")) || hotsync[i].contains(QStringLiteral("no errors detected in the conduit")))
                << hotsync[i].toStdString();
    }
}

} // namespace
