// End to end in temporary folders: a class list built on the PC, archived and queued, reaches the
// handheld through a run of the built launcher with a stand-in conduit, and reads back there.
#include "BuiltPrograms.h"
#include "conduit/HandheldRecordFormat.h"
#include "conduit/modCDKConversions.h"
#include "conduit/modHandheldSettings.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/HotSyncDB.h"
#include "support/TempProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tb;

namespace {

using test::kLauncher;
using test::kStandIn;

class HotSyncRunTest : public ::testing::Test {
protected:
    struct Result {
        int code = -1;
        QString err;
    };
    Result Run(const QString &program, const QStringList &args, const QString &runFile = QString())
    {
        QProcess p;
        Start(p, program, args, runFile);
        return Finish(p);
    }
    void Start(QProcess &p, const QString &program, const QStringList &args, const QString &runFile = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TB_STANDIN_REPORT"), Report());
        env.insert(QStringLiteral("TB_STANDIN_EXIT"), QString::number(standInExit));
        if (runFile.isEmpty()) env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
        else env.insert(QStringLiteral("TB_HOTSYNC_RUN"), runFile);
        p.setProcessEnvironment(env);
        p.start(program, args);
    }
    Result Finish(QProcess &p)
    {
        EXPECT_TRUE(p.waitForFinished(60000)) << p.program().toStdString();
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString Report() const { return work.File(QStringLiteral("report.txt")); }
    QByteArray ReadReport() const { return work.Read(QStringLiteral("report.txt")); }
    QStringList Sync(const QString &user) const
    {
        return {user, QStringLiteral("--root"), root.Folder(), QStringLiteral("--conduit"), kStandIn};
    }

    int standInExit = 0;
    test::TempProgramFolder work;
    test::TempProgramFolder rootFolder;
    hotsync::HotSyncRoot root{rootFolder.Path()};
};

TEST_F(HotSyncRunTest, QueuedClassListIsOnTheHandheldAfterASync)
{
    // The class list, as the download builds it, packed into the load archive.
    hotsync::DesktopDbLibrary &lib = DesktopDb();
    const int32_t h = lib.Create(work.File(QStringLiteral("Ze18Class")), hotsync::kDataType, uint32_t(CreatorIDToLong(QStringLiteral("Ze18"))));
    ASSERT_NE(h, 0);
    lib.Define(h, QStringLiteral("Ze18Class"), QStringLiteral("ClassID Long, ClassName String"));
    lib.EndDefine(h);
    for (const auto &[id, name] : {std::pair{2, "Paint"}, std::pair{10, "Body"}}) {
        lib.NewRecord(h);
        lib.Fill(h, {vb::Variant(int32_t(id)), vb::Variant(QString::fromLatin1(name))});
        lib.Add(h);
    }
    lib.Close(h);
    hotsync::ArchiveBuilder archive;
    archive.Create(work.File(QStringLiteral("TBLoad.prc")), QStringLiteral("Dragonball"), QStringLiteral("TBLoad"),
                   QStringLiteral("1.0.0.0"), QStringLiteral("ASFX"));
    archive.Option(QStringLiteral("autodelete"), QStringLiteral("true"));
    archive.Add(work.File(QStringLiteral("Ze18Class.pdb")), QString());
    archive.Build();
    const int32_t userID = hotsync::UserRegistry(root.RegistryFile()).Register(QStringLiteral("Shop 1"));
    hotsync::InstallQueue(root).Add(userID, work.File(QStringLiteral("TBLoad.prc")));

    // A conduit that ends with a code not its own has died: its code is the sync's, and nothing is
    // installed.
    standInExit = 7;
    Result r = Run(kLauncher, Sync(QStringLiteral("Shop 1")));
    EXPECT_EQ(r.code, 7) << r.err.toStdString();
    EXPECT_EQ(hotsync::InstallQueue(root).Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("TBLoad.prc")});
    QFile log(root.LogFile(QStringLiteral("Shop 1")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "HotSync of Shop 1 starting\n"
                             "Error: the conduit ended abnormally (exit 7) - the handheld's lists were left as they were\n"
                             "HotSync finished - the conduit ended abnormally (exit 7), nothing was installed\n");

    standInExit = 0;
    r = Run(kLauncher, Sync(QStringLiteral("Shop 1")));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadReport(), "user=Shop 1\nargs=0\n");             // told the user, given no arguments
    EXPECT_FALSE(QFile::exists(root.RunFile()));
    EXPECT_TRUE(hotsync::InstallQueue(root).Files(QStringLiteral("Shop 1")).isEmpty());

    hotsync::HotSyncDB device(hotsync::HotSyncRun{QStringLiteral("Shop 1"), userID, root.Folder(), 1, QStringLiteral("t")}, QStringLiteral("Ze18"));
    auto adapter = device.Open(QStringLiteral("Ze18Class"));
    ASSERT_EQ(adapter->RecordCount(), 2);
    adapter->Position(0);
    hotsync::AdapterRecord rec;
    QStringList classes;
    while (adapter->ReadNext(rec)) {
        int32_t at = 0;
        const int32_t id = BytesToLong(rec.Data, at);
        classes << QString::number(id) + QLatin1Char('=') + BytesToString(rec.Data, at);
    }
    EXPECT_EQ(classes, (QStringList{QStringLiteral("2=Paint"), QStringLiteral("10=Body")}));
    EXPECT_TRUE(adapter->AtEnd());
}

// The set-up wizard's three steps as the launcher runs them: the user and its folders, the
// conduit registered (later syncs run it without being told), the handheld program queued; the
// next sync runs the registered conduit and puts the queued file on the handheld.
TEST_F(HotSyncRunTest, TheWizardsStepsLeaveAUserThatSyncs)
{
    const QStringList atRoot{QStringLiteral("--root"), root.Folder()};
    Result r = Run(kLauncher, QStringList{QStringLiteral("--setup"), QStringLiteral("Body Shop 2")} + atRoot);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(root.DeviceFolder(QStringLiteral("Body Shop 2"))).isDir());
    EXPECT_TRUE(QFileInfo(root.InstallFolder(QStringLiteral("Body Shop 2"))).isDir());
    EXPECT_EQ(hotsync::UserRegistry(root.RegistryFile()).UserID(QStringLiteral("Body Shop 2")), 1);

    r = Run(kLauncher, QStringList{QStringLiteral("--register-conduit"), kStandIn} + atRoot);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(root.RegisteredConduit(), kStandIn);

    work.Write(QStringLiteral("Palm/Tallybay.prc"), "the handheld program");
    r = Run(kLauncher, QStringList{QStringLiteral("--queue"), QStringLiteral("Body Shop 2"), work.File(QStringLiteral("Palm/Tallybay.prc"))} + atRoot);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(hotsync::InstallQueue(root).Files(QStringLiteral("Body Shop 2")), QStringList{QStringLiteral("Tallybay.prc")});

    r = Run(kLauncher, QStringList{QStringLiteral("Body Shop 2")} + atRoot);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();                  // the registered conduit ran
    EXPECT_EQ(ReadReport(), "user=Body Shop 2\nargs=0\n");
    QFile installed(root.DeviceFolder(QStringLiteral("Body Shop 2")) + QStringLiteral("/Tallybay.prc"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArray("the handheld program"));

    // Wrong forms and steps that cannot be done end with 2 and 3.
    const struct { QStringList args; int code; } refusals[] = {
        {QStringList{QStringLiteral("--setup")} + atRoot, 2},
        {QStringList{QStringLiteral("--setup"), QStringLiteral("a/b")} + atRoot, 2},
        {QStringList{QStringLiteral("--queue"), QStringLiteral("Body Shop 2")} + atRoot, 2},
        {QStringList{QStringLiteral("--register-conduit"), work.File(QStringLiteral("none"))} + atRoot, 3},
        {QStringList{QStringLiteral("--queue"), QStringLiteral("Nobody"), work.File(QStringLiteral("Palm/Tallybay.prc"))} + atRoot, 3},
        {QStringList{QStringLiteral("--queue"), QStringLiteral("Body Shop 2"), work.File(QStringLiteral("missing.prc"))} + atRoot, 3},
    };
    for (const auto &c : refusals) {
        r = Run(kLauncher, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
    }
}

TEST_F(HotSyncRunTest, UnsafeUserNamesAreRefused)
{
    for (const QString &user : {QStringLiteral("../x"), QStringLiteral(".."), QString(41, QLatin1Char('u'))}) {
        const Result r = Run(kLauncher, Sync(user));
        EXPECT_EQ(r.code, 2) << user.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("is not allowed"))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(root.RegistryFile()));
    EXPECT_FALSE(QFile::exists(rootFolder.File(QStringLiteral("x"))));
    EXPECT_EQ(Run(kLauncher, {QStringLiteral("a"), QStringLiteral("--root")}).code, 2);
    EXPECT_FALSE(QFile::exists(Report()));
}

// A user name is one text everywhere: set up and synced, it names one folder and one line of
// users.ini, or it is refused with its rule named and nothing registered or made.
TEST_F(HotSyncRunTest, EachUserNameIsSetUpAndSyncedInOneFolderOrRefused)
{
    const struct {
        QString name;
        bool allowed;
    } cases[] = {
        {QStringLiteral(" lead"), false},
        {QStringLiteral("trail "), false},
        {QStringLiteral("users.ini"), false},
        {QString(40, QLatin1Char('n')), true},
        {QString(41, QLatin1Char('n')), false},
        {QStringLiteral("Мастерская кузовного ремонта"), true},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(root.Folder()).removeRecursively();
        QFile::remove(Report());
        const QStringList atRoot{QStringLiteral("--root"), root.Folder()};
        const Result setup = Run(kLauncher, QStringList{QStringLiteral("--setup"), c.name} + atRoot);
        const Result sync = Run(kLauncher, Sync(c.name));
        const QStringList folders = QDir(root.Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        QFile registry(root.RegistryFile());
        const QByteArray users = registry.open(QIODevice::ReadOnly) ? registry.readAll() : QByteArray();
        if (c.allowed) {
            EXPECT_EQ(setup.code, 0) << setup.err.toStdString();
            EXPECT_EQ(sync.code, 0) << sync.err.toStdString();
            EXPECT_EQ(ReadReport(), "user=" + c.name.toUtf8() + "\nargs=0\n");
            EXPECT_EQ(folders, QStringList{c.name});
            EXPECT_EQ(users.count('='), 1) << users.toStdString();
            EXPECT_EQ(hotsync::UserRegistry(root.RegistryFile()).UserID(c.name), 1);
            EXPECT_TRUE(QFileInfo(root.DeviceFolder(c.name)).isDir());
        } else {
            EXPECT_EQ(setup.code, 2);
            EXPECT_EQ(sync.code, 2);
            EXPECT_TRUE(setup.err.contains(QStringLiteral("no blank at the start or the end"))) << setup.err.toStdString();
            EXPECT_TRUE(folders.isEmpty()) << folders.join(QLatin1Char(',')).toStdString();
            EXPECT_FALSE(QFile::exists(root.RegistryFile()));
            EXPECT_FALSE(QFile::exists(Report()));
        }
    }
}

// A name that was never set up is no new handheld: the sync is refused and points to the set-up.
TEST_F(HotSyncRunTest, AUserNeverSetUpIsRefused)
{
    const int32_t id = hotsync::UserRegistry(root.RegistryFile()).Register(QStringLiteral("Shop 1"));
    const Result r = Run(kLauncher, Sync(QStringLiteral("nobody")));
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--setup nobody"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Report()));
    EXPECT_FALSE(QFileInfo::exists(root.UserFolder(QStringLiteral("nobody"))));
    EXPECT_THROW(hotsync::UserRegistry(root.RegistryFile()).UserID(QStringLiteral("nobody")), vb::Error);
    EXPECT_EQ(hotsync::UserRegistry(root.RegistryFile()).UserID(QStringLiteral("Shop 1")), id);
}

TEST_F(HotSyncRunTest, OneSyncPerRoot)
{
    hotsync::RootLock held;
    ASSERT_EQ(held.Take(root.LockFile(), 0), hotsync::RootLock::Result::Held);
    const Result r = Run(kLauncher, Sync(QStringLiteral("Shop 1")));
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("another HotSync is running"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Report()));
}

// The wizard's queueing and a sync run side by side, round after round: the sync's tidying of the
// queue and its install onto the handheld wait for the queueing or make it wait, so neither fails
// and every queued file ends on the handheld (or, queued after the install, still in the queue).
TEST_F(HotSyncRunTest, QueueingBesideASyncLosesNoFileAndFailsNeither)
{
    const QStringList atRoot{QStringLiteral("--root"), root.Folder()};
    ASSERT_EQ(Run(kLauncher, QStringList{QStringLiteral("--setup"), QStringLiteral("Shop 1")} + atRoot).code, 0);
    QStringList queued;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        QStringList queueArgs{QStringLiteral("--queue"), QStringLiteral("Shop 1")};
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("r%1-%2.prc").arg(round).arg(i);
            work.Write(name, name.toUtf8().repeated(2000));
            queueArgs << work.File(name);
            queued << name;
        }
        QProcess queue, sync;
        // Either one first, so the queueing meets the tidying before the conduit and the install after it.
        if (round % 2 == 0) {
            Start(sync, kLauncher, Sync(QStringLiteral("Shop 1")));
            Start(queue, kLauncher, queueArgs + atRoot);
        } else {
            Start(queue, kLauncher, queueArgs + atRoot);
            Start(sync, kLauncher, Sync(QStringLiteral("Shop 1")));
        }
        const Result q = Finish(queue);
        const Result y = Finish(sync);
        EXPECT_EQ(q.code, 0) << q.err.toStdString();
        EXPECT_EQ(y.code, 0) << y.err.toStdString();
    }
    const QStringList waiting = hotsync::InstallQueue(root).Files(QStringLiteral("Shop 1"));
    for (const QString &name : queued) {
        QFile onDevice(root.DeviceFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + name);
        QFile inQueue(root.InstallFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + name);
        QFile &found = onDevice.exists() ? onDevice : inQueue;
        ASSERT_TRUE(found.open(QIODevice::ReadOnly)) << name.toStdString() << " is lost";
        EXPECT_EQ(found.readAll(), name.toUtf8().repeated(2000)) << name.toStdString();
        EXPECT_NE(onDevice.exists(), waiting.contains(name)) << name.toStdString();
    }
}

TEST_F(HotSyncRunTest, NoRunFileNoUser)
{
    Run(kStandIn, {});
    EXPECT_EQ(ReadReport(), "user=\nargs=0\n");
    // A run file left behind, or one written for another process, names nobody.
    hotsync::HotSyncRun stale{QStringLiteral("Shop 1"), 1, root.Folder(), QCoreApplication::applicationPid() + 1, hotsync::HotSyncRun::NewToken()};
    ASSERT_TRUE(stale.WriteFile(root.RunFile()));
    Run(kStandIn, {}, root.RunFile());
    EXPECT_EQ(ReadReport(), "user=\nargs=0\n");
    // Written for this test program, whose child the stand-in is: then it names the user.
    stale.ProcessID = QCoreApplication::applicationPid();
    ASSERT_TRUE(stale.WriteFile(root.RunFile()));
    Run(kStandIn, {}, root.RunFile());
    EXPECT_EQ(ReadReport(), "user=Shop 1\nargs=0\n");
}

} // namespace
