// The handheld user's folders as a boundary: only regular files lying in them are read, written,
// moved or removed; links, folders and pipes are refused by name and left as they are.
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "support/ImmutableFile.h"
#include "support/TempProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace tb::hotsync;

namespace {

class HandheldFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.MakeUserFolders(QStringLiteral("Shop 1"))); }

    tb::test::TempProgramFolder folder;
    HotSyncRoot root{folder.File(QStringLiteral("HotSync"))};
    HandheldFolder device{root.Folder(), QStringLiteral("Shop 1"), HandheldFolder::Kind::Device};
    HandheldFolder install{root.Folder(), QStringLiteral("Shop 1"), HandheldFolder::Kind::Install};
};

TEST_F(HandheldFolderTest, RegularFilesAreWrittenWholeAndMoved)
{
    device.Write(QStringLiteral("Ze18Class.pdb"), "one");
    device.Write(QStringLiteral("Ze18Class.pdb"), "two");
    device.Append(QStringLiteral("log"), "a");
    device.Append(QStringLiteral("log"), "b");
    EXPECT_EQ(device.Read(QStringLiteral("Ze18Class.pdb")), "two");
    EXPECT_EQ(device.Read(QStringLiteral("log")), "ab");
    EXPECT_EQ(device.Files(), (QStringList{QStringLiteral("Ze18Class.pdb"), QStringLiteral("log")}));
    device.MoveTo(QStringLiteral("log"), install, QStringLiteral("moved"));
    EXPECT_EQ(install.Read(QStringLiteral("moved")), "ab");
    install.Remove(QStringLiteral("moved"));
    EXPECT_FALSE(install.Exists(QStringLiteral("moved")));
    EXPECT_THROW(install.Read(QStringLiteral("moved")), tb::vb::Error);
    EXPECT_THROW(device.Write(QStringLiteral("../escape"), "x"), tb::vb::Error);
}

// Every operation on a link (to a file, a folder, or nothing), a folder or a pipe is refused with
// the path named, and the entry and what it points at stay as they were.
TEST_F(HandheldFolderTest, AnythingButARegularFileIsRefusedAndLeft)
{
    folder.Write(QStringLiteral("outside/target"), "outside");
    QDir().mkpath(folder.File(QStringLiteral("outside/folder")));
    const QString at = device.PathOf(QStringLiteral("entry"));
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"link to a file", [&] { QFile::link(folder.File(QStringLiteral("outside/target")), at); }},
        {"link to a folder", [&] { QFile::link(folder.File(QStringLiteral("outside/folder")), at); }},
        {"dangling link", [&] { QFile::link(folder.File(QStringLiteral("outside/none")), at); }},
        {"folder", [&] { QDir().mkdir(at); }},
        {"pipe", [&] { ::mkfifo(QFile::encodeName(at).constData(), 0644); }},
    };
    const std::function<void()> operations[] = {
        [&] { device.Read(QStringLiteral("entry")); },
        [&] { device.Write(QStringLiteral("entry"), "new"); },
        [&] { device.Append(QStringLiteral("entry"), "new"); },
        [&] { device.Remove(QStringLiteral("entry")); },
        [&] { device.MoveTo(QStringLiteral("entry"), install, QStringLiteral("entry")); },
        [&] {
            install.Write(QStringLiteral("entry"), "queued");
            install.MoveTo(QStringLiteral("entry"), device, QStringLiteral("entry"));
        },
    };
    for (const Case &c : cases) {
        c.make();
        const QFileInfo before(at);
        ASSERT_TRUE(before.exists() || before.isSymLink()) << c.what;
        for (size_t i = 0; i < std::size(operations); ++i) {
            try {
                operations[i]();
                ADD_FAILURE() << c.what << ": operation " << i << " was not refused";
            } catch (const RefusedFile &e) {
                EXPECT_EQ(e.Path, at) << c.what;
                EXPECT_TRUE(e.Description.contains(at)) << e.Description.toStdString();
            }
            const QFileInfo after(at);
            EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.what << " " << i;
            EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget()) << c.what << " " << i;
        }
        EXPECT_FALSE(device.IsFile(QStringLiteral("entry")));
        EXPECT_TRUE(device.Exists(QStringLiteral("entry")));
        QStringList refused;
        EXPECT_TRUE(device.Files(&refused).isEmpty());
        EXPECT_EQ(refused, QStringList{at});
        EXPECT_EQ(folder.Read(QStringLiteral("outside/target")), "outside") << c.what;
        EXPECT_TRUE(QDir(folder.File(QStringLiteral("outside/folder"))).isEmpty()) << c.what;
        if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink()) QDir().rmdir(at);
        else QFile::remove(at);
        install.Exists(QStringLiteral("entry")) ? install.Remove(QStringLiteral("entry")) : void();
    }
}

// A device folder that is itself a link leads outside: nothing is read or written through it.
TEST_F(HandheldFolderTest, ALinkedDeviceFolderIsRefused)
{
    QDir(root.DeviceFolder(QStringLiteral("Shop 1"))).removeRecursively();
    QDir().mkpath(folder.File(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(folder.File(QStringLiteral("elsewhere")), root.DeviceFolder(QStringLiteral("Shop 1"))));
    EXPECT_THROW(device.Write(QStringLiteral("Ze18Class.pdb"), "x"), RefusedFile);
    EXPECT_FALSE(root.MakeUserFolders(QStringLiteral("Shop 1")));
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("elsewhere"))).isEmpty());
}

} // namespace

namespace {

// Every entry of a folder, hidden ones included, by name: a work file left behind shows here.
std::map<QString, QByteArray> Entries(const QString &path)
{
    std::map<QString, QByteArray> entries;
    for (const QFileInfo &f : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(f.absoluteFilePath());
        entries[f.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a file>");
    }
    return entries;
}

// A set replaced over an old one: a file the system refuses to let go of, found when its old copy
// is kept or when the new one is renamed over it, leaves every old file as it was and says why.
TEST_F(HandheldFolderTest, AFileThatCannotBeReplacedLeavesTheOldSet)
{
    const std::vector<std::pair<QString, QByteArray>> set{
        {QStringLiteral("a.pdb"), "new a"}, {QStringLiteral("b.pdb"), "new b"}, {QStringLiteral("c.pdb"), "new c"}};
    const struct {
        const char *when;
        QString step;       // the step after which b.pdb is made immutable; empty: before the write
    } cases[] = {{"before the write", QString()}, {"after the journal, before the renames", QStringLiteral("journal")},
                 {"after the first rename", QStringLiteral("rename a.pdb")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        QDir(device.Folder()).removeRecursively();
        device.Write(QStringLiteral("a.pdb"), "old a");
        device.Write(QStringLiteral("b.pdb"), "old b");
        const std::map<QString, QByteArray> old = Entries(device.Folder());
        std::unique_ptr<tb::test::ImmutableFile> held;
        const auto hold = [&] { held = std::make_unique<tb::test::ImmutableFile>(device.PathOf(QStringLiteral("b.pdb"))); };
        if (c.step.isEmpty()) hold();
        SetWriteStepHook([&](const QString &step) {
            if (step == c.step) hold();
        });
        QString reason;
        try {
            device.WriteFiles(set);
        } catch (const tb::vb::Error &e) {
            reason = e.Description;
        }
        SetWriteStepHook({});
        if (!held->Marked()) GTEST_SKIP() << "files cannot be made immutable here (chattr +i needs root and a file system that keeps it)";
        EXPECT_EQ(reason, QStringLiteral("Path/File access error: ") + device.PathOf(QStringLiteral("b.pdb")) +
                              QStringLiteral(" - ") + QString::fromLocal8Bit(std::strerror(EPERM)));
        for (const auto &[name, bytes] : old) EXPECT_EQ(device.Read(name), bytes) << name.toStdString();
        EXPECT_EQ(device.Files(), (QStringList{QStringLiteral("a.pdb"), QStringLiteral("b.pdb")}));
        // A kept link of the immutable file is immutable too: it holds no sync up, and goes at the
        // first sync after the mark.
        EXPECT_NO_THROW(device.FinishInterruptedWrites());
        EXPECT_EQ(device.Files(), (QStringList{QStringLiteral("a.pdb"), QStringLiteral("b.pdb")}));
        held.reset();
        device.FinishInterruptedWrites();
        EXPECT_EQ(Entries(device.Folder()), old);
    }
}

} // namespace
