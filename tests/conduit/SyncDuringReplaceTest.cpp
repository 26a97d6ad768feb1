// A sync started while a workstation replaces the database (a restore, a recovery, a repair, Delete
// All Data) waits a moment and is then skipped with its log line: it touches neither the file
// being replaced nor the handheld, whose records wait for the next sync.
#include "SyncFixture.h"
#include "conduit/modConduitMain.h"
#include "core/ModDBFileLock.h"
#include "core/zModINI.h"

using namespace tb;

namespace {

class SyncDuringReplaceTest : public test::SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        database.Folder().Write(QStringLiteral("tallybay.ini"),
                                "[Files]\r\nLogFile=" + strLogFile.toUtf8() + "\r\nDatabaseFile=" + database.Path().toUtf8() +
                                    "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n[Log]\r\nExtended=1\r\n");
    }
};

TEST_F(SyncDuringReplaceTest, TheHandheldKeepsItsRecordsUntilTheReplaceIsDone)
{
    Handheld(QStringLiteral("Ze18PODetail"), {test::PODetail(QStringLiteral("PO100"), QStringLiteral("P1"), 2)});
    Handheld(QStringLiteral("Ze18Physical"), {test::Count(QStringLiteral("P3"), 12)});
    const QByteArray lines = FileBytes(QStringLiteral("Ze18PODetail"));
    const QByteArray counts = FileBytes(QStringLiteral("Ze18Physical"));
    ConduitCloseDB();
    {
        DBUseLock replace;     // what each of those replaces holds from its start to its rename
        ASSERT_TRUE(replace.AcquireExclusive(database.Path()));
        EXPECT_EQ(RunConduitSync(), exitNoDatabase);
    }
    const QStringList log = MainLog();
    const qsizetype refused = log.indexOf(QStringLiteral("Unable to open the database.  The database file ") + database.Path() +
                                          QStringLiteral(" is being restored, recovered, repaired or re-created on a workstation.  "
                                                         "Nothing was synced; the handheld keeps its data for the next sync."));
    ASSERT_GE(refused, 0) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("Sync skipped - could not open database")), refused);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18PODetail")), lines);
    EXPECT_EQ(FileBytes(QStringLiteral("Ze18Physical")), counts);
    database.Reopen();
    blnDBOpen = true;
    EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = 'PO100'")), 0);
}

} // namespace
