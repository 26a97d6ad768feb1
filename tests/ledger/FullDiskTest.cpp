// Bookings on a full disk: the file runs out of room at every point of the save in turn. Each
// failed save leaves the database as it was, with one message; on-hand stays equal to the ledger;
// once there is room the save books once.
#include "ledger/ModCloseOpen.h"
#include "ledger/ModMonthlySnapshot.h"
#include "LedgerFixture.h"
#include "platform/dao/DaoError.h"
#include "support/FullDisk.h"

namespace tb {
namespace {

using test::LedgerTest;

class FullDiskTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        ResetDBErrorHandler();
        for (int i = 1; i <= kProducts; ++i) AddProduct(QStringLiteral("P%1").arg(i), 20.0 + i);
        test::FullDisk::UseSmallPages(database.Db().Handle());
    }
    // Every row a save may touch.
    QString State()
    {
        QStringList out;
        for (const char *sql : {"SELECT ProductID || ' ' || IFNULL(OnHandQty, '') FROM Ze18Product ORDER BY ProductID",
                                "SELECT ROID || ' ' || BillID || ' ' || IFNULL(Status, '') FROM Ze18ROHeader ORDER BY ROID",
                                "SELECT RODetailID || ' ' || BillID FROM Ze18RODetail ORDER BY RODetailID",
                                "SELECT COUNT(*) || ' ' || IFNULL(SUM(AdjQty), 0) FROM Ze18Adjustment"}) {
            dao::Recordset rs = database.Db().OpenRecordset(QString::fromLatin1(sql));
            for (; !rs.EOF(); rs.MoveNext()) out << rs.Fields(0).Value().ToString();
        }
        return out.join(QLatin1Char('\n'));
    }
    // Products whose on-hand is not its start plus the movements booked since (NewQty - OldQty of
    // each ledger row; the monthly snapshot's rows move nothing).
    int OffLedger()
    {
        return database.Db()
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Product p WHERE ABS(p.OnHandQty - (20 + CAST(SUBSTR(p.ProductID, 2) "
                                          "AS INTEGER)) - (SELECT IFNULL(SUM(NewQty - OldQty), 0) FROM Ze18Adjustment a "
                                          "WHERE a.ProductID = p.ProductID)) > 0.001"))
            .Fields(0)
            .Value()
            .ToLong();
    }
    int Ledger(int type)
    {
        return database.Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = ?"), {type})
            .Fields(0).Value().ToLong();
    }

    static constexpr int kProducts = 24;
};

TEST_F(FullDiskTest, EverySaveIsAllOrNothing)
{
    const struct {
        const char *save;
        std::function<void()> prepare;
        std::function<bool()> run;
        int type, rows;            // the ledger rows a successful save books
    } cases[] = {
        {"repair order close",
         [this] {
             AddROHeader(QStringLiteral("RO1"), 0);
             for (int i = 1; i <= 12; ++i) AddROLine(QStringLiteral("RO1"), 0, QStringLiteral("P%1").arg(i), 1.0 + i);
         },
         [] { return CloseRepairOrder(QStringLiteral("RO1"), 0, false) > 0; }, 5, 12},
        {"monthly snapshot", [] {},
         [this] {
             const int before = Ledger(7);
             MonthlyOnHandSnapshot();
             return Ledger(7) > before;
         },
         7, kProducts},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.save);
        c.prepare();
        const int booked = Ledger(c.type);
        test::ShownBoxes boxes;
        int failures = 0;
        const int needed = test::SweepFullDisk(
            database.Db().Handle(), c.run, [this] { return State(); },
            [&] {
                ++failures;
                // The disk's error is shown once; a booking that failed is followed by the box of
                // the routine that stopped at it, as the close words it.
                EXPECT_EQ(boxes.Shown.filter(dao::DescriptionOf(dao::errDiskFull)).size(), 1)
                    << boxes.Shown.join(QLatin1Char('\n')).toStdString();
                EXPECT_LE(boxes.Shown.size(), 2);
                boxes.Shown.clear();
                EXPECT_FALSE(wsMain->InTransaction());
                EXPECT_EQ(OffLedger(), 0);
            });
        EXPECT_GT(needed, 1) << "the disk filled in the middle of the save";
        EXPECT_EQ(failures, needed);
        EXPECT_TRUE(boxes.Shown.isEmpty());
        EXPECT_EQ(Ledger(c.type), booked + c.rows) << "booked once";
        EXPECT_EQ(OffLedger(), 0);
    }
}

} // namespace
} // namespace tb
