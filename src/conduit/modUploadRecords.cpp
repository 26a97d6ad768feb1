// The handling of one handheld record of each uploaded table: its fields, its checks with their
// HotSync lines, and the rows it writes. Every ID reaches the database as a bound value.
#include "conduit/modCDKConversions.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modUpload.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModGeneral.h"
#include "ledger/zModAdjustment.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbStrings.h"
#include <cfenv>
#include <cmath>

namespace tb {
namespace {

using vb::Currency;

// Texts never go to the database as Null.
QString Text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }

QString TrimmedText(const QByteArray &data, int32_t &at) { return Text(vb::Trim(BytesToString(data, at))); }

// The nearest fixed-point value with `decimals` places (0 to 4); an exact half goes to the even
// neighbour.
Currency RoundCurrency(Currency value, int decimals)
{
    int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    const int64_t raw = value.Raw();
    int64_t q = raw / unit;
    const int64_t r = raw % unit < 0 ? -(raw % unit) : raw % unit;
    if (2 * r > unit || (2 * r == unit && q % 2 != 0)) q += raw < 0 ? -1 : 1;
    return Currency::FromRaw(q * unit);
}

// A handheld number as a fixed-point value with four decimals (a value that is no number, or
// beyond the range, raises overflow and the record is refused).
Currency ToCurrency(float value) { return Currency::FromDouble(double(value)); }

// Rounded straight from the handheld's number, so that no second rounding moves a half.
Currency ToCurrency2(float value)
{
    if (!std::isfinite(value)) return Currency::FromDouble(double(value));
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double cents = std::nearbyint(double(value) * 100.0);
    std::fesetround(old);
    return Currency::FromDouble(cents / 100.0);
}

QString ProductName(const QString &productID)
{
    return NullToBlank(get_db_field(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("ProductName"),
                                    {productID}))
        .ToString();
}

RecordOutcome Skip(const QString &line)
{
    HotSyncLogError(line);
    return RecordOutcome::Skipped;
}

float SingleOf(const vb::Variant &v)
{
    const vb::Variant x = NullToBlank(v);
    return x.IsEmpty() ? 0.0f : x.ToSingle();
}

} // namespace

RecordOutcome HandlePODetail(const QByteArray &data)
{
    int32_t at = 0;
    BytesToLong(data, at);
    const QString poID = TrimmedText(data, at);
    const QString productID = TrimmedText(data, at);
    const Currency qty = ToCurrency(BytesToSingle(data, at));
    const Currency unitCost = ToCurrency(BytesToSingle(data, at));
    const Currency unitList = ToCurrency2(BytesToSingle(data, at));
    const QString reorderUnit = TrimmedText(data, at);
    const Currency reorderQty = ToCurrency(BytesToSingle(data, at));
    BytesToByte(data, at);
    const Currency lineCost = RoundCurrency(unitCost * reorderQty, 2);
    const Currency lineList = RoundCurrency(unitList * reorderQty, 2);

    AppendUserLog(QStringLiteral("POID ID = ") + poID + QStringLiteral(", Product = ") + productID + QStringLiteral(", Qty = ") +
                  vb::CurrencyToString(qty));
    if (poID.isEmpty()) return Skip(QStringLiteral("PO ID is blank - record skipped on Product ID ") + productID);
    if (productID.isEmpty()) return Skip(QStringLiteral("Product ID is blank - record skipped for POID ") + poID);
    if (qty <= Currency()) return Skip(QStringLiteral("Quantity <= 0 - record skipped for POID ") + poID);
    const QString name = ProductName(productID);
    if (name.isEmpty())
        return Skip(QStringLiteral("PO ID ") + poID + QStringLiteral(" can't order product ") + productID +
                    QStringLiteral(" - this product is not longer valid"));
    {
        dao::Recordset header = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18POHeader WHERE POID = ?"), {poID});
        if (!header.EOF() && NullToZero(header(QStringLiteral("Status")).Value()).ToLong() != 0)
            return Skip(QStringLiteral("PO ID ") + poID +
                        QStringLiteral(" already exists and can't be changed - Palm duplicate PO ID lost"));
    }

    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18PODetail WHERE POID = ? and ProductID = ?"),
                                             {poID, productID});
    if (rs.EOF()) {
        rs.AddNew();
        rs(QStringLiteral("PODetailID")) = get_next_counter(QStringLiteral("Ze18PODetail"), QStringLiteral("PODetailID"), int32_t(1));
        rs(QStringLiteral("POID")) = poID;
        rs(QStringLiteral("QtyOrdered")) = float(qty.ToDouble());
        rs(QStringLiteral("QtyBackOrder")) = float(qty.ToDouble());
    } else {
        rs.Edit();
        rs(QStringLiteral("QtyOrdered")) = SingleOf(rs(QStringLiteral("QtyOrdered")).Value()) + float(qty.ToDouble());
        rs(QStringLiteral("QtyBackOrder")) = SingleOf(rs(QStringLiteral("QtyBackOrder")).Value()) + float(qty.ToDouble());
    }
    rs(QStringLiteral("ProductCost")) = lineCost;
    rs(QStringLiteral("ProductList")) = lineList;
    rs(QStringLiteral("ProductUnitCost")) = unitCost;
    rs(QStringLiteral("ProductUnitList")) = unitList;
    rs(QStringLiteral("ProductReorderUnit")) = reorderUnit;
    rs(QStringLiteral("ProductReorderQty")) = float(reorderQty.ToDouble());
    rs(QStringLiteral("ProductID")) = productID;
    rs(QStringLiteral("ProductName")) = name;
    rs(QStringLiteral("DateUpdated")) = sys::Now();
    rs.Update();
    return RecordOutcome::Written;
}

RecordOutcome HandlePOHeader(const QByteArray &data)
{
    int32_t at = 0;
    const QString poID = TrimmedText(data, at);
    AppendUserLog(QStringLiteral("POID ID = ") + poID);
    if (poID.isEmpty()) return Skip(QStringLiteral("PO ID is blank - record skipped"));
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18POHeader WHERE POID = ?"), {poID});
    if (!rs.EOF()) return RecordOutcome::PassedOver;
    rs.AddNew();
    rs(QStringLiteral("POID")) = poID;
    rs(QStringLiteral("PODate")) = HandheldSecondsToDate(data, at);
    rs(QStringLiteral("TechID")) = Text(BytesToString(data, at));
    rs(QStringLiteral("VendorID")) = Text(BytesToString(data, at));
    rs(QStringLiteral("Status")) = int32_t(0);
    const QDateTime now = sys::Now();
    rs(QStringLiteral("DateUploaded")) = now;
    rs(QStringLiteral("DateUpdated")) = now;
    rs.Update();
    return RecordOutcome::Written;
}

RecordOutcome HandleRODetail(const QByteArray &data)
{
    int32_t at = 0;
    BytesToLong(data, at);
    const QString roID = TrimmedText(data, at);
    const QString productID = TrimmedText(data, at);
    const QString techID = Text(BytesToString(data, at));
    const Currency qty = ToCurrency(BytesToSingle(data, at));
    const Currency cost = ToCurrency(BytesToSingle(data, at));
    const Currency list = ToCurrency2(BytesToSingle(data, at));
    const bool billable = BytesToByte(data, at);
    const QString useLocationID = Text(BytesToString(data, at));

    AppendUserLog(QStringLiteral("ROID ID = ") + roID + QStringLiteral(", Product = ") + productID + QStringLiteral(", Qty = ") +
                  vb::CurrencyToString(qty) + QStringLiteral(", Tech = ") + techID);
    if (roID.isEmpty()) return Skip(QStringLiteral("ROID is blank - record skipped on Product ID ") + productID);
    if (productID.isEmpty()) return Skip(QStringLiteral("Product ID is blank - record skipped for ROID ") + roID);
    if (techID.isEmpty()) return Skip(QStringLiteral("Tech ID is blank - record skipped for ROID ") + roID);
    if (qty <= Currency()) return Skip(QStringLiteral("Quantity <= 0 - record skipped for ROID ") + roID);
    const QString name = ProductName(productID);
    if (name.isEmpty())
        return Skip(QStringLiteral("ROID ") + roID + QStringLiteral(" can't order product ") + productID +
                    QStringLiteral(" - this product is not longer valid"));

    dao::Recordset rs = dbMain.OpenRecordset(
        QStringLiteral("SELECT * FROM Ze18RODetail WHERE BillID = 0 and ROID = ? and ProductID = ? and UseLocationID = ?"),
        {roID, productID, useLocationID});
    if (rs.EOF()) {
        rs.AddNew();
        rs(QStringLiteral("TechID")) = techID;
        rs(QStringLiteral("BillID")) = int32_t(0);
        rs(QStringLiteral("RODetailID")) = get_next_counter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID"), int32_t(1));
        rs(QStringLiteral("ROID")) = roID;
        rs(QStringLiteral("UseLocationID")) = useLocationID;
        rs(QStringLiteral("Qty")) = float(qty.ToDouble());
    } else {
        rs.Edit();
        rs(QStringLiteral("Qty")) = SingleOf(rs(QStringLiteral("Qty")).Value()) + float(qty.ToDouble());
    }
    rs(QStringLiteral("ProductID")) = productID;
    rs(QStringLiteral("ProductName")) = name;
    rs(QStringLiteral("ProductCost")) = cost;
    rs(QStringLiteral("ProductList")) = list;
    rs(QStringLiteral("Billable")) = billable;
    rs(QStringLiteral("DateUpdated")) = sys::Now();
    rs.Update();
    return RecordOutcome::Written;
}

RecordOutcome HandleROHeader(const QByteArray &data)
{
    int32_t at = 0;
    const QString roID = TrimmedText(data, at);
    AppendUserLog(QStringLiteral("ROID ID = ") + roID);
    if (roID.isEmpty()) return Skip(QStringLiteral("ROID is blank - record skipped"));
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = ? and BillID = 0"), {roID});
    if (!rs.EOF()) return RecordOutcome::PassedOver;
    rs.AddNew();
    rs(QStringLiteral("ROID")) = roID;
    rs(QStringLiteral("RODate")) = HandheldSecondsToDate(data, at);
    rs(QStringLiteral("BillID")) = int32_t(0);
    rs(QStringLiteral("Status")) = int32_t(0);
    const QDateTime now = sys::Now();
    rs(QStringLiteral("DateUploaded")) = now;
    rs(QStringLiteral("DateUpdated")) = now;
    rs.Update();
    return RecordOutcome::Written;
}

RecordOutcome HandlePhysical(const QByteArray &data)
{
    int32_t at = 0;
    const QString productID = TrimmedText(data, at);
    const float qty = BytesToSingle(data, at);
    const QString techID = TrimmedText(data, at);
    const QString comment = TrimmedText(data, at);
    strCurrentTechID = techID;

    AppendUserLog(QStringLiteral("Product ID = ") + productID + QStringLiteral(", Quantity = ") + vb::SingleToString(qty) +
                  QStringLiteral(", TechID = ") + techID);
    if (productID.isEmpty()) return Skip(QStringLiteral("Product ID is blank - record skipped"));
    if (!(qty > 0.0f)) return Skip(QStringLiteral("Quantity <= 0 - record skipped for Prodict D ") + productID);
    if (ProductName(productID).isEmpty())
        return Skip(QStringLiteral("Product ") + productID + QStringLiteral(" is not longer valid"));
    // The ledger row's technician column holds 10 characters: refused here, before the booking.
    if (techID.size() > 10) throw dao::Error(dao::errFieldTooSmall, dao::DescriptionOf(dao::errFieldTooSmall));

    TakeLastRefusal();
    if (!CreateOnHandQtyAdjustmentReplace(productID, qty, comment)) {
        const ConduitRefusal refusal = TakeLastRefusal();
        if (refusal.RefusedValue) throw dao::Error(refusal.Number, refusal.Description);
        throw UploadAbandoned{refusal.Number != 0 ? refusal.Description
                                                  : QStringLiteral("the count of product ") + productID + QStringLiteral(" was not booked")};
    }
    return RecordOutcome::Written;
}

} // namespace tb
