// A handheld sync has the database open as a desktop copy has: a restore, a recovery, a repair and
// Delete All Data started while it runs are refused before anything changes, and the box names
// the sync and says what to do.
#include "support/LifecycleFixture.h"

#include "core/ModDBFileLock.h"
#include "core/ModDBRestore.h"
#include "db_tools/ModDBTools.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>

namespace tb::test {
namespace {

const QString kSyncAdvice = QStringLiteral("The handheld sync is using it now.  Close Tallybay on the other workstations "
                                           "and stop the handheld sync, then try again.");

class HandheldSyncRefusalTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
        ASSERT_TRUE(OpenDB(true));
    }
    static ino_t Inode(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(HandheldSyncRefusalTest, EveryReplaceOfTheDatabaseWaitsForTheSync)
{
    CloseDB();
    QString backup;
    ASSERT_TRUE(BackupDB(strDBFile, backup));
    ASSERT_TRUE(OpenDB(true));
    const struct {
        const char *name;
        const char *title;       // of the refusing box
        std::function<void(ScriptedPrompts &)> ask;    // the command's question before it
        std::function<void()> start;
    } cases[] = {
        {"restore", "", [](ScriptedPrompts &) {},
         [&] {
             CloseDB();
             QString why;
             RestoreRefusal refusal = RestoreRefusal::None;
             EXPECT_FALSE(RestoreBackupFile(backup, strDBFile, true, why, &refusal));
             EXPECT_EQ(refusal, RestoreRefusal::InUse);
             EXPECT_TRUE(why.endsWith(kSyncAdvice)) << why.toStdString();
             OpenDB(true);
         }},
        {"recovery", "Recovery Error",
         [](ScriptedPrompts &p) {
             p.ExpectMsgBox(QStringLiteral("Recover?"), QStringLiteral("attempt to recover"), vb::vbYes, Match::Contains);
         },
         mnuRecoverDB_Click},
        {"repair", "Compact Failed",
         [](ScriptedPrompts &p) {
             p.ExpectMsgBox(QStringLiteral("Repair?"), QStringLiteral("This process will repair"), vb::vbYes, Match::Contains);
         },
         mnuRepairDB_Click},
        {"delete all data", "Delete Error",
         [](ScriptedPrompts &p) {
             p.ExpectMsgBox(QStringLiteral("Delete User Data"),
                            QStringLiteral("WARNING: This process will delete all user data!  Do you want to continue?"), vb::vbYes);
         },
         mnuDeleteAllData_Click},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ino_t before = Inode(strDBFile);
        HandheldSyncUse sync;
        ASSERT_TRUE(sync.Take(strDBFile, 0));
        c.ask(prompts);
        if (*c.title) prompts.ExpectMsgBox(QString::fromLatin1(c.title), kSyncAdvice, vb::vbOK, Match::Contains);
        const QStringList backups = BackupFolderFiles();
        const qsizetype closes = services.unloads.size();
        c.start();
        prompts.Verify();
        // Refused at its first step: nothing backed up, and (but for the restore, which this case
        // drives past its command) the database never closed.
        EXPECT_EQ(BackupFolderFiles(), backups);
        if (*c.title) {
            EXPECT_EQ(services.unloads.size(), closes);
        }
        if (QString::fromLatin1(c.name) == QLatin1String("recovery")) {
            EXPECT_TRUE(prompts.History().back().text.startsWith(QStringLiteral("Error recovering database - ")))
                << prompts.History().back().text.toStdString();
        }
        sync.Release();
        EXPECT_EQ(Inode(strDBFile), before) << "the file the sync has open was replaced";
        EXPECT_TRUE(blnDBOpen);
        EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(), 1);
    }
}

// Another desktop copy is no sync: its refusal says what to do without naming one.
TEST_F(HandheldSyncRefusalTest, AnotherDesktopCopyIsNotTakenForTheSync)
{
    CloseDB();
    DBUseLock desktop;
    ASSERT_TRUE(desktop.AcquireShared(strDBFile, 0));
    QString why, backup = folder.File(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(strDBFile, backup));
    EXPECT_FALSE(RestoreBackupFile(backup, strDBFile, true, why));
    EXPECT_TRUE(why.endsWith(QStringLiteral("file already in use.  Close Tallybay on the other workstations and stop the "
                                            "handheld sync, then try again.")))
        << why.toStdString();
    EXPECT_FALSE(HandheldSyncRunningOn(strDBFile));
}

} // namespace
} // namespace tb::test
