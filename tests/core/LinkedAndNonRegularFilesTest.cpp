// Files the program replaces where they live: a database or settings file reached through a
// symbolic link stays a link and the file it leads to is what changes (another workstation opens
// that file directly); a path that leads to a FIFO is refused at once by name; a file that cannot
// be written is named as such, never as "in use"; a database replaced under an open connection
// says so.
#include "support/LifecycleFixture.h"

#include "core/ModDBFileLock.h"
#include "core/ModDBRestore.h"
#include "core/ModDBVersion.h"
#include "core/zModINI.h"
#include "core/zModSafeFile.h"
#include "platform/dao/DaoError.h"
#include "support/FullDisk.h"
#include "support/OtherProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;

namespace {

class LinkedFilesTest : public test::LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        QDir().mkpath(folder.File(QStringLiteral("shop")));
        real = folder.File(QStringLiteral("shop/TalBay.mdb"));
    }
    // The shop's real database in a folder of its own, reached from the program folder by a link.
    void MakeLinkedShop()
    {
        CloseDB();
        QFile::remove(strDBFile);
        QFile::remove(real);
        ASSERT_TRUE(QFile::copy(EmptyTemplatePath(), real));
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
        test::RawSql(real, QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('P1', 'Primer Gray');"));
        ASSERT_TRUE(QFile::link(real, strDBFile));
    }
    void ExpectStillALink() const
    {
        const QFileInfo link(strDBFile);
        EXPECT_TRUE(link.isSymLink()) << "the link became a file of its own";
        EXPECT_EQ(link.symLinkTarget(), real);
        EXPECT_EQ(IntegrityProblems(real), QString());
    }
    int Products(const QString &path) const { return Value(path, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(); }
    QString real;
};

TEST_F(LinkedFilesTest, EveryReplaceOfALinkedDatabaseReplacesTheFileTheLinkLeadsTo)
{
    struct Case {
        const char *name;
        std::function<void()> run;
        std::function<void()> check;     // what the real file holds afterwards
    };
    QString backup, why;
    const Case cases[] = {
        {"repair and compact", [&] { EXPECT_TRUE(RepairCompactDB(strDBFile, backup)); },
         [&] { EXPECT_EQ(Products(real), 1); }},
        {"restore",
         [&] {
             const QString copy = folder.File(QStringLiteral("restored.mdb_backup"));
             QFile::remove(copy);
             ASSERT_TRUE(QFile::copy(real, copy));
             test::RawSql(copy, QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('R1', 'Restored');"));
             EXPECT_TRUE(RestoreBackupFile(copy, strDBFile, true, why)) << why.toStdString();
         },
         [&] { EXPECT_EQ(Products(real), 2); }},
        {"recovery",
         [&] {
             test::ShownBoxes boxes;
             RecoverDatabase();
             EXPECT_TRUE(boxes.Shown.join(QLatin1Char('\n')).contains(QStringLiteral("Your database has been recovered")))
                 << boxes.Shown.join(QLatin1Char('\n')).toStdString();
         },
         [&] { EXPECT_EQ(Products(real), 1); }},
        {"update",
         [&] {
             test::RawSql(real, QStringLiteral("UPDATE Ze18Version SET DBVersion = DBVersion - 1;"));
             ResetLifecycleState();
             test::ShownBoxes boxes;
             OpenDB(true);
         },
         [&] {
             EXPECT_EQ(StoredVersion(real), TemplateVersion()) << "the real file was brought up to date";
             EXPECT_EQ(Products(real), 1);
         }},
        {"new database",
         [&] {
             QFile::remove(real);
             EXPECT_TRUE(OpenDB(true));
         },
         [&] { EXPECT_EQ(Products(real), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeLinkedShop();
        c.run();
        CloseDB();
        ExpectStillALink();
        c.check();
        // The work files lay beside the real file and are gone.
        for (const QString &f : QDir(folder.File(QStringLiteral("shop"))).entryList(QDir::Files))
            EXPECT_EQ(f, QStringLiteral("TalBay.mdb")) << f.toStdString() << " left beside the real file";
    }
}

TEST_F(LinkedFilesTest, ALinkedSettingsFileStaysALink)
{
    const QString realIni = folder.File(QStringLiteral("shop/tallybay.ini"));
    folder.Write(QStringLiteral("shop/tallybay.ini"), "[Program]\r\nName=Tallybay\r\n");
    QFile::remove(strINIFile);
    ASSERT_TRUE(QFile::link(realIni, strINIFile));
    ASSERT_TRUE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/5/2024"), QStringLiteral("-")));
    EXPECT_TRUE(QFileInfo(strINIFile).isSymLink());
    EXPECT_EQ(ReadINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QString(), realIni), QStringLiteral("3/5/2024"));
    EXPECT_EQ(QDir(folder.File(QStringLiteral("shop"))).entryList(QDir::Files), QStringList{QStringLiteral("tallybay.ini")});
}

// ---- paths that are no regular file ----

class NonRegularFilesTest : public test::LifecycleFixture {};

// A FIFO in place of the settings file or the database is named at once; nothing waits for a
// writer that never comes (a wait would hang this test until its time-out).
TEST_F(NonRegularFilesTest, AFifoInPlaceOfTheSettingsOrTheDatabaseIsRefusedAtOnce)
{
    QFile::remove(strINIFile);
    ASSERT_EQ(::mkfifo(QFile::encodeName(strINIFile).constData(), 0644), 0);
    EXPECT_EQ(PrepareSettingsFile(strINIFile),
              QStringLiteral("The file '") + strINIFile + QStringLiteral("' is not a regular file (it is a FIFO)."));
    EXPECT_EQ(ReadINI(QStringLiteral("Program"), QStringLiteral("Name"), QStringLiteral("DEF"), QStringLiteral("-")),
              QStringLiteral("DEF"));
    EXPECT_FALSE(WriteINI(QStringLiteral("Program"), QStringLiteral("Name"), QStringLiteral("X"), QStringLiteral("-")));
    EXPECT_TRUE(Logged(QStringLiteral("is not a regular file (it is a FIFO)")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(strINIFile).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced by a settings file";

    QFile::remove(strDBFile);
    ASSERT_EQ(::mkfifo(QFile::encodeName(strDBFile).constData(), 0644), 0);
    test::ShownBoxes boxes;
    EXPECT_FALSE(OpenDB(true));
    QString backup;
    EXPECT_FALSE(RepairCompactDB(strDBFile, backup));
    const QString shown = boxes.Shown.join(QLatin1Char('\n'));
    EXPECT_EQ(shown.count(QStringLiteral("The file '") + strDBFile + QStringLiteral("' is not a regular file (it is a FIFO).")), 3)
        << shown.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(strDBFile).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced by a new database";
}

// A rewrite killed before its rename leaves its work file; the next start removes it, but never
// the work file of a rewrite that is running now.
TEST_F(NonRegularFilesTest, TheStartRemovesWorkFilesOfKilledSettingsWrites)
{
    folder.Write(QStringLiteral("tallybay.ini.tmp1f2e3d"), "[Program]\r\nName=Half");
    folder.Write(QStringLiteral("tallybay.ini.tmpabc"), "[Program]\r\nName=Running");
    const int running = ::open(QFile::encodeName(folder.File(QStringLiteral("tallybay.ini.tmpabc"))).constData(), O_RDONLY);
    ASSERT_TRUE(HoldForUse(running, true));
    EXPECT_EQ(PrepareSettingsFile(strINIFile), QString());
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("tallybay.ini.tmp1f2e3d"))));
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("tallybay.ini.tmpabc"))));
    EXPECT_TRUE(QFile::exists(strINIFile));
    ::close(running);
}

// ---- causes named ----

// Marked immutable, a file refuses writes whoever asks, though its permission bits allow them: it
// is named as not writable, never as a file another workstation has in use.
TEST_F(NonRegularFilesTest, AnImmutableDatabaseIsNamedNotWritable)
{
    MakeCurrentDatabase();
    auto setImmutable = [&](bool on) {
        const int fd = ::open(QFile::encodeName(strDBFile).constData(), O_RDONLY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    };
    if (!setImmutable(true)) GTEST_SKIP() << "this file system or user cannot mark a file immutable";
    test::ShownBoxes boxes;
    QString backup;
    EXPECT_FALSE(RepairCompactDB(strDBFile, backup));
    CloseDB();
    setImmutable(false);
    const QString shown = boxes.Shown.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("The file '") + strDBFile + QStringLiteral("' is not writable"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("already in use"))) << shown.toStdString();
}

// A database that cannot be written is told once a run with its path, when it opens.
TEST_F(NonRegularFilesTest, AReadOnlyDatabaseIsToldOnceWhenItOpens)
{
    MakeCurrentDatabase();
    ASSERT_EQ(::chmod(QFile::encodeName(strDBFile).constData(), 0444), 0);
    test::ShownBoxes boxes;
    ASSERT_TRUE(OpenDB(true));
    CloseDB();
    ASSERT_TRUE(OpenDB(true));
    CloseDB();
    ::chmod(QFile::encodeName(strDBFile).constData(), 0644);
    ASSERT_EQ(boxes.Shown.size(), 1) << boxes.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.Shown.first(), QStringLiteral("Database Read-Only: The database file ") + strDBFile +
                                       QStringLiteral(" cannot be written: The file '") + strDBFile +
                                       QStringLiteral("' is read-only.  Nothing can be saved until it is made writable."));
}

// Another workstation renamed a restored copy over the file this program has open: a save says
// what happened instead of "read-only".
TEST_F(NonRegularFilesTest, ASaveToADatabaseReplacedUnderItSaysSo)
{
    MakeCurrentDatabase();
    ASSERT_TRUE(OpenDB(true));
    const QString other = folder.File(QStringLiteral("other.mdb"));
    ASSERT_TRUE(QFile::copy(strDBFile, other));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(strDBFile).constData()), 0);
    try {
        dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('P2', 'Clear')"));
        ADD_FAILURE() << "the save went to the replaced file";
    } catch (const dao::Error &e) {
        EXPECT_EQ(e.Number, dao::errReadOnly);
        EXPECT_EQ(e.Description, QStringLiteral("The database was replaced by another workstation; close and start again."));
    }
}

} // namespace
