// The sync root: user names that may become folder names, the run file that names the syncing
// user, the user registry and the install queue with its last step onto the handheld.
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/hotsync/PdbFile.h"
#include "support/TempProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tb::hotsync;

namespace {

struct NameCase {
    QString name;
    bool valid;
};

class UserName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UserName, OnlyPlainNamesAreAccepted) { EXPECT_EQ(IsValidUserName(GetParam().name), GetParam().valid); }

// The length limit shows at its edge, 40 characters accepted and 41 refused. Path separators of
// either kind, the two dot names, control characters and the empty name are refused, while spaces,
// "=" and characters beyond ASCII pass.
INSTANTIATE_TEST_SUITE_P(Names, UserName,
                         ::testing::Values(NameCase{QStringLiteral("Shop 1"), true}, NameCase{QString(40, QLatin1Char('a')), true},
                                           NameCase{QStringLiteral("Ünïcode ✓"), true}, NameCase{QStringLiteral("a=b"), true},
                                           NameCase{QString(), false}, NameCase{QString(41, QLatin1Char('a')), false},
                                           NameCase{QStringLiteral("../x"), false}, NameCase{QStringLiteral("a\\b"), false},
                                           NameCase{QStringLiteral("."), false}, NameCase{QStringLiteral(".."), false},
                                           NameCase{QStringLiteral("tab\there"), false},
                                           NameCase{QStringLiteral("line\nbreak"), false}));

// The temporary folder is itself the sync root here, so files written through folder and paths
// asked of root lie in the same tree. It is declared first because root is built from its path.
class Root : public ::testing::Test {
protected:
    tb::test::TempProgramFolder folder;
    HotSyncRoot root{folder.Path()};
};

TEST_F(Root, RunFileNamesTheUserOnlyForTheLaunchersChild)
{
    // The name holds spaces, "=" and "%", which a file of keys and values could misread; it must
    // come back unchanged. 4242 stands in the file as the launcher's process.
    HotSyncRun run{QStringLiteral("Shop = 1 %"), 4, folder.Path(), 4242, HotSyncRun::NewToken()};
    ASSERT_TRUE(run.WriteFile(root.RunFile()));
    // The file carries the run's token, so neither the group nor others may read it; the masked
    // permissions must come out empty.
    EXPECT_EQ(QFile::permissions(root.RunFile()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    const HotSyncRun back = HotSyncRun::FromFile(root.RunFile(), 4242);
    EXPECT_EQ(back.User, run.User);
    EXPECT_EQ(back.UserID, 4);
    EXPECT_EQ(back.Root, folder.Path());
    EXPECT_EQ(back.Token, run.Token);
    EXPECT_EQ(run.Token.size(), 32);

    EXPECT_FALSE(HotSyncRun::FromFile(root.RunFile(), 4243).IsValid());          // another parent
    EXPECT_FALSE(HotSyncRun::FromFile(folder.File(QStringLiteral("none")), 4242).IsValid());
    // WriteFile does not check the name, so a bad one reaches the file and it is the reading side
    // that must turn it down. The parent number is right here, which leaves the name as the only
    // reason.
    HotSyncRun bad = run;
    bad.User = QStringLiteral("../x");
    ASSERT_TRUE(bad.WriteFile(root.RunFile()));
    EXPECT_FALSE(HotSyncRun::FromFile(root.RunFile(), 4242).IsValid());
    // This test program was not started by a launcher.
    qunsetenv("TB_HOTSYNC_RUN");
    // Current depends on the environment variable cleared above; without clearing it, the result
    // would depend on where the tests are started.
    EXPECT_FALSE(HotSyncRun::Current().IsValid());
}

TEST_F(Root, RegistryKeepsEachUsersID)
{
    UserRegistry reg(root.RegistryFile());
    // IDs count up from 1, and registering a known name again gives back its first ID instead of a
    // new one.
    EXPECT_EQ(reg.Register(QStringLiteral("Shop 1")), 1);
    EXPECT_EQ(reg.Register(QStringLiteral("a=b")), 2);
    EXPECT_EQ(reg.Register(QStringLiteral("Shop 1")), 1);
    // A second registry object on the same file finds the ID, so it was saved by Register, and the
    // "=" in the name did not split the entry.
    EXPECT_EQ(UserRegistry(root.RegistryFile()).UserID(QStringLiteral("a=b")), 2);
    EXPECT_EQ(reg.UserName(2), QStringLiteral("a=b"));
    // The two lookups fail differently: an unknown ID gives an empty name, an unknown name raises.
    EXPECT_TRUE(reg.UserName(3).isEmpty());
    EXPECT_THROW(reg.UserID(QStringLiteral("shop 1")), tb::vb::Error);     // names are exact
    EXPECT_THROW(reg.Register(QStringLiteral("..")), tb::vb::Error);
}

// A small valid database with a single record of ID 1. The seed is 2, past the ID already used,
// and the record's bytes let a test tell an old copy from a new one.
PdbFile DataFile(const char *name, const QByteArray &record)
{
    PdbFile f;
    f.Name = name;
    f.Type = FourCC("DATA");
    f.Creator = FourCC("Ze18");
    f.Records = {{0, 1, record}};
    f.UniqueIDSeed = 2;
    return f;
}

TEST_F(Root, QueuedFilesGoOntoTheDevice)
{
    // Registering comes first because the queue is addressed by user ID when files are added or
    // removed, while listing and installing go by user name.
    const int32_t id = UserRegistry(root.RegistryFile()).Register(QStringLiteral("Shop 1"));
    InstallQueue queue(root);
    const QString device = root.DeviceFolder(QStringLiteral("Shop 1"));
    ASSERT_TRUE(root.MakeUserFolders(QStringLiteral("Shop 1")));
    // An older copy already on the device, to show that installing replaces it: "old" must read
    // "new" at the end.
    WritePdbFile(device + QStringLiteral("/Ze18Vendor.pdb"), DataFile("Ze18Vendor", "old"));

    // A plain ".pdb", an archive of two files, and a damaged ".pdb" that must not reach the device.
    WritePdbFile(folder.File(QStringLiteral("Ze18Vendor.pdb")), DataFile("Ze18Vendor", "new"));
    WritePdbFile(folder.File(QStringLiteral("Ze18Class.pdb")), DataFile("Ze18Class", "class"));
    folder.Write(QStringLiteral("Filez.PRC"), "program");
    ArchiveBuilder archive;
    archive.Create(folder.File(QStringLiteral("TBLoad.prc")), QStringLiteral("Dragonball"), QStringLiteral("TBLoad"),
                   QStringLiteral("1.0.0.0"), QStringLiteral("ASFX"));
    archive.Option(QStringLiteral("autodelete"), QStringLiteral("true"));
    archive.Add(folder.File(QStringLiteral("Ze18Class.pdb")));
    archive.Add(folder.File(QStringLiteral("Filez.PRC")));
    archive.Build();
    folder.Write(QStringLiteral("Broken.pdb"), "not a database");

    queue.Add(id, folder.File(QStringLiteral("Ze18Vendor.pdb")));
    queue.Add(id, folder.File(QStringLiteral("TBLoad.prc")));
    queue.Add(id, folder.File(QStringLiteral("Broken.pdb")));
    // Queued and taken out again, so the Filez.PRC found on the device at the end can only have
    // come out of the archive.
    queue.Add(id, folder.File(QStringLiteral("Filez.PRC")));
    queue.Remove(id, QStringLiteral("Filez.PRC"));
    // Removing a name that is not queued does nothing, but a name that is a path raises, and so
    // does adding for ID 99, which was never registered.
    queue.Remove(id, QStringLiteral("NotQueued.pdb"));
    EXPECT_THROW(queue.Remove(id, QStringLiteral("../users.ini")), tb::vb::Error);
    EXPECT_THROW(queue.Add(99, folder.File(QStringLiteral("Filez.PRC"))), tb::vb::Error);
    EXPECT_EQ(queue.Files(QStringLiteral("Shop 1")),
              (QStringList{QStringLiteral("Broken.pdb"), QStringLiteral("TBLoad.prc"), QStringLiteral("Ze18Vendor.pdb")}));

    // Problems come back as a list and do not stop the run: Broken.pdb is reported, and the files
    // sorted after it are still installed.
    const QStringList problems = queue.InstallOntoDevice(QStringLiteral("Shop 1"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QLatin1String("Broken.pdb not installed: Invalid file format"))) << problems[0].toStdString();
    // What was installed leaves the queue; what failed stays in it.
    EXPECT_EQ(queue.Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("Broken.pdb")});
    EXPECT_EQ(ReadPdbFile(device + QStringLiteral("/Ze18Vendor.pdb")).Records[0].Data, "new");
    EXPECT_EQ(ReadPdbFile(device + QStringLiteral("/Ze18Class.pdb")).Records[0].Data, "class");
    // The archive is unpacked, so its two files are here and TBLoad.prc is not. Broken.pdb never
    // arrived.
    EXPECT_EQ(QDir(device).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Filez.PRC"), QStringLiteral("Ze18Class.pdb"), QStringLiteral("Ze18Vendor.pdb")}));
}

// While something else holds the queue (a sync tidying or installing it), each step that writes
// it waits a bounded time and then fails saying the queue is busy, having changed nothing.
TEST_F(Root, AQueueHeldElsewhereIsWaitedForThenRefused)
{
    // The steps run against a queue that already holds one file, so both a wrongly added and a
    // wrongly removed file would show in the list checked after each step.
    const int32_t id = UserRegistry(root.RegistryFile()).Register(QStringLiteral("Shop 1"));
    InstallQueue queue(root);
    folder.Write(QStringLiteral("Filez.PRC"), "program");
    queue.Add(id, folder.File(QStringLiteral("Filez.PRC")));
    // Shortens the wait to 300 milliseconds so that four refusals stay quick. The message checked
    // below gives this as 1 second.
    InstallQueue::SetQueueLockWait(300);
    RootLock held;
    // The test holds the lock in its own process, through another RootLock than the queue's, and
    // the steps must still be kept out.
    ASSERT_EQ(held.Take(root.QueueLockFile(), 0), RootLock::Result::Held);
    folder.Write(QStringLiteral("Tallybay.prc"), "handheld program");
    const struct {
        const char *step;
        std::function<void()> run;
    } steps[] = {
        {"add", [&] { queue.Add(id, folder.File(QStringLiteral("Tallybay.prc"))); }},
        {"remove", [&] { queue.Remove(id, QStringLiteral("Filez.PRC")); }},
        {"tidy", [&] { queue.FinishInterruptedWrites(QStringLiteral("Shop 1")); }},
        {"install", [&] {
             // Installing reports in a list where the other steps raise; turning the list into an
             // error lets one loop check all four alike.
             const QStringList problems = queue.InstallOntoDevice(QStringLiteral("Shop 1"));
             if (!problems.isEmpty()) throw tb::vb::Error(tb::vb::errPathFileAccess, problems.join(QLatin1Char('\n')));
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        try {
            step.run();
            ADD_FAILURE() << "ran while the queue was held";
        } catch (const tb::vb::Error &e) {
            // Both ends of the message matter: it names the queue as busy, and it says how long
            // was waited and that trying again may help.
            EXPECT_TRUE(e.Description.contains(QStringLiteral(" is busy: a HotSync is installing or tidying it"))) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.endsWith(QStringLiteral("Gave up after waiting 1 second - try again"))) << e.Description.toStdString();
        }
        EXPECT_EQ(queue.Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("Filez.PRC")});
    }
    // The refused install must not have put a part of the queue onto the device either.
    EXPECT_TRUE(QDir(root.DeviceFolder(QStringLiteral("Shop 1"))).isEmpty());

    // With the lock released the same add and install succeed, so the refusals came from the lock
    // and left nothing behind that blocks later steps.
    held.Release();
    queue.Add(id, folder.File(QStringLiteral("Tallybay.prc")));
    EXPECT_TRUE(queue.InstallOntoDevice(QStringLiteral("Shop 1")).isEmpty());
    EXPECT_EQ(QDir(root.DeviceFolder(QStringLiteral("Shop 1"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Filez.PRC"), QStringLiteral("Tallybay.prc")}));
    // The wait is shared by all queues in the process and would outlast this test; 0 puts back the
    // default of 30000 milliseconds.
    InstallQueue::SetQueueLockWait(0);
    EXPECT_EQ(InstallQueue::QueueLockWaitMs(), 30000);
}

// A queueing or a sync killed while it held the queue leaves its lock file behind, and so does an
// older version (its own kind of lock file, read-only for another account); the next step takes
// it over at once instead of waiting it out and failing.
TEST_F(Root, ALockLeftByAKilledHolderIsTakenOver)
{
    const int32_t id = UserRegistry(root.RegistryFile()).Register(QStringLiteral("Shop 1"));
    const struct {
        const char *holder;
        bool older;
    } holders[] = {{"a killed holder", false}, {"an older version's lock file", true}};
    for (const auto &h : holders) {
        SCOPED_TRACE(h.holder);
        // Each round starts without a lock file, so what the second holder leaves is its own and
        // not the first one's.
        QFile::remove(root.QueueLockFile());
        // The holder has to be a process that has really ended, so a child takes the lock. It
        // leaves through _exit, which also keeps it from running on into the rest of the tests.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each ends holding the lock, as a kill would.
            if (h.older) {
                // The destructor of QLockFile would unlock and delete the file; _exit runs no
                // destructors, so the file stays as after a kill. The exit code is 0 only if the
                // lock was taken.
                QLockFile held(root.QueueLockFile());
                held.setStaleLockTime(0);
                ::_exit(held.tryLock(0) ? 0 : 1);
            }
            RootLock held;
            ::_exit(held.Take(root.QueueLockFile(), 0) == RootLock::Result::Held ? 0 : 1);
        }
        int status = 0;
        // Waiting for the child makes sure the holder is dead, and its exit code reaped, before
        // the queue tries the lock.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Without a file left behind the add below would succeed trivially and prove nothing about
        // taking over.
        ASSERT_TRUE(QFile::exists(root.QueueLockFile()));

        // Kept short so that a lock which is not taken over makes Add raise soon, instead of
        // passing after a long wait.
        InstallQueue::SetQueueLockWait(300);
        folder.Write(QStringLiteral("Filez.PRC"), "program");
        EXPECT_NO_THROW(InstallQueue(root).Add(id, folder.File(QStringLiteral("Filez.PRC"))));
        InstallQueue::SetQueueLockWait(0);
        EXPECT_EQ(InstallQueue(root).Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("Filez.PRC")});
    }
}

TEST_F(Root, ArchiveKeepsItsInfoAndRefusesUnsafeNames)
{
    folder.Write(QStringLiteral("a.pdb"), "A");
    ArchiveBuilder builder;
    builder.Create(folder.File(QStringLiteral("TBLoad.prc")), QStringLiteral("Dragonball"), QStringLiteral("TBLoad"),
                   QStringLiteral("1.0.0.0"), QStringLiteral("ASFX"));
    builder.Option(QStringLiteral("autodelete"), QStringLiteral("true"));
    // The name to store is left empty, and the entry then carries the file's own name without its
    // folder, as the record below shows.
    builder.Add(folder.File(QStringLiteral("a.pdb")), QString());
    builder.Build();
    const PdbFile pdb = ReadPdbFile(folder.File(QStringLiteral("TBLoad.prc")), kArchiveType);
    EXPECT_EQ(pdb.Name, "TBLoad");
    // The fixed keys come first in this order, not in the order Create takes them, and the options
    // follow.
    EXPECT_EQ(pdb.AppInfo, "name=TBLoad\nprocessor=Dragonball\nversion=1.0.0.0\nkind=ASFX\nautodelete=true\n");
    ASSERT_EQ(pdb.Records.size(), 1u);
    // An entry is its name, a zero byte and the file's bytes: 5 + 1 + 1 = 7. The length is given
    // because QByteArray would otherwise stop at the zero.
    EXPECT_EQ(pdb.Records[0].Data, QByteArray("a.pdb\0A", 7));
    EXPECT_EQ(ReadArchive(folder.File(QStringLiteral("TBLoad.prc")))[0].Name, QStringLiteral("a.pdb"));

    // Add accepts a file that does not exist; it is Build, which reads the files, that raises.
    builder.Add(folder.File(QStringLiteral("missing.pdb")));
    EXPECT_THROW(builder.Build(), tb::vb::Error);

    // An archive made elsewhere whose entry would climb out of the device folder.
    PdbFile evil = pdb;
    // Again name, zero and content, 12 + 1 + 1 = 14 bytes, so only the climbing name can be the
    // reason for refusal.
    evil.Records[0].Data = QByteArray("../users.ini\0x", 14);
    EXPECT_THROW(ArchiveEntries(evil, QStringLiteral("evil.prc")), FormatError);
    // Without a zero byte the name has no end, so the record is refused instead of being taken as
    // a name without content.
    evil.Records[0].Data = QByteArray("no zero byte");
    EXPECT_THROW(ArchiveEntries(evil, QStringLiteral("evil.prc")), FormatError);
}

} // namespace
