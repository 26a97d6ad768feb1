// A history line that reports a stored change waits for the commit of the outermost transaction
// and goes with any rollback of the scope it was logged in: nested scopes as the windows and the
// ledger routines nest them.
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>
#include <functional>

using namespace tb;

namespace {

class HistoryOnCommitTest : public test::DatabaseTest {
protected:
    QStringList Lines() const { return test::LogRecorder::Messages(log.History); }
    test::TestLog log{database.Folder().File(QStringLiteral("tallybay.log"))};
};

TEST_F(HistoryOnCommitTest, ALineIsWrittenOnlyWhenItsChangeIsCommitted)
{
    const struct {
        const char *what;
        std::function<void()> run;
        QStringList written;
    } cases[] = {
        {"no transaction", [] { LogHistoryOnCommit("alone"); }, {"alone"}},
        {"committed",
         [] {
             Transaction t("t");
             LogHistoryOnCommit("one");
             LogHistoryOnCommit("two");
             t.Commit();
         },
         {"one", "two"}},
        {"rolled back",
         [] {
             Transaction t("t");
             LogHistoryOnCommit("one");
             t.Rollback();
         },
         {}},
        {"left without a commit",
         [] {
             Transaction t("t");
             LogHistoryOnCommit("one");
         },
         {}},
        {"inner scope committed, outer rolled back",
         [] {
             Transaction outer("outer");
             {
                 Transaction inner("inner");
                 LogHistoryOnCommit("inner");
                 inner.Commit();
             }
             outer.Rollback();
         },
         {}},
        {"inner scope rolled back, outer committed",
         [] {
             Transaction outer("outer");
             LogHistoryOnCommit("outer");
             {
                 Transaction inner("inner");
                 LogHistoryOnCommit("inner");
             }
             {
                 Transaction kept("kept");
                 LogHistoryOnCommit("kept");
                 kept.Commit();
             }
             outer.Commit();
         },
         {"outer", "kept"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log.History.clear();
        c.run();
        EXPECT_EQ(Lines(), c.written);
        EXPECT_FALSE(wsMain->InTransaction());
    }
}

// Only the outermost commit writes: inside it, a finished inner scope has still written nothing.
TEST_F(HistoryOnCommitTest, NothingIsWrittenBeforeTheOutermostCommit)
{
    Transaction outer("outer");
    {
        Transaction inner("inner");
        LogHistoryOnCommit("closed");
        inner.Commit();
    }
    EXPECT_TRUE(Lines().isEmpty());
    outer.Commit();
    EXPECT_EQ(Lines(), QStringList{"closed"});
}

} // namespace
