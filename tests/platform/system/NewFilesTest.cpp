// What the programs make takes the bits of the folder it is made in, whatever the umask: a new
// folder the folder's permission bits, a new file the same without the execute bits. What stands
// already keeps its own.
#include "platform/system/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;

namespace {

mode_t Bits(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

class NewFiles : public ::testing::Test {
protected:
    void TearDown() override { ::umask(oldMask); }
    QTemporaryDir dir;
    QString shop = dir.path() + QStringLiteral("/shop");
    mode_t oldMask = ::umask(022);
};

TEST_F(NewFiles, FoldersAndFilesTakeTheirFoldersBitsWhateverTheUmask)
{
    const struct {
        mode_t folder, umask, file;
    } cases[] = {
        {0777, 022, 0666}, {0777, 077, 0666}, {0775, 022, 0664},  {0770, 027, 0660},
        {0755, 000, 0644}, {0700, 022, 0600}, {02775, 022, 0664},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folder << " umask " << c.umask);
        QDir(shop).removeRecursively();
        ASSERT_EQ(::mkdir(QFile::encodeName(shop).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shop).constData(), c.folder), 0);
        ::umask(c.umask);

        // A path of several new folders: each takes the bits of the one it is made in.
        ASSERT_TRUE(sys::MakePath(shop + QStringLiteral("/HotSync/Shop 1/device")));
        for (const char *f : {"/HotSync", "/HotSync/Shop 1", "/HotSync/Shop 1/device"})
            EXPECT_EQ(Bits(shop + QLatin1String(f)) & 0777, c.folder & 0777) << f;
        // The set-group-ID bit follows the folder, as the system gives it.
        EXPECT_EQ(Bits(shop + QStringLiteral("/HotSync")) & S_ISGID, c.folder & S_ISGID);

        QFile log(shop + QStringLiteral("/HotSync/hotsync.log"));
        ASSERT_TRUE(sys::OpenFile(log, QIODevice::WriteOnly | QIODevice::Append));
        log.write("line\n");
        log.close();
        EXPECT_EQ(Bits(log.fileName()), c.file);
        const int fd =
            sys::OpenFile(QFile::encodeName(shop + QStringLiteral("/queue.lock")), O_RDWR | O_CREAT | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(Bits(shop + QStringLiteral("/queue.lock")), c.file);
        // A secret asks for less: it never gets more than its owner's bits.
        const int secret =
            sys::OpenFile(QFile::encodeName(shop + QStringLiteral("/run")), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(secret, 0);
        ::close(secret);
        EXPECT_EQ(Bits(shop + QStringLiteral("/run")), mode_t(c.file & 0600));
    }
}

TEST_F(NewFiles, WhatStandsKeepsItsBitsAndItsBytesUnlessTruncated)
{
    ASSERT_TRUE(sys::MakePath(shop));
    ASSERT_EQ(::chmod(QFile::encodeName(shop).constData(), 0777), 0);
    const QString file = shop + QStringLiteral("/tallybay.log");
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("old\n");
    made.close();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    QFile again(file);
    ASSERT_TRUE(sys::OpenFile(again, QIODevice::WriteOnly | QIODevice::Append));
    again.write("new\n");
    again.close();
    EXPECT_EQ(Bits(file), mode_t(0640));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("old\nnew\n"));
    again.close();

    QFile replaced(file);
    ASSERT_TRUE(sys::OpenFile(replaced, QIODevice::WriteOnly));
    replaced.write("x");
    replaced.close();
    EXPECT_EQ(QFileInfo(file).size(), 1);

    // A folder that stands is left as it is.
    ASSERT_EQ(::mkdir(QFile::encodeName(shop + QStringLiteral("/Backups")).constData(), 0700), 0);
    ASSERT_TRUE(sys::MakePath(shop + QStringLiteral("/Backups")));
    EXPECT_EQ(Bits(shop + QStringLiteral("/Backups")), mode_t(0700));
    QString why;
    EXPECT_FALSE(sys::MakePath(file + QStringLiteral("/below"), &why));
    EXPECT_TRUE(why.contains(file)) << why.toStdString();
}

TEST_F(NewFiles, AFolderNobodyMayWriteIsNamedReadOnly)
{
    ASSERT_TRUE(sys::MakePath(shop));
    EXPECT_EQ(sys::FolderNotWritableText(shop), QString());
    EXPECT_EQ(sys::FolderNotWritableText(shop + QStringLiteral("/Invoices/2026")), QString());   // made below it
    ASSERT_EQ(::chmod(QFile::encodeName(shop).constData(), 0555), 0);
    EXPECT_EQ(sys::FolderNotWritableText(shop + QStringLiteral("/Invoices")),
              QStringLiteral("The folder '") + shop + QStringLiteral("' is read-only."));
    ::chmod(QFile::encodeName(shop).constData(), 0755);
}

}   // namespace
