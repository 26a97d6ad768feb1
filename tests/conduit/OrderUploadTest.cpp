// A purchase order from the handheld reaches the desktop whole: its header and its lines go in
// together, whatever a sync meets on the way (a full disk, a handheld table that cannot be read),
// and what was not stored stays on the handheld for the next sync.
#include "SyncFixture.h"
#include "support/FullDisk.h"
#include <sqlite3.h>

using namespace tb;

namespace {

struct Order {
    const char *po;
    int lines;
};
// PO4 is a header the handheld sent without lines.
constexpr Order kOrders[] = {{"PO1", 2}, {"PO2", 2}, {"PO3", 2}, {"PO4", 0}};

class OrderUploadTest : public test::SyncTest {
protected:
    void HandheldOrders()
    {
        for (const QString &table : {QStringLiteral("Ze18PODetail"), QStringLiteral("Ze18POHeader")})
            IgnoreErrors([&] { ConduitHotSyncDB().Delete(table); });
        Handheld(QStringLiteral("Ze18PODetail"),
                 {test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 2), test::PODetail(QStringLiteral("PO1"), QStringLiteral("P2"), 3),
                  test::PODetail(QStringLiteral("PO2"), QStringLiteral("P1"), 1), test::PODetail(QStringLiteral("PO2"), QStringLiteral("P3"), 4),
                  test::PODetail(QStringLiteral("PO3"), QStringLiteral("P2"), 5), test::PODetail(QStringLiteral("PO3"), QStringLiteral("P3"), 6)});
        Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO1")), test::POHeader(QStringLiteral("PO2")),
                                                  test::POHeader(QStringLiteral("PO3")), test::POHeader(QStringLiteral("PO4"))});
    }
    static void Sync()
    {
        UploadPODetail();
        UploadPOHeader();
    }
    // No line without its header, no header of an order with lines without all of them, and what
    // is missing is still on the handheld.
    void ExpectWholeOrders()
    {
        EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail d WHERE NOT EXISTS (SELECT 1 FROM Ze18POHeader h WHERE h.POID = d.POID)")), 0)
            << "a line without its header";
        for (const Order &o : kOrders) {
            const QString po = QString::fromLatin1(o.po);
            const bool header = Rows(QStringLiteral("Ze18POHeader WHERE POID = ?"), {po}) == 1;
            EXPECT_EQ(Rows(QStringLiteral("Ze18PODetail WHERE POID = ?"), {po}), header ? o.lines : 0) << po.toStdString();
            if (!header) {
                EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18POHeader"))) << po.toStdString() << "'s header lost";
            }
            if (!header && o.lines > 0) {
                EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18PODetail"))) << po.toStdString() << "'s lines lost";
            }
        }
    }
    // Every stored line, "PO product ordered/back order", and the stored headers.
    QString Stored()
    {
        QStringList out;
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT POID, ProductID, QtyOrdered, QtyBackOrder FROM Ze18PODetail ORDER BY POID, ProductID"));
        for (; !rs.EOF(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3/%4").arg(rs.Fields(0).Value().ToString(), rs.Fields(1).Value().ToString())
                       .arg(rs.Fields(2).Value().ToSingle()).arg(rs.Fields(3).Value().ToSingle());
        dao::Recordset h = dbMain.OpenRecordset(QStringLiteral("SELECT POID, Status FROM Ze18POHeader ORDER BY POID"));
        for (; !h.EOF(); h.MoveNext()) out << h.Fields(0).Value().ToString() + QStringLiteral(" status ") + h.Fields(1).Value().ToString();
        return out.join(QStringLiteral(", "));
    }
    void DamageHandheld(const QString &table)
    {
        QByteArray bytes = FileBytes(table);
        bytes.truncate(bytes.size() - 3);
        bytes[77] = char(9);       // more records listed than the file holds
        QFile f(DeviceFile(table));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

const QString kWhole = QStringLiteral("PO1 P1 2/2, PO1 P2 3/3, PO2 P1 1/1, PO2 P3 4/4, PO3 P2 5/5, PO3 P3 6/6, PO1 status 0, "
                                      "PO2 status 0, PO3 status 0, PO4 status 0");

// The file runs out of room at every point of a sync in turn: after that sync every order is there
// whole or not at all, and the next sync (with room) brings in the rest, each line once.
TEST_F(OrderUploadTest, AFullDiskStoresAnOrderWholeOrNotAtAll)
{
    test::FullDisk::UseSmallPages(dbMain.Handle());
    int failedSyncs = 0;
    bool wholeAtOnce = false;
    for (int room = 0; room <= 200 && !wholeAtOnce; ++room) {
        SCOPED_TRACE(testing::Message() << "room for " << room << " pages");
        Sql("DELETE FROM Ze18PODetail");
        Sql("DELETE FROM Ze18POHeader");
        Sql("DELETE FROM Ze18HandheldUpload");
        ASSERT_EQ(sqlite3_exec(dbMain.Handle(), "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
        ResetConduitDBErrorHandler();
        HandheldOrders();
        {
            test::FullDisk full(dbMain.Handle(), room);
            Sync();
        }
        ExpectWholeOrders();
        wholeAtOnce = !OnHandheld(QStringLiteral("Ze18PODetail")) && !OnHandheld(QStringLiteral("Ze18POHeader"));
        if (!wholeAtOnce) ++failedSyncs;
        Sync();
        ExpectWholeOrders();
        EXPECT_EQ(Stored(), kWhole);
        EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18PODetail")));
        EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18POHeader")));
        EXPECT_FALSE(wsMain->InTransaction());
    }
    EXPECT_TRUE(wholeAtOnce);
    EXPECT_GT(failedSyncs, 1) << "the disk filled in the middle of the orders";
}

// A header table the handheld sent damaged: the lines of the orders new to the desktop wait on
// the handheld, sync after sync, while an order the desktop already has takes its lines; once the
// headers arrive readable, the orders go in whole and nothing twice.
TEST_F(OrderUploadTest, LinesWaitOnTheHandheldForHeadersThatCannotBeRead)
{
    Sql("INSERT INTO Ze18POHeader (POID, Status) VALUES ('PO9', 0)");
    HandheldOrders();
    {
        IgnoreErrors([&] { ConduitHotSyncDB().Delete(QStringLiteral("Ze18PODetail")); });
        QList<QByteArray> lines;
        for (const char *po : {"PO1", "PO2", "PO3", "PO9"})
            for (const char *product : {"P1", "P2"}) lines << test::PODetail(QString::fromLatin1(po), QString::fromLatin1(product), 2);
        Handheld(QStringLiteral("Ze18PODetail"), lines);
    }
    DamageHandheld(QStringLiteral("Ze18POHeader"));
    const QByteArray damaged = FileBytes(QStringLiteral("Ze18POHeader"));
    for (int sync = 1; sync <= 3; ++sync) {
        SCOPED_TRACE(sync);
        Sync();
        EXPECT_EQ(Stored(), QStringLiteral("PO9 P1 2/2, PO9 P2 2/2, PO9 status 0")) << "only the desktop's own order took lines";
        EXPECT_TRUE(OnHandheld(QStringLiteral("Ze18PODetail")));
        EXPECT_EQ(FileBytes(QStringLiteral("Ze18POHeader")), damaged);
        EXPECT_EQ(HotSyncLines().filter(QStringLiteral(" waits on the handheld for it")).size(), 6 * sync);
        EXPECT_EQ(HotSyncLines().filter(QStringLiteral("Error: PDA file Ze18POHeader is damaged - ")).size(), sync);
    }
    IgnoreErrors([&] { ConduitHotSyncDB().Delete(QStringLiteral("Ze18POHeader")); });
    Handheld(QStringLiteral("Ze18POHeader"), {test::POHeader(QStringLiteral("PO1")), test::POHeader(QStringLiteral("PO2")),
                                              test::POHeader(QStringLiteral("PO3"))});
    Sync();
    EXPECT_EQ(Stored(), QStringLiteral("PO1 P1 2/2, PO1 P2 2/2, PO2 P1 2/2, PO2 P2 2/2, PO3 P1 2/2, PO3 P2 2/2, PO9 P1 2/2, PO9 P2 2/2, "
                                       "PO1 status 0, PO2 status 0, PO3 status 0, PO9 status 0"));
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18PODetail")));
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18POHeader")));
}

// The lines' upload went through but the headers' did not (a lock the retry rule gave up on):
// the headers stored with their lines are there; a header upload meeting lines that are still on
// the handheld keeps the header with them instead of storing an empty order.
TEST_F(OrderUploadTest, AHeaderWaitsWithItsLinesThatWereNotStored)
{
    HandheldOrders();
    // The lines' upload fails as a whole: a write lock held past the retry rule's tries.
    {
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(database.Path().toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        UploadPODetail();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    UploadPOHeader();
    ExpectWholeOrders();
    EXPECT_EQ(Stored(), QStringLiteral("PO4 status 0")) << "only the header without lines went in";
    EXPECT_EQ(HotSyncLines().filter(QStringLiteral(" - its lines were not stored, so its header waits on the handheld with them")).size(), 3);
    ResetConduitDBErrorHandler();
    Sync();
    EXPECT_EQ(Stored(), kWhole);
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18PODetail")));
    EXPECT_FALSE(OnHandheld(QStringLiteral("Ze18POHeader")));
}

} // namespace
