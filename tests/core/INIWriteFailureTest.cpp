// A settings write that fails half-way (full disk, I/O error, a rename refused) must leave the old
// settings file exactly as it was and tell the caller: a truncated file would send the next start
// to a default, empty database.
#include "SettingsFolder.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// The real calls, except that one kind fails the way a full or broken disk makes it fail.
class FailingLayer : public FileLayer {
public:
    enum class Fault { ShortWriteThenFull, WriteFails, SyncFails, CloseFails, RenameFails };
    explicit FailingLayer(Fault f) : fault_(f) {}
    ssize_t Write(int fd, const char *data, size_t size) override
    {
        if (fault_ == Fault::WriteFails) return errno = EIO, -1;
        if (fault_ == Fault::ShortWriteThenFull) {
            // The first call gets a few bytes out, as a file system that is just filling up does.
            if (written_ > 0) return errno = ENOSPC, -1;
            written_ = FileLayer::Write(fd, data, size < 26 ? size : 26);
            return written_;
        }
        return FileLayer::Write(fd, data, size);
    }
    int Sync(int fd) override { return fault_ == Fault::SyncFails ? (errno = EIO, -1) : FileLayer::Sync(fd); }
    int Open(const QByteArray &path, int flags, int mode) override
    {
        const int fd = FileLayer::Open(path, flags, mode);
        if (fd >= 0 && (flags & O_WRONLY)) writing_ = fd;
        return fd;
    }
    int Close(int fd) override
    {
        const int rc = FileLayer::Close(fd);
        // Network file systems report a lost write at close.
        if (fault_ == Fault::CloseFails && fd == writing_) return errno = EDQUOT, -1;
        return rc;
    }
    int Rename(const QByteArray &from, const QByteArray &to) override
    {
        return fault_ == Fault::RenameFails ? (errno = EACCES, -1) : FileLayer::Rename(from, to);
    }
private:
    Fault fault_;
    ssize_t written_ = 0;
    int writing_ = -1;
};

struct FaultCase {
    const char *name;
    FailingLayer::Fault fault;
};

class INIWriteFailure : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        test::UseSettingsIn(folder);
    }
    void TearDown() override
    {
        SetFileLayer(nullptr);
        ResetLogState();
        ResetSettings();
    }
    test::TempProgramFolder folder;
};

const QByteArray kOriginal = "[Files]\r\nDatabaseFile=//server/shop/TalBay.mdb\r\nLogFile=tallybay.log\r\n"
                             "[Backup]\r\nLastBackup=3/4/2025 10:00:00 AM\r\n";

TEST_P(INIWriteFailure, OldFileStaysByteIdenticalAndTheCallerLearnsIt)
{
    folder.Write(QStringLiteral("tallybay.ini"), kOriginal);
    FailingLayer layer(GetParam().fault);
    SetFileLayer(&layer);
    test::LogRecorder log;
    const int64_t errorsBefore = ErrorsLogged();

    EXPECT_FALSE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/9/2025 8:00:00 AM"),
                          QStringLiteral("-")));
    EXPECT_FALSE(WriteINI(QStringLiteral("New"), QStringLiteral("Key"), QString(500, QLatin1Char('x')), QStringLiteral("-")));
    EXPECT_FALSE(DeleteINISection(QStringLiteral("Backup"), QStringLiteral("-")));

    EXPECT_EQ(folder.Read(QStringLiteral("tallybay.ini")), kOriginal);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("tallybay.ini")})
        << "no temporary file is left behind";
    const QStringList errors = test::LogRecorder::Messages(log.Errors);
    // Three failures; the same text again within a minute is held, not written again.
    EXPECT_EQ(ErrorsLogged() - errorsBefore, 3);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Unable to write the settings file ") + strINIFile + " - "))
        << errors[0].toStdString();

    // Once the disk has room again the same write goes through.
    SetFileLayer(nullptr);
    EXPECT_TRUE(WriteINI(QStringLiteral("Backup"), QStringLiteral("LastBackup"), QStringLiteral("3/9/2025 8:00:00 AM"),
                         QStringLiteral("-")));
    EXPECT_EQ(ReadINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QString(), QStringLiteral("-")),
              QStringLiteral("//server/shop/TalBay.mdb"));
}

INSTANTIATE_TEST_SUITE_P(Faults, INIWriteFailure,
                         ::testing::Values(FaultCase{"DiskFillsDuringWrite", FailingLayer::Fault::ShortWriteThenFull},
                                           FaultCase{"WriteError", FailingLayer::Fault::WriteFails},
                                           FaultCase{"SyncError", FailingLayer::Fault::SyncFails},
                                           FaultCase{"CloseReportsLostWrite", FailingLayer::Fault::CloseFails},
                                           FaultCase{"RenameRefused", FailingLayer::Fault::RenameFails}),
                         [](const auto &tc) { return std::string(tc.param.name); });

} // namespace
