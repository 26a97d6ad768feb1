// The history line of a stored change (a bill closed, an order opened, the month's snapshot) is
// written only once the change is committed. Another workstation still reading holds the file, so
// the commit cannot finish: whether that is the routine's own commit or the commit of a caller's
// transaction around it, nothing is stored and the log does not claim it was.
#include "LedgerFixture.h"

#include "core/Transaction.h"
#include "ledger/ModCloseOpen.h"
#include "ledger/ModMonthlySnapshot.h"
#include "support/FullDisk.h"
#include "support/OtherProcess.h"

#include <functional>

namespace tb {
namespace {

using test::LedgerTest;

class HistoryAfterCommitTest : public LedgerTest {
protected:
    void Reset()
    {
        for (const char *table : {"Ze18Product", "Ze18ROHeader", "Ze18RODetail", "Ze18POHeader", "Ze18PODetail",
                                  "Ze18Adjustment"})
            Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        AddProduct(QStringLiteral("P1"), 10.0);
        AddROHeader(QStringLiteral("R1"), 0);
        AddROLine(QStringLiteral("R1"), 0, QStringLiteral("P1"), 2);
        AddPOHeader(QStringLiteral("PO1"), 0);
        AddPOLine(QStringLiteral("PO1"), QStringLiteral("P1"), 5, 0);
        ResetDBErrorHandler();
        log.History.clear();
    }
    int Count(const char *sql) { return database.Db().OpenRecordset(QString::fromLatin1(sql)).Fields(0).Value().ToLong(); }
};

TEST_F(HistoryAfterCommitTest, AFailedCommitLeavesNoHistoryLine)
{
    const struct {
        const char *what;
        std::function<void()> run;
        QString line;
        const char *stored;   // counts 1 once the change is stored
    } changes[] = {
        {"closing a bill", [] { CloseRepairOrder(QStringLiteral("R1"), 0, false); },
         QStringLiteral("User has closed Repair Order R1 - Bill ID: 1"),
         "SELECT COUNT(*) FROM Ze18ROHeader WHERE ROID = 'R1' AND Status = 99"},
        {"opening an order", [] { OpenPurchaseOrder(QStringLiteral("PO1")); },
         QStringLiteral("User has opened Purchase Order PO1"),
         "SELECT COUNT(*) FROM Ze18POHeader WHERE POID = 'PO1' AND Status = 10"},
        {"the month's snapshot", [] { MonthlyOnHandSnapshot(); },
         QStringLiteral("Monthly on-hand inventory adjustments created"),
         "SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = 7"},
    };
    enum class Commit { Succeeds, OwnFails, CallersFails };
    for (const Commit commit : {Commit::Succeeds, Commit::OwnFails, Commit::CallersFails}) {
        for (const auto &c : changes) {
            SCOPED_TRACE(testing::Message() << c.what << " / " << int(commit));
            Reset();
            test::ShownBoxes boxes;
            test::OtherProcess other(database.Path());
            // A reader in its transaction: its shared lock stops every commit until it ends.
            auto holdTheFile = [&] { ASSERT_EQ(other.Run("BEGIN; SELECT COUNT(*) FROM Ze18Class;"), SQLITE_OK); };
            if (commit == Commit::OwnFails) holdTheFile();
            if (commit == Commit::CallersFails) {
                // As the bill editor closes a bill inside its technician check's transaction.
                try {
                    Transaction outer(QStringLiteral("caller"));
                    c.run();
                    EXPECT_FALSE(History().contains(c.line)) << "not before the caller's commit";
                    holdTheFile();
                    outer.Commit();
                    ADD_FAILURE() << "the commit cannot go through while the other side reads";
                } catch (const dao::Error &) {
                }
            } else {
                c.run();
            }
            other.Run("COMMIT");
            EXPECT_FALSE(wsMain->InTransaction());
            const bool stored = commit == Commit::Succeeds;
            EXPECT_EQ(Count(c.stored), stored ? 1 : 0);
            EXPECT_EQ(History().count(c.line), stored ? 1 : 0);
            EXPECT_EQ(boxes.Shown.isEmpty(), commit != Commit::OwnFails) << boxes.Shown.join('\n').toStdString();
        }
    }
}

} // namespace
} // namespace tb
