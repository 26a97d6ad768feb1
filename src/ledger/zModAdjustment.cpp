#include "ledger/zModAdjustment.h"
#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/Money.h"

#include <optional>

namespace tb {
namespace {

using ledger::Text;
using ledger::SingleOf;
using ledger::CurrencyOf;

struct Row {
    int32_t type = adjUnknown;
    QString productID;
    vb::Currency cost, list;
    float adjQty = 0, oldQty = 0, newQty = 0;
    QString roID;
    int32_t roBillID = 0;
    QString poID, vendorID, useLocationID, techID, comment;
};

struct Product {
    vb::Currency cost, list;
    float onHand = 0;
    float reorderQty = 0;
};

QString NotFoundText(const QString &routine, const QString &productID)
{
    return vb::ErrorInText(routine, QStringLiteral("Product ID ") + productID + QStringLiteral(" not found in the database"));
}

std::optional<Product> ReadProduct(const QString &routine, const QString &productID)
{
    return RetryDB(routine, [&]() -> std::optional<Product> {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT Cost, ListCost, OnHandQty, ReorderQty FROM Ze18Product WHERE ProductID = ?"),
            {Text(productID)});
        if (rs.EOF()) return std::nullopt;
        Product p;
        p.cost = CurrencyOf(rs("Cost").Value());
        p.list = CurrencyOf(rs("ListCost").Value());
        p.onHand = SingleOf(rs("OnHandQty").Value());
        p.reorderQty = SingleOf(rs("ReorderQty").Value());
        return p;
    });
}

// A booking's change of on-hand: the change rounded once to hundredths, the new on-hand formed
// from the stored one and rounded the same way, and that one Single written to the product and
// to the ledger row, so the product's on-hand always equals its rows. The product row is written
// (taking the write lock of the booking's transaction) before it is read, so a concurrent booking
// elsewhere cannot come between the read and the write.
struct OnHandMove {
    Product product;
    float booked = 0, newQty = 0;
};

std::optional<OnHandMove> MoveOnHand(const QString &routine, const QString &productID, double change)
{
    RetryDB(routine, [&] {
        dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET OnHandQty = OnHandQty WHERE ProductID = ?"),
                       {Text(productID)});
    });
    const auto p = ReadProduct(routine, productID);
    if (!p) return std::nullopt;
    OnHandMove m;
    m.product = *p;
    m.booked = vb::RoundQuantity(change);
    m.newQty = vb::RoundQuantity(static_cast<double>(p->onHand) + static_cast<double>(m.booked));
    RetryDB(routine, [&] {
        dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET OnHandQty = ? WHERE ProductID = ?"),
                       {m.newQty, Text(productID)});
    });
    return m;
}

void SetProductColumn(const QString &routine, const QString &productID, const QString &column,
                      const vb::Variant &value)
{
    // The column is one of this module's own constants.
    RetryDB(routine, [&] {
        dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET ") + column + QStringLiteral(" = ? WHERE ProductID = ?"),
                       {value, Text(productID)});
    });
}

// The key rule: one row per product, type and second. The row takes the first second from its
// time stamp on that has no row of this product and type, so a booking never sleeps while its
// transaction holds the database's write lock (other workstations would queue behind the sleep);
// the stamp runs ahead of the clock by the seconds the rule needs. The insert itself finds a
// second already taken (it writes nothing then, and the next second is tried), so no other writer
// can come between the look and the write, inside a transaction or not; any other refusal of the
// row (a text too long, a wrong type) still raises.
void AddRow(const QString &routine, const Row &row, bool retakeTimeOnRetry)
{
    static const QString insert = QStringLiteral(
        "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, "
        "ROID, ROBillID, POID, VendorID, UseLocationID, TechID, Comment) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (ProductID, AdjType, AdjDate) DO NOTHING");
    QDateTime t = ledger::StampNow();
    bool firstAttempt = true;
    dao::Params values{row.type, Text(row.productID), t, row.cost, row.list, row.adjQty, row.oldQty, row.newQty,
                       Text(row.roID), row.roBillID, Text(row.poID), Text(row.vendorID), Text(row.useLocationID),
                       Text(row.techID), Text(row.comment)};
    RetryDB(routine, [&] {
        if (!firstAttempt && retakeTimeOnRetry) t = ledger::StampNow();
        firstAttempt = false;
        for (;;) {
            values[2] = t;
            if (dbMain.Execute(insert, values) > 0) break;
            t = t.addSecs(1);
        }
    });
}

Row NewRow(int32_t type, const QString &productID, const QString &comment)
{
    Row r;
    r.type = type;
    r.productID = productID;
    r.comment = comment;
    r.techID = type == adjMonthlyOnHand ? QString() : strCurrentTechID;
    return r;
}

// One booking: `body` reads and changes the product and adds the row, and returns false when it
// stopped on a missing product. With `atomic` the whole body runs in a transaction of its own
// (a savepoint inside the caller's), so the product never keeps a change without its row. A
// failure is rolled back first, then reported; inside a caller's transaction its box waits until
// the caller's transaction has ended.
QString g_lastFailure;
int g_failuresToCaller = 0;

template <class F>
bool Book(const QString &routine, bool atomic, F &&body)
{
    std::optional<Transaction> tx;
    bool written = false;
    g_lastFailure.clear();
    Attempt([&] {
        if (atomic) tx.emplace(routine);
        written = body();
        if (tx) {
            if (written) tx->Commit();
            else tx->Rollback();
        }
    }, [&](const QString &description) {
        if (tx) tx->Rollback();
        written = false;
        g_lastFailure = vb::ErrorInText(routine, description);
        // A caller that words the message itself shows it after its rollback.
        if (g_failuresToCaller > 0 && wsMain && wsMain->InTransaction()) LogError(g_lastFailure);
        else ReportError(g_lastFailure, QStringLiteral("Internal Error"));
    });
    return written;
}

} // namespace

QString LastAdjustmentFailure() { return g_lastFailure; }

AdjustmentFailuresToCaller::AdjustmentFailuresToCaller() { ++g_failuresToCaller; }
AdjustmentFailuresToCaller::~AdjustmentFailuresToCaller() { --g_failuresToCaller; }

bool CreateNewProductAdjustment(const QString &productID, vb::Currency cost, vb::Currency listPrice, float qty,
                                const QString &vendorID, const QString &comment)
{
    const QString routine = QStringLiteral("CreateNewProductAdjustment");
    return Book(routine, false, [&] {
        Row r = NewRow(adjNewProduct, productID, comment);
        r.cost = cost;
        r.list = listPrice;
        r.adjQty = qty;
        r.newQty = qty;
        r.vendorID = vendorID;
        AddRow(routine, r, false);
        return true;
    });
}

bool CreateMonthlyOnHandAdjustment(const QString &productID, vb::Currency cost, vb::Currency listPrice, float qty,
                                   const QString &comment)
{
    const QString routine = QStringLiteral("CreateMonthlyOnHandAdjustment");
    return Book(routine, false, [&] {
        Row r = NewRow(adjMonthlyOnHand, productID, comment);
        r.cost = cost;
        r.list = listPrice;
        r.adjQty = r.oldQty = r.newQty = qty;
        AddRow(routine, r, false);
        return true;
    });
}

bool CreateOnHandQtyAdjustment(const QString &productID, float oldQty, float newQty, const QString &comment,
                               bool updateProduct)
{
    const QString routine = QStringLiteral("CreateOnHandQtyAdjustment");
    return Book(routine, updateProduct, [&] {
        Row r = NewRow(adjPhysicalInventory, productID, comment);
        if (const auto p = ReadProduct(routine, productID)) {
            r.cost = p->cost;
            r.list = p->list;
            if (updateProduct) SetProductColumn(routine, productID, QStringLiteral("OnHandQty"), newQty);
        } else {
            LogError(NotFoundText(routine, productID));
        }
        r.adjQty = vb::RoundQuantity(static_cast<double>(newQty) - static_cast<double>(oldQty));
        r.oldQty = oldQty;
        r.newQty = newQty;
        AddRow(routine, r, true);
        return true;
    });
}

bool CreateOnHandQtyAdjustmentChange(const QString &productID, float change, const QString &comment)
{
    const QString routine = QStringLiteral("CreateOnHandQtyAdjustmentChange");
    return Book(routine, true, [&] {
        const auto m = MoveOnHand(routine, productID, change);
        if (!m) { LogError(NotFoundText(routine, productID)); return false; }
        Row r = NewRow(adjPhysicalInventory, productID, comment);
        r.cost = m->product.cost;
        r.list = m->product.list;
        r.adjQty = m->booked;
        r.oldQty = m->product.onHand;
        r.newQty = m->newQty;
        AddRow(routine, r, true);
        return true;
    });
}

bool CreateOnHandQtyAdjustmentReplace(const QString &productID, float counted, const QString &comment)
{
    const QString routine = QStringLiteral("CreateOnHandQtyAdjustmentReplace");
    return Book(routine, true, [&] {
        const auto p = ReadProduct(routine, productID);
        if (!p) { LogError(NotFoundText(routine, productID)); return false; }
        const float now = vb::RoundQuantity(counted);
        SetProductColumn(routine, productID, QStringLiteral("OnHandQty"), now);
        Row r = NewRow(adjPhysicalInventory, productID, comment);
        r.cost = p->cost;
        r.list = p->list;
        r.adjQty = vb::RoundQuantity(static_cast<double>(now) - static_cast<double>(p->onHand));
        r.oldQty = p->onHand;
        r.newQty = now;
        AddRow(routine, r, true);
        return true;
    });
}

bool CreateROUsageAdjustment(const QString &productID, float qtyUsed, const QString &roID, int32_t billID,
                             vb::Currency unitCost, vb::Currency unitList, const QString &useLocationID,
                             const QString &comment)
{
    const QString routine = QStringLiteral("CreateROUsageAdjustment");
    return Book(routine, true, [&] {
        const auto m = MoveOnHand(routine, productID, -static_cast<double>(qtyUsed));
        if (!m) { LogError(NotFoundText(routine, productID)); return false; }
        Row r = NewRow(adjROUsage, productID, comment);
        r.cost = unitCost;
        r.list = unitList;
        r.adjQty = -m->booked;
        r.oldQty = m->product.onHand;
        r.newQty = m->newQty;
        r.roID = roID;
        r.roBillID = billID;
        r.useLocationID = useLocationID;
        AddRow(routine, r, true);
        return true;
    });
}

bool CreatePOReceiptAdjustment(const QString &productID, float qtyReceived, float unitsPerOrderUnit,
                               const QString &poID, const QString &vendorID, vb::Currency unitCost,
                               vb::Currency unitList, const QString &comment)
{
    const QString routine = QStringLiteral("CreatePOReceiptAdjustment");
    const float factor = unitsPerOrderUnit >= 1.0f ? unitsPerOrderUnit : 1.0f;   // NaN counts as 1 too
    return Book(routine, true, [&] {
        const auto m = MoveOnHand(routine, productID, static_cast<double>(qtyReceived) * factor);
        if (!m) { LogError(NotFoundText(routine, productID)); return false; }
        Row r = NewRow(adjPOReceipt, productID, comment);
        r.cost = unitCost;
        r.list = unitList;
        r.adjQty = m->booked;
        r.oldQty = m->product.onHand;
        r.newQty = m->newQty;
        r.poID = poID;
        r.vendorID = vendorID;
        AddRow(routine, r, true);
        return true;
    });
}

bool CreateReturnToVendorAdjustment(const QString &productID, float qty, const QString &vendorID,
                                    const QString &comment)
{
    const QString routine = QStringLiteral("CreateReturnToVendorAdjustment");
    const float q = -std::fabs(qty);
    return Book(routine, true, [&] {
        const auto p = ReadProduct(routine, productID);
        if (!p) { LogError(NotFoundText(routine, productID)); return false; }
        const float factor = p->reorderQty > 0.0f ? p->reorderQty : 1.0f;
        const auto m = MoveOnHand(routine, productID, static_cast<double>(q) * factor);
        if (!m) { LogError(NotFoundText(routine, productID)); return false; }
        Row r = NewRow(adjPOReceipt, productID, comment);
        r.cost = m->product.cost;
        r.list = m->product.list;
        r.adjQty = m->booked;
        r.oldQty = m->product.onHand;
        r.newQty = m->newQty;
        r.vendorID = vendorID;
        AddRow(routine, r, true);
        return true;
    });
}

namespace {

bool PriceAdjustment(const QString &routine, int32_t type, const QString &column, const QString &productID,
                     vb::Currency value, const QString &comment, bool updateProduct)
{
    return Book(routine, updateProduct, [&] {
        if (updateProduct) {
            if (ReadProduct(routine, productID)) SetProductColumn(routine, productID, column, value);
            else LogError(NotFoundText(routine, productID));
        }
        Row r = NewRow(type, productID, comment);
        if (type == adjCostChange) r.cost = value;
        else r.list = value;
        AddRow(routine, r, true);
        return true;
    });
}

} // namespace

bool CreateCostAdjustment(const QString &productID, vb::Currency newCost, const QString &comment, bool updateProduct)
{
    return PriceAdjustment(QStringLiteral("CreateCostAdjustment"), adjCostChange, QStringLiteral("Cost"), productID,
                           newCost, comment, updateProduct);
}

bool CreateListAdjustment(const QString &productID, vb::Currency newList, const QString &comment, bool updateProduct)
{
    return PriceAdjustment(QStringLiteral("CreateListAdjustment"), adjListPriceChange, QStringLiteral("ListCost"),
                           productID, newList, comment, updateProduct);
}

} // namespace tb
