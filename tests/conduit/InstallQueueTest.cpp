// What the handheld receives: the compression queue, the program files of the "Palm" folder, the
// load archive and the user's install queue, in temporary folders.
#include "SyncFixture.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include <QLockFile>

using namespace tb;
using test::SyncTest;

namespace {

// Follows a program update from the files on the desktop to the handheld user's install queue.
// Paths enter the compression queue, are packed in queue order into one load archive, and that
// archive is then copied into the folder of the user named by strHotSyncUser. The steps share
// global state (the queue, strPDAFile, strHotSyncUser, lngErrorCount), so tests that loop over
// cases put it back before each one. Results are read from the files left on disk and from the log
// lines, because most failures show as a line and a count instead of an exception.
class InstallQueueTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        UseInstallFiles();
    }
    // Returns the path built from strAppPath in the spelling just written, so a test can compare
    // it with a queue entry as plain text.
    QString Palm(const QString &name, const QByteArray &bytes)
    {
        database.Folder().Write(QStringLiteral("Palm/") + name, bytes);
        return strAppPath + QStringLiteral("Palm/") + name;
    }
    QString InstallFolder() { return Root().InstallFolder(QStringLiteral("Shop 1")); }
};

TEST_F(InstallQueueTest, ProgramFilesAreFoundWithoutRegardToCaseAndQueuedOnce)
{
    const QString main = Palm(QStringLiteral("TALLYBAY.PRC"), QByteArray(1234, 'm'));
    const QString viewer = Palm(QStringLiteral("PDB_View.prc"), "v");
    QueueProgramFiles();
    // The queue keeps the spelling found on disk: TALLYBAY.PRC stays in capitals.
    EXPECT_EQ(CompressionQueue(), (QStringList{main, viewer}));
    const QStringList hotsync = HotSyncLines();
    // Filez.PRC was never written here. Its absence gets a line in the log but does not count as
    // an error, as the zero at the end shows.
    EXPECT_TRUE(hotsync.contains(QStringLiteral("Could not compress and update PDA - file not found: ") + strAppPath +
                                 QStringLiteral("Palm/Filez.PRC")));
    EXPECT_TRUE(MainLog().contains(QStringLiteral("Queued to compress ") + main + QStringLiteral(" (1,234 bytes)")));

    QueueProgramFiles();
    EXPECT_EQ(CompressionQueue(), (QStringList{main, viewer}));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Already queued to compress ") + viewer));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(InstallQueueTest, TheProgramFileSettingNamesAFileInThePalmFolderOnly)
{
    // This decoy lies where "../Tallybay.prc" would lead from the Palm folder, so following the
    // setting's path would find a real but wrong file.
    database.Folder().Write(QStringLiteral("Tallybay.prc"), "outside");
    const QString inside = Palm(QStringLiteral("Tallybay.prc"), "inside");
    for (const char *setting : {"../Tallybay.prc", "C:\\Program Files\\Tallybay\\Tallybay.prc"}) {
        // Without this the entry from the first setting would still be there, and the second pass
        // would prove nothing.
        ClearCompressionQueue();
        strPDAFile = QString::fromLatin1(setting);
        QueueProgramFiles();
        EXPECT_EQ(CompressionQueue(), QStringList{inside}) << setting;
    }
}

TEST_F(InstallQueueTest, SevenFilesMakeOneArchiveInQueueOrder)
{
    QStringList names;
    // Six tables here and the program file below make the seven entries; names records the same
    // order for the comparison with the archive.
    for (const char *t : {"Ze18Product", "Ze18Barcode", "Ze18Vendor", "Ze18Technician", "Ze18UseLocation", "Ze18Class"}) {
        const QString name = QString::fromLatin1(t) + QStringLiteral(".pdb");
        database.Folder().Write(QStringLiteral("PalmInstall/") + name, name.toLatin1());
        AddToCompressionQueue(strPalmInstallFolder + name);
        names << name;
    }
    AddToCompressionQueue(Palm(QStringLiteral("Tallybay.prc"), "program"));
    names << QStringLiteral("Tallybay.prc");
    // Queueing a path a second time raises an error and adds nothing: the archive still has seven
    // entries.
    EXPECT_THROW(AddToCompressionQueue(CompressionQueue().first()), vb::Error);

    ASSERT_TRUE(BuildLoadArchive(CompressionQueue(), strLoadArchiveFile, QStringLiteral("TBLoad")));
    const std::vector<hotsync::ArchiveEntry> entries = hotsync::ReadArchive(strLoadArchiveFile);
    ASSERT_EQ(entries.size(), 7u);
    // Entries carry the bare file name, without the folder it was queued from.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].Name, names[int(i)]);
    EXPECT_EQ(entries[6].Bytes, QByteArray("program"));
    const auto info = hotsync::ArchiveInfo(hotsync::ReadPdbFile(strLoadArchiveFile));
    EXPECT_NE(std::find(info.begin(), info.end(), std::pair<QString, QString>{"autodelete", "true"}), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), std::pair<QString, QString>{"name", "TBLoad"}), info.end());

    // A file gone before packing: no archive, the compression error.
    QFile::remove(strLoadArchiveFile);
    // names[2] is Ze18Vendor.pdb, from the middle of the queue, so one missing file spoils the
    // whole archive even though others can be read.
    QFile::remove(strPalmInstallFolder + names[2]);
    PackAndInstall();
    EXPECT_FALSE(QFile::exists(strLoadArchiveFile));
    const QStringList hotsync = HotSyncLines();
    EXPECT_TRUE(hotsync.contains(QStringLiteral("Error: Compression error - Unable to compress file - PDA not updated!")));
    EXPECT_FALSE(MainLog().filter(QStringLiteral("Error compressing files - ")).isEmpty());
}

TEST_F(InstallQueueTest, TheArchiveGoesIntoTheUsersQueueInPlaceOfTheWaitingOne)
{
    database.Folder().Write(QStringLiteral("TBLoad.prc"), "first");
    ASSERT_TRUE(QueueInstallFile(strLoadArchiveFile));
    // "second!" has seven bytes and "first" five, so the "(7 bytes)" line below can only come from
    // the second call.
    database.Folder().Write(QStringLiteral("TBLoad.prc"), "second!");
    ASSERT_TRUE(QueueInstallFile(strLoadArchiveFile));
    EXPECT_EQ(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")), QStringList{QStringLiteral("TBLoad.prc")});
    QFile queued(InstallFolder() + QStringLiteral("/TBLoad.prc"));
    ASSERT_TRUE(queued.open(QIODevice::ReadOnly));
    EXPECT_EQ(queued.readAll(), QByteArray("second!"));
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("Queueing ") + strLoadArchiveFile +
                                        QStringLiteral(" (7 bytes) to Palm User Name Shop 1 as Palm ID 1")));
    EXPECT_EQ(lngErrorCount, 0);
}

TEST_F(InstallQueueTest, AFileTheQueueCannotTakeIsRefusedWithItsReason)
{
    struct Case { QByteArray bytes; bool exists; QString user; QString line; };
    const QString path = strLoadArchiveFile;
    // Each row breaks one condition: the size, the file's existence, a blank user, then a user
    // without an install queue. The bytes of the second row are not used.
    const Case cases[] = {
        {"", true, "Shop 1", "File to queue to PDA has invalid file size 0 - " + path},
        {"x", false, "Shop 1", "File to queue to PDA does not exist - " + path},
        {"x", true, "", "Blank User ID - can't queue file to PDA - " + path},
        {"x", true, "Nobody", "Unable to queue " + path + " to download to PDA Nobody.  "},
    };
    for (const Case &c : cases) {
        // The file of the row before must go, or the "does not exist" row would find it.
        QFile::remove(path);
        if (c.exists) database.Folder().Write(QStringLiteral("TBLoad.prc"), c.bytes);
        strHotSyncUser = c.user;
        lngErrorCount = 0;
        EXPECT_FALSE(QueueInstallFile(path)) << c.line.toStdString();
        EXPECT_EQ(lngErrorCount, 1) << c.line.toStdString();
        // filter matches part of a line, which the last row needs: its text ends where the reason
        // begins.
        EXPECT_FALSE(MainLog().filter(c.line).isEmpty()) << c.line.toStdString();
        EXPECT_TRUE(hotsync::InstallQueue(Root()).Files(QStringLiteral("Shop 1")).isEmpty());
    }
}

// The conduit queues through the same lock as the launcher's tidying and install: while they hold
// it, the archive waits, then is refused with the reason, and the archive queued before stays.
TEST_F(InstallQueueTest, AQueueHeldByTheSyncRefusesTheArchiveWithTheReason)
{
    database.Folder().Write(QStringLiteral("TBLoad.prc"), "first");
    ASSERT_TRUE(QueueInstallFile(strLoadArchiveFile));
    database.Folder().Write(QStringLiteral("TBLoad.prc"), "second");
    // The wait is a static setting that outlives the test, so it is put back to 0 right after the
    // call.
    hotsync::InstallQueue::SetQueueLockWait(200);
    // Declared at test scope so that the lock is still held while QueueInstallFile tries for it.
    hotsync::RootLock held;
    ASSERT_EQ(held.Take(Root().QueueLockFile(), 0), hotsync::RootLock::Result::Held);
    EXPECT_FALSE(QueueInstallFile(strLoadArchiveFile));
    hotsync::InstallQueue::SetQueueLockWait(0);
    EXPECT_FALSE(MainLog()
                     .filter(QStringLiteral("Unable to queue ") + strLoadArchiveFile + QStringLiteral(" to download to PDA Shop 1.  ") +
                             QStringLiteral("The install queue in ") + Root().Folder() + QStringLiteral(" is busy"))
                     .isEmpty());
    EXPECT_EQ(lngErrorCount, 1);
    QFile queued(InstallFolder() + QStringLiteral("/TBLoad.prc"));
    ASSERT_TRUE(queued.open(QIODevice::ReadOnly));
    EXPECT_EQ(queued.readAll(), QByteArray("first"));
}

TEST_F(InstallQueueTest, PackingReportsAnEmptyQueueAndAFailedInstall)
{
    PackAndInstall();
    EXPECT_TRUE(HotSyncLines().contains(QStringLiteral("No files need to be compressed")));
    EXPECT_FALSE(QFile::exists(strLoadArchiveFile));

    AddToCompressionQueue(Palm(QStringLiteral("Tallybay.prc"), "program"));
    // A blank user stops only the install. The packing before it succeeds, so the archive stays on
    // disk.
    strHotSyncUser.clear();
    PackAndInstall();
    EXPECT_TRUE(QFile::exists(strLoadArchiveFile));
    const QStringList log = MainLog();
    const qsizetype blank = log.indexOf(QStringLiteral("Blank User ID - can't queue file to PDA - ") + strLoadArchiveFile);
    // indexOf gives -1 for a missing line, and the comparison below would then pass for whatever
    // position the other line has. The specific reason must come before the general install error.
    ASSERT_GE(blank, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("Install error - Unable to install compressed file - PDA not updated!")), blank);
}

TEST(FileSize, GroupsOfThree)
{
    // 999 and 1000 lie on either side of the first comma; 2147483647 is the largest signed 32-bit
    // number.
    const std::pair<qint64, const char *> cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
                                                     {2147483647, "2,147,483,647"}};
    for (const auto &[bytes, text] : cases) EXPECT_EQ(FormatFileSize(bytes), QString::fromLatin1(text)) << bytes;
}

} // namespace
