// The one writer of a repair order's header: what the editor, the quote editor, the CCC import
// and the handheld each store in a new bill's header.
#include "LedgerFixture.h"
#include "ledger/ModRepairOrderHeaders.h"

using namespace tb;

namespace {

// Drives AddRepairOrderHeader from a table of cases, one for each caller, and reads the stored row
// back from Ze18ROHeader, so that the columns a caller leaves out are checked as well as those it
// fills. Each pass empties the table and puts a printed bill of the same order beside the new
// header. That row is read again at the end of the pass to see that its status was left alone.
class RepairOrderHeadersTest : public test::LedgerTest {};

TEST_F(RepairOrderHeadersTest, EachCallersHeaderHoldsItsStatusVehicleAndDates)
{
    const QDateTime now = sys::Now();
    const RepairOrderVehicle car{QStringLiteral("VIN9"), QStringLiteral("2019"), QStringLiteral("Ford"),
                                 QStringLiteral("Focus"), QStringLiteral("Sedan"), QStringLiteral("Acme"),
                                 QStringLiteral("3.5"), QStringLiteral("1.5")};
    const struct {
        const char *caller;
        ROStatus status;
        bool vehicle;
        vb::Variant uploaded, updated;
    } cases[] = {
        {"repair-order editor", kROOpen, true, vb::Variant(), now},
        {"quote editor", kROQuote, true, vb::Variant(), now},
        {"CCC import", kROOpen, false, vb::Variant(), vb::Variant()},
        {"handheld", kROOpen, false, now, now},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caller);
        Exec(QStringLiteral("DELETE FROM Ze18ROHeader"));
        // Shares its ROID with the header about to be added and differs in BillID, 1 against 0, so
        // both reads below have to name the bill as well as the order.
        AddROHeader(QStringLiteral("RO1"), 1, kROPrinted);      // a printed bill of the same order stays
        RepairOrderHeader header;
        header.ROID = QStringLiteral("RO1");
        header.RODate = now;
        header.Status = c.status;
        if (c.vehicle) header.Vehicle = car;
        header.DateUploaded = c.uploaded;
        header.DateUpdated = c.updated;
        AddRepairOrderHeader(header);
        dao::Recordset h = database.Db().OpenRecordset(QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = 'RO1' AND BillID = 0"));
        ASSERT_FALSE(h.EOF());
        EXPECT_EQ(h("Status").Value().ToLong(), int32_t(c.status));
        EXPECT_EQ(h("RODate").Value().ToDate(), now);
        // VIN stands for the whole vehicle here: it must be Null when the header was given no
        // Vehicle.
        EXPECT_EQ(h("VIN").Value().IsNull(), !c.vehicle);
        if (c.vehicle) {
            EXPECT_EQ(h("CarMake").Value().ToString(), QStringLiteral("Ford"));
            EXPECT_EQ(h("InsuranceName").Value().ToString(), QStringLiteral("Acme"));
            EXPECT_EQ(h("RefinishHrs").Value().ToString(), QStringLiteral("1.5"));
        }
        // An empty Variant must arrive as Null in the column. The quote editor's row, for
        // instance, has Null in DateUploaded and a date in DateUpdated.
        EXPECT_EQ(h("DateUploaded").Value().IsNull(), c.uploaded.IsEmpty());
        EXPECT_EQ(h("DateUpdated").Value().IsNull(), c.updated.IsEmpty());
        EXPECT_EQ(Field(QStringLiteral("Ze18ROHeader"), QStringLiteral("ROID = 'RO1' AND BillID = 1"), QStringLiteral("Status"), {})
                      .ToLong(),
                  int32_t(kROPrinted));
    }
}

} // namespace
