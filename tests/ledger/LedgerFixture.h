/*
 * Gives each ledger test a database it can fill and inspect without going through the routines
 * under test. The Add helpers insert rows with plain SQL, the routine then runs, and OnHand,
 * Field, Rows, Errors and History read back what it left. Clock, log path and current technician
 * are globals, so SetUp points the first two at this fixture and TearDown clears all three before
 * the next test. A derived fixture with its own SetUp calls LedgerTest::SetUp first.
 */
#pragma once
// A fresh database with a frozen clock, a log recorder and scripted prompts, plus small helpers
// that put products, repair orders and purchase orders in and read ledger rows back.
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "platform/system/Clock.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace QString
// lives in, which these macros open when Qt is built with one. Without it a failed comparison
// would not show the text as a quoted string.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tb::test {

// One Ze18Adjustment row in plain types. Null numbers arrive as 0 and Null text as an empty
// string, so a test cannot tell them apart by value.
struct LedgerRow {
    int32_t type = 0;
    QString productID;
    QDateTime adjDate;
    double cost = 0, list = 0;
    float adjQty = 0, oldQty = 0, newQty = 0;
    QString roID;
    int32_t roBillID = 0;
    QString poID, vendorID, useLocationID, techID, comment;
    // Set when at least one of the seven text columns Rows reads was Null, which an empty string
    // alone would hide.
    bool anyTextNull = false;
};

class LedgerTest : public DatabaseTest {
protected:
    LedgerTest() : clock(QDateTime(QDate(2024, 3, 3), QTime(8, 15, 0))) {}

    void SetUp() override
    {
        // The global keeps a pointer to a member of this fixture, so TearDown has to reset it
        // before the fixture is destroyed.
        sys::SetClock(&clock);
        strLogFile = database.Folder().File(QStringLiteral("tallybay.log"));
    }
    void TearDown() override
    {
        sys::SetClock(nullptr);
        strLogFile.clear();
        strCurrentTechID.clear();
    }

    void Exec(const QString &sql, const dao::Params &params = {}) { database.Db().Execute(sql, params); }

    // A product; a Null argument stores Null.
    void AddProduct(const QString &id, const vb::Variant &onHand, const vb::Variant &cost = 1.25,
                    const vb::Variant &list = 2.5, const vb::Variant &reorderQty = vb::Null, int32_t status = 0)
    {
        Exec(QStringLiteral("INSERT INTO Ze18Product (ProductID, OnHandQty, Cost, ListCost, ReorderQty, Status) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {id, Single(onHand), Money(cost), Money(list), Single(reorderQty), status});
    }
    float OnHand(const QString &id)
    {
        const vb::Variant v = GetDBField(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"),
                                         QStringLiteral("OnHandQty"), {id});
        // A Null or Empty value reads as 0; use Field where the difference between Null and zero
        // matters.
        return v.IsNull() || v.IsEmpty() ? 0.0f : v.ToSingle();
    }

    void AddROHeader(const QString &roID, int32_t billID, int32_t status = 0, const QDateTime &roDate = QDateTime())
    {
        // An invalid date, the default, is stored as Null.
        Exec(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, RODate) VALUES (?, ?, ?, ?)"),
             {roID, billID, status, roDate.isValid() ? vb::Variant(roDate) : vb::Variant(vb::Null)});
    }
    void AddROLine(const QString &roID, int32_t billID, const QString &productID, const vb::Variant &qty,
                   const vb::Variant &cost = 1.0, const vb::Variant &list = 2.0)
    {
        // Repair order and purchase order lines draw on the same counter, so the first line a test
        // adds gets ID 1 whichever table it goes to.
        Exec(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, Qty, ProductCost, ProductList, "
                            "UseLocationID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {++nextLine_, roID, billID, productID, Single(qty), Money(cost), Money(list), QStringLiteral("Hood")});
    }
    void AddPOHeader(const QString &poID, int32_t status)
    {
        Exec(QStringLiteral("INSERT INTO Ze18POHeader (POID, Status) VALUES (?, ?)"), {poID, status});
    }
    void AddPOLine(const QString &poID, const QString &productID, const vb::Variant &ordered, const vb::Variant &received,
                   const vb::Variant &backOrder = vb::Null, const vb::Variant &cost = 1.0)
    {
        Exec(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered, QtyReceived, QtyBackOrder, "
                            "ProductCost) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {++nextLine_, poID, productID, Single(ordered), Single(received), Single(backOrder), Money(cost)});
    }
    vb::Variant Field(const QString &table, const QString &condition, const QString &field, const dao::Params &params)
    {
        return GetDBField(table, condition, field, params);
    }

    std::vector<LedgerRow> Rows(const QString &where = QStringLiteral("1 = 1"), const dao::Params &params = {})
    {
        std::vector<LedgerRow> out;
        // The clock stands still unless a test advances it, so many rows share one AdjDate; rowid
        // then keeps them in the order they were booked. The condition is spliced into the SQL,
        // its values are bound.
        dao::Recordset rs = database.Db().OpenRecordset(
            QStringLiteral("SELECT * FROM Ze18Adjustment WHERE ") + where + QStringLiteral(" ORDER BY AdjDate, rowid"), params);
        for (; !rs.EOF(); rs.MoveNext()) {
            LedgerRow r;
            auto text = [&](const char *name) {
                const vb::Variant v = rs(QString::fromLatin1(name)).Value();
                if (v.IsNull()) { r.anyTextNull = true; return QString(); }
                return v.ToString();
            };
            auto num = [&](const char *name) {
                const vb::Variant v = rs(QString::fromLatin1(name)).Value();
                return v.IsNull() ? 0.0 : v.ToDouble();
            };
            r.type = rs("AdjType").Value().ToLong();
            r.productID = text("ProductID");
            r.adjDate = rs("AdjDate").Value().ToDate();
            r.cost = num("Cost");
            r.list = num("ListPrice");
            r.adjQty = static_cast<float>(num("AdjQty"));
            r.oldQty = static_cast<float>(num("OldQty"));
            r.newQty = static_cast<float>(num("NewQty"));
            r.roID = text("ROID");
            r.roBillID = static_cast<int32_t>(num("ROBillID"));
            r.poID = text("POID");
            r.vendorID = text("VendorID");
            r.useLocationID = text("UseLocationID");
            r.techID = text("TechID");
            r.comment = text("Comment");
            out.push_back(r);
        }
        return out;
    }

    QStringList Errors() const { return LogRecorder::Messages(log.Errors); }
    QStringList History() const { return LogRecorder::Messages(log.History); }

    // Narrows to single precision before storing, as quantities are held; Null passes through,
    // since converting it would lose it.
    static vb::Variant Single(const vb::Variant &v) { return v.IsNull() ? v : vb::Variant(v.ToSingle()); }
    static vb::Variant Money(const vb::Variant &v) { return v.IsNull() ? v : vb::Variant(v.ToCurrency()); }

    int32_t nextLine_ = 0;
    sys::FakeClock clock;
    LogRecorder log;
    ScriptedPrompts prompts;
};

} // namespace tb::test
