// Two workstations on one quote: while this quote editor shows QC1, the other one converts it to
// a repair order or deletes it. Nothing this window does may then reach what is now an open
// repair order (billed and taken from stock at its print), or bring the deleted quote back.
#include "QuoteFixture.h"

#include "platform/dao/Recordset.h"
#include "support/OtherProcess.h"
#include <functional>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

class QuoteElsewhereTest : public test::QuoteFixture {
protected:
    // Every header and line of QC1 as text.
    QStringList Stored()
    {
        QStringList out;
        for (const char *sql : {"SELECT * FROM Ze18ROHeader WHERE ROID = 'QC1'",
                                "SELECT * FROM Ze18RODetail WHERE ROID = 'QC1' ORDER BY RODetailID"}) {
            dao::Recordset rs = database.Db().OpenRecordset(QString::fromLatin1(sql));
            for (; !rs.EOF(); rs.MoveNext()) {
                QStringList values;
                for (int i = 0; i < rs.FieldCount(); ++i) values << vb::NzText(rs.Fields(i).Value());
                out << values.join('|');
            }
        }
        return out;
    }
};

TEST_F(QuoteElsewhereTest, NothingReachesAQuoteConvertedOrDeletedElsewhere)
{
    const struct {
        const char *name;
        bool asksFirst;   // the delete question comes before anything is written
        std::function<void()> act;
    } commands[] = {
        {"scan of a new product", false, [this] { ScanQuote(QStringLiteral("BC-P1")); }},
        {"scan of a product on it", false, [this] { ScanQuote(QStringLiteral("BC-P2")); }},
        {"Plus 1", false, [this] { quote->cmdQtyPlus->ClickByUser(); }},
        {"Minus 1", false, [this] { quote->cmdQtyMinus->ClickByUser(); }},
        {"scan /C/5", false, [this] { ScanQuote(QStringLiteral("/C/5")); }},
        {"Delete", true, [this] { quote->cmdDelete->ClickByUser(); }},
        {"header save", false,
         [this] {
             quote->txtVIN->SetText(QStringLiteral("VIN-NEW"));
             quote->cmdSave->ClickByUser();
         }},
    };
    for (const bool converted : {true, false}) {
        for (const auto &c : commands) {
            SCOPED_TRACE(testing::Message() << c.name << (converted ? " after a conversion" : " after a delete"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18RODetail"));
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18ROHeader"));
            AddHeader("QC1", 0, 1);
            AddLine(1201, "QC1", 0, "P2", 2);
            OpenQuote(QStringLiteral("QC1"));
            ASSERT_EQ(quote->WindowMode(), ROEditorBase::modeEdit);
            ClickCell(quote->grdData, 1, ROEditorBase::colProductID);
            {
                test::OtherProcess other(database.Path());
                ASSERT_EQ(other.Run(converted ? "UPDATE Ze18ROHeader SET Status = 0 WHERE ROID = 'QC1'"
                                              : "DELETE FROM Ze18RODetail WHERE ROID = 'QC1';"
                                                "DELETE FROM Ze18ROHeader WHERE ROID = 'QC1';"),
                          SQLITE_OK);
            }
            const QStringList theirs = Stored();
            if (c.asksFirst) prompts.ExpectMsgBox("Delete Quote?", "Do you want to delete", vb::vbYes, Match::Contains);
            if (converted)
                prompts.ExpectMsgBox("Quote Converted",
                                     "Unable to change Quote QC1 - another workstation has converted it to a repair "
                                     "order.  Your change was not saved; it is shown as it now stands.");
            else
                prompts.ExpectMsgBox("Quote Deleted", "Unable to change Quote QC1 - another workstation has deleted it.",
                                     vb::vbOK, Match::Contains);
            c.act();
            prompts.Verify();
            EXPECT_EQ(Stored(), theirs) << "nothing written";
            ASSERT_TRUE(Forms::Find(QStringLiteral("frmQuote")));
            if (converted) {
                // Shown as the open repair order it now is: the quote editor only shows one.
                EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeDisplay);
                EXPECT_EQ(quote->lblStatus->Caption(), "Open");
                EXPECT_EQ(QuoteRows().size(), 1);
            } else {
                EXPECT_EQ(quote->WindowMode(), ROEditorBase::modeAdd);
                EXPECT_EQ(QuoteRows(), QStringList());
            }
            quote->Unload();
        }
    }
}

} // namespace
