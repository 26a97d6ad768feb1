// A file put in place of another takes over its owner, group and exact permission bits, whatever
// the umask of the account that replaced it; a new name gets its folder's bits (NewFiles.h); a
// link at the name lends nothing of what it points at.
#include "platform/system/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;

namespace {

// lstat reads a link itself, not its target, so a link left standing at the name would show. The
// struct starts at zero: where the call fails the mode reads 0, which no test here expects.
struct stat Stat(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The chmod follows the writing because the umask cuts the bits a file is created with: under 022
// a file asked for with 0666 stands at 0644. A failed ASSERT ends this helper, not the test that
// called it.
void Make(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The umask belongs to the whole process, so the tests fix it at 022 to have the same expected
// bits on any account, and TearDown puts the former one back.
class FileReplace : public ::testing::Test {
protected:
    void SetUp() override { oldMask = ::umask(022); }
    void TearDown() override { ::umask(oldMask); }
    QString File(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QTemporaryDir dir;
    mode_t oldMask = 0;
};

TEST_F(FileReplace, TheNewFileTakesOverTheBitsOfTheOneItReplaces)
{
    for (const mode_t mode : {mode_t(0666), mode_t(0664), mode_t(0640), mode_t(0600), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        Make(File("TalBay.mdb"), "old", mode);
        // 0644 is none of the modes in the list, so a replacement that kept its own bits would
        // fail in every round.
        Make(File("work"), "new", 0644);
        ASSERT_EQ(sys::RenameOver(QFile::encodeName(File("work")), QFile::encodeName(File("TalBay.mdb"))), 0);
        EXPECT_EQ(Stat(File("TalBay.mdb")).st_mode & 07777, mode);
        QFile f(File("TalBay.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("new"));
        EXPECT_FALSE(QFile::exists(File("work")));
    }
}

TEST_F(FileReplace, TheNewFileTakesOverTheOwnerWhereTheProcessMay)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another account";
    Make(File("tallybay.ini"), "old", 0660);
    ASSERT_EQ(::chown(QFile::encodeName(File("tallybay.ini")).constData(), 65534, 65534), 0);
    ASSERT_TRUE(sys::WriteWholeFile(File("tallybay.ini"), "new"));
    const struct stat st = Stat(File("tallybay.ini"));
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
}

TEST_F(FileReplace, ANewNameGetsItsFolderBitsAndALinkLendsNothing)
{
    // 0775 without the execute bits is 0664; a plain create with 0666 under umask 022 would give
    // 0644, so the two rules can be told apart.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0775), 0);
    ASSERT_TRUE(sys::WriteWholeFile(File("new.csv"), "a,b"));
    EXPECT_EQ(Stat(File("new.csv")).st_mode & 07777, mode_t(0664));   // the folder's, not the umask's

    Make(File("secret"), "s", 0600);
    ASSERT_TRUE(QFile::link(File("secret"), File("list.pdb")));
    ASSERT_TRUE(sys::WriteWholeFile(File("list.pdb"), "list"));
    EXPECT_TRUE(S_ISREG(Stat(File("list.pdb")).st_mode));
    EXPECT_EQ(Stat(File("list.pdb")).st_mode & 07777, mode_t(0664));
    // Still the one byte "s": a write through the link would have left the four bytes of "list"
    // here.
    EXPECT_EQ(Stat(File("secret")).st_size, 1);
}

TEST_F(FileReplace, ASecretStaysTheOwnersAloneWhateverItReplaces)
{
    Make(File("hotsync.run"), "old", 0666);
    ASSERT_TRUE(sys::WriteWholeFile(File("hotsync.run"), "token", nullptr, sys::NewFileMode::OwnerOnly));
    EXPECT_EQ(Stat(File("hotsync.run")).st_mode & 07777, mode_t(0600));
}

TEST_F(FileReplace, AFailedWriteLeavesTheOldFileAndNoWorkFile)
{
    QString why;
    EXPECT_FALSE(sys::WriteWholeFile(File("missing/folder/list.pdb"), "x", &why));
    EXPECT_TRUE(why.contains(QStringLiteral("missing/folder/list.pdb"))) << why.toStdString();
    Make(File("list.pdb"), "old", 0644);
    ASSERT_EQ(::mkdir(QFile::encodeName(File("block")).constData(), 0755), 0);
    // The target a folder: the rename refuses, the work file goes.
    EXPECT_FALSE(sys::WriteWholeFile(File("block"), "x", &why));
    // Hidden is asked for so that a work file with a leading dot would count too; the folder
    // "block" is no file and stays out of the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "only list.pdb is left";
}

} // namespace
