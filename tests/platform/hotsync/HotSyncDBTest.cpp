// The handheld during a sync: the HotSync log, databases opened by type and creator, and the
// record adapter that holds a database in memory until it is released.
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "support/TempProgramFolder.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace tb::hotsync;

namespace {

// Members are built in the order they are declared, and that order matters: root and run take the
// path of folder, and db takes run. Moving one above what it uses would hand it an unbuilt object.
class HotSyncDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tb::sys::SetClock(&clock);
        ASSERT_TRUE(root.MakeUserFolders(QStringLiteral("Shop 1")));
    }
    // The clock is a member of the fixture and dies with it, so the global pointer must be cleared
    // after each test.
    void TearDown() override { tb::sys::SetClock(nullptr); }
    QString Device(const QString &name) const { return root.DeviceFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + name; }

    tb::test::TempProgramFolder folder;
    HotSyncRoot root{folder.Path()};
    HotSyncRun run{QStringLiteral("Shop 1"), 1, folder.Path(), 1, QStringLiteral("t")};
    HotSyncDB db{run, QStringLiteral("Ze18")};
    tb::sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

// A message's opening entry (flag 2 set) and its detail entry show as one line.
TEST_F(HotSyncDBTest, LogWritesOneLinePerMessage)
{
    // The last argument holds the flags; -1 has all bits set, flag 2 among them. The next call
    // repeats the text with flags 0, and the log shows it once. The 22 in the third call is what
    // brings the "Error: " prefix, which -1 does not.
    db.Log(QStringLiteral("Tallybay sync starting\n"), -1, 0, -1);
    db.Log(QStringLiteral("Tallybay sync starting"), -1, 0, 0);
    db.Log(QStringLiteral("Sync skipped - could not open database"), 22, 0, 0);
    EXPECT_EQ(folder.Read(QStringLiteral("Shop 1/hotsync.log")),
              "Tallybay sync starting\nError: Sync skipped - could not open database\n");
    // A run without values names no user, so there is no log to write to and Log raises.
    HotSyncDB none(HotSyncRun{}, QStringLiteral("Ze18"));
    EXPECT_THROW(none.Log(QStringLiteral("x"), -1), tb::vb::Error);
}

TEST_F(HotSyncDBTest, AdapterAddsReplacesDeletesAndSavesWhenReleased)
{
    {
        auto a = db.Create(QStringLiteral("Ze18Setting"));
        // ID 0 asks for a new record and returns the ID given, counting 1, 2, 3. Another ID must
        // exist already: 2 is replaced below, while 9 raises for Write and for Delete.
        EXPECT_EQ(a->Write(0, 0, 0, "one"), 1);
        EXPECT_EQ(a->Write(0, 0x40, 3, "two"), 2);
        EXPECT_EQ(a->Write(0, 0, 0, "three"), 3);
        a->Write(2, 0, 5, "TWO");
        a->Delete(1);
        a->WriteAppInfo("schema");
        EXPECT_THROW(a->Write(9, 0, 0, "x"), tb::vb::Error);
        EXPECT_THROW(a->Delete(9), tb::vb::Error);
    }
    // The block above has released the first adapter, which saved the database, so what follows is
    // read back from the file.
    auto a = db.Open(QStringLiteral("Ze18Setting"));
    EXPECT_EQ(a->RecordCount(), 2);
    EXPECT_EQ(a->ReadAppInfo(), "schema");
    AdapterRecord r;
    a->Position(0);
    ASSERT_TRUE(a->ReadNext(r));
    // With record 1 deleted, record 2 moves to index 0. Replacing it kept its ID and its place
    // before record 3.
    EXPECT_EQ(r.Index, 0);
    EXPECT_EQ(r.RecordID, 2);
    EXPECT_EQ(r.Category, 5);
    EXPECT_EQ(r.Data, "TWO");
    ASSERT_TRUE(a->ReadNext(r));
    EXPECT_EQ(r.RecordID, 3);
    // Having read the last record is not yet the end; AtEnd turns true only after a read finds
    // nothing, and Position clears it.
    EXPECT_FALSE(a->AtEnd());
    EXPECT_FALSE(a->ReadNext(r));
    EXPECT_TRUE(a->AtEnd());
    a->Position(0);
    EXPECT_FALSE(a->AtEnd());
    // A new record never takes the ID of a deleted one.
    EXPECT_EQ(a->Write(0, 0, 0, "four"), 4);
}

TEST_F(HotSyncDBTest, OpensOnlyDataOfItsCreator)
{
    // Well formed and of the data type, but of another creator than the Ze18 that db was opened
    // for, which is the reason for the refusal.
    PdbFile other;
    other.Name = "Other";
    other.Type = FourCC("DATA");
    other.Creator = FourCC("Xx01");
    WritePdbFile(Device(QStringLiteral("Other.pdb")), other);
    EXPECT_THROW(db.Open(QStringLiteral("Other")), FormatError);
    EXPECT_THROW(db.Open(QStringLiteral("Missing")), tb::vb::Error);
    EXPECT_THROW(db.Open(QStringLiteral("../../users")), tb::vb::Error);
    // The returned adapter is not kept, so the next Create meets a database of that name already
    // made and raises instead of emptying it.
    db.Create(QStringLiteral("Mine"));
    EXPECT_THROW(db.Create(QStringLiteral("Mine")), tb::vb::Error);
    db.Delete(QStringLiteral("Mine"));
    EXPECT_FALSE(QFile::exists(Device(QStringLiteral("Mine.pdb"))));
    EXPECT_THROW(db.Delete(QStringLiteral("Mine")), tb::vb::Error);
    HotSyncDB noCreator(run, QStringLiteral("Ze1"));
    EXPECT_THROW(noCreator.Open(QStringLiteral("Other")), tb::vb::Error);
}

TEST_F(HotSyncDBTest, AddingBeyondTheLimitRaises)
{
    PdbFile full;
    full.Name = "Full";
    full.Type = FourCC("DATA");
    full.Creator = FourCC("Ze18");
    // Fills the database to the limit with IDs 1 to kPdbMaxRecords, so one more record has no
    // room.
    for (uint32_t i = 1; i <= uint32_t(kPdbMaxRecords); ++i) full.Records.push_back({0, i, {}});
    RecordAdapter a(HandheldFolder(root.Folder(), QStringLiteral("Shop 1"), HandheldFolder::Kind::Device), QStringLiteral("Full.pdb"), full);
    EXPECT_THROW(a.Write(0, 0, 0, "x"), tb::vb::Error);
    a.Delete(1);
    // Deleting record 1 makes room for one, but the new record gets the next unused ID and not the
    // freed 1.
    EXPECT_EQ(a.Write(0, 0, 0, "x"), kPdbMaxRecords + 1);
    a.Close();
    // One record out and one in leaves the count at the limit, and Close has written it to the
    // device folder.
    EXPECT_EQ(ReadPdbFile(Device(QStringLiteral("Full.pdb"))).Records.size(), size_t(kPdbMaxRecords));
}

} // namespace
