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
#include "ledger/LedgerCommon.h"
#include "ledger/ModPurchaseOrders.h"
#include "ledger/ModRepairOrderHeaders.h"
#include "ledger/ModRepairOrderLines.h"
#include "ledger/zModAdjustment.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/IdChunks.h"
#include "platform/dao/Recordset.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <cfenv>
#include <cmath>
#include <QHash>
#include <QSet>
#include "platform/dao/NoCaseKey.h"
#include <map>
#include <memory>

namespace tb {

using dao::NoCaseKey;
namespace {

using vb::Currency;

using ledger::SingleOf;
using ledger::Text;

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

// A handheld quantity: as above (beyond Currency it raises overflow, so a count or an order of 1e20
// never reaches a line or the on-hand), and beyond the quantity column's range too.
Currency ToQuantity(float value)
{
    if (!vb::QuantityFits(double(value))) vb::RaiseOverflow();
    return ToCurrency(value);
}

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

// While an UploadLookups lives: the names of the products read ahead (by NoCaseKey; an ID read
// ahead and not found, or a product without a name, has an empty name), and the purchase-order
// headers found stored, with their status.
bool g_lookupsActive = false;
QHash<QString, QString> g_productNames;
QHash<QString, int32_t> g_storedPOStatus;

// The IDs read ahead per query (dao::ChunkParams).
constexpr int kNamesPerQuery = 200;

void ReadProductNamesAhead(const QSet<QString> &keys, const std::vector<QString> &ids)
{
    const QString sql = QStringLiteral("SELECT ProductID, ProductName FROM Ze18Product WHERE ProductID IN (") +
                        dao::Placeholders(kNamesPerQuery) + QLatin1Char(')');
    QHash<QString, QString> names;
    for (const QString &key : keys) names.insert(key, QString());
    for (size_t from = 0; from < ids.size(); from += kNamesPerQuery) {
        for (dao::Recordset rs = dbMain.OpenRecordset(sql, dao::ChunkParams(ids, from, kNamesPerQuery)); !rs.EOF(); rs.MoveNext())
            names[NoCaseKey(rs.Fields(0).Value().ToString())] = NullToBlank(rs.Fields(1).Value()).ToString();
    }
    g_productNames = std::move(names);
}

QString ProductName(const QString &productID)
{
    if (g_lookupsActive)
        if (const auto known = g_productNames.constFind(NoCaseKey(productID)); known != g_productNames.constEnd()) return *known;
    return NullToBlank(get_db_field(QStringLiteral("Ze18Product"), QStringLiteral("ProductID = ?"), QStringLiteral("ProductName"),
                                    {productID}))
        .ToString();
}

RecordOutcome Skip(const QString &line)
{
    HotSyncLogError(line);
    return RecordOutcome::Skipped;
}



// The declared types of a table's columns as the open database states them, read once per
// connection: a value is converted for its column here exactly as a field assignment converts it
// (the same checks and errors, the same stored form), and then written by a statement of its own.
struct TableColumns {
    std::weak_ptr<dao::Connection> conn;
    QHash<QString, std::pair<QString, dao::ColumnType>> byName;      // name -> schema name, type
};

const TableColumns &ColumnsOf(const QString &table)
{
    static std::map<QString, TableColumns> known;       // its entries stay where they are
    const std::shared_ptr<dao::Connection> conn = dbMain.SharedConnection();
    TableColumns &t = known[table];
    if (conn && t.conn.lock() == conn) return t;
    t = TableColumns{};
    dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 0"));
    for (int i = 0; i < rs.FieldCount(); ++i) {
        dao::Field f = rs.Fields(i);
        const QString name = f.Name();
        // By the schema's spelling (the names used here) and by its lower-case form.
        if (!t.byName.contains(name.toLower())) t.byName.insert(name.toLower(), {name, f.Type()});
        if (!t.byName.contains(name)) t.byName.insert(name, {name, f.Type()});
    }
    t.conn = conn;
    return t;
}

// The schema's name and type of a column, found by either spelling; raises for a column the
// table does not have.
const std::pair<QString, dao::ColumnType> &ColumnOf(const TableColumns &columns, const QString &column)
{
    auto it = columns.byName.constFind(column);
    if (it == columns.byName.constEnd()) it = columns.byName.constFind(column.toLower());
    if (it == columns.byName.constEnd())
        throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound) + QStringLiteral(" (") + column + QLatin1Char(')'));
    return *it;
}

// Each value converted for its column of `table` as a field assignment converts it. The table's
// columns are found once, for the one record the check serves.
ledger::ColumnCheck StoredIn(const QString &table)
{
    const TableColumns &columns = ColumnsOf(table);
    return [&columns](const QString &column, const vb::Variant &value) {
        const auto &[name, type] = ColumnOf(columns, column);
        return dao::ToStored(type, value, name);
    };
}

// The handheld's purchase-order header records by order ID (the first record of each), while the
// lines upload runs: a line whose order the database does not have yet goes in together with it.
QHash<QString, QByteArray> g_handheldPOHeaders;
// The orders whose lines are still on the handheld, not stored, while the header upload runs.
QSet<QString> g_waitingPOLines;
bool g_poLinesUnreadable = false;

// The new header row of a handheld header record, written; raises what refuses it.
void InsertPOHeader(const QString &poID, const QByteArray &data, int32_t at)
{
    PurchaseOrderHeader header;
    header.POID = poID;
    header.PODate = HandheldSecondsToDate(data, at);
    header.TechID = Text(BytesToString(data, at));
    header.VendorID = Text(BytesToString(data, at));
    header.Status = kPOCreation;
    const QDateTime now = sys::Now();
    header.DateUploaded = now;
    header.DateUpdated = now;
    AddPurchaseOrderHeader(header, StoredIn(QStringLiteral("Ze18POHeader")));
}

bool HeaderStored(const QString &poID)
{
    return !dbMain.OpenRecordset(QStringLiteral("SELECT POID FROM Ze18POHeader WHERE POID = ?"), {poID}).EOF();
}

} // namespace

void ForgetLookups()
{
    g_productNames.clear();
    g_storedPOStatus.clear();
}

UploadLookups::UploadLookups(const QString &table, const std::vector<QByteArray> &records)
{
    ForgetLookups();
    g_lookupsActive = true;
    const auto is = [&](const char *name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool lines = is("Ze18PODetail") || is("Ze18RODetail"), counts = is("Ze18Physical");
    if (!blnDBOpen || (!lines && !counts)) return;
    QSet<QString> keys;
    std::vector<QString> ids;
    auto note = [](const QString &id, QSet<QString> &seen, std::vector<QString> &list) {
        if (id.isEmpty()) return;
        const QString key = NoCaseKey(id);
        if (seen.contains(key)) return;
        seen.insert(key);
        list.push_back(id);
    };
    for (const QByteArray &data : records) {
        // A record whose fields end early names nothing here; its handler refuses it.
        IgnoreErrors([&] {
            int32_t at = 0;
            if (lines) {
                BytesToLong(data, at);
                TrimmedText(data, at);
            }
            note(TrimmedText(data, at), keys, ids);
        });
    }
    // A failed read leaves the look-ups to each record, which reports a failure as before.
    QString description;
    int32_t number = 0;
    if (!ids.empty() && !CatchDBError([&] { ReadProductNamesAhead(keys, ids); }, number, description)) g_productNames.clear();
}

UploadLookups::~UploadLookups()
{
    g_lookupsActive = false;
    ForgetLookups();
}

void SetHandheldPOHeaders(const std::vector<QByteArray> &headers)
{
    g_handheldPOHeaders.clear();
    for (const QByteArray &data : headers) {
        int32_t at = 0;
        QString poID;
        try {
            poID = TrimmedText(data, at);
        } catch (const vb::Error &) {
            continue;      // no ID to find it by; the header upload logs the record
        }
        if (!poID.isEmpty() && !g_handheldPOHeaders.contains(poID)) g_handheldPOHeaders.insert(poID, data);
    }
}

void SetWaitingPOLines(const QSet<QString> &poIDs, bool unreadable)
{
    g_waitingPOLines = poIDs;
    g_poLinesUnreadable = unreadable;
}

QString POIDOfLine(const QByteArray &data)
{
    int32_t at = 0;
    BytesToLong(data, at);
    return TrimmedText(data, at);
}

QString RecordSubject(const QString &table, const QByteArray &data)
{
    return IgnoreErrorsOr(QString(), [&]() -> QString {
        int32_t at = 0;
        if (table.compare(QLatin1String("Ze18Physical"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("product ") + TrimmedText(data, at);
        if (table.compare(QLatin1String("Ze18POHeader"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("PO ID ") + TrimmedText(data, at);
        if (table.compare(QLatin1String("Ze18ROHeader"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ROID ") + TrimmedText(data, at);
        BytesToLong(data, at);
        const QString order = TrimmedText(data, at);
        const QString product = TrimmedText(data, at);
        return QStringLiteral("product ") + product +
               (table.compare(QLatin1String("Ze18PODetail"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" on PO ID ")
                                                                                         : QStringLiteral(" on ROID ")) +
               order;
    });
}

RecordOutcome HandlePODetail(const QByteArray &data)
{
    int32_t at = 0;
    BytesToLong(data, at);
    const QString poID = TrimmedText(data, at);
    const QString productID = TrimmedText(data, at);
    const Currency qty = ToQuantity(BytesToSingle(data, at));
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
                    QStringLiteral(" - this product is no longer valid"));
    bool headerStored = false;
    int32_t status = 0;
    if (const auto known = g_storedPOStatus.constFind(poID); g_lookupsActive && known != g_storedPOStatus.constEnd()) {
        headerStored = true;
        status = *known;
    } else {
        dao::Recordset header = dbMain.OpenRecordset(QStringLiteral("SELECT Status FROM Ze18POHeader WHERE POID = ?"), {poID});
        headerStored = !header.EOF();
        if (headerStored) {
            status = NullToZero(header.Fields(0).Value()).ToLong();
            if (g_lookupsActive) g_storedPOStatus.insert(poID, status);
        }
    }
    // The desktop has ordered it meanwhile: the line stays on the handheld, where the user can
    // still see it, instead of being dropped.
    if (headerStored && status != kPOCreation)
        throw RecordKept{QString(), QStringLiteral("PO ID ") + poID +
                                        QStringLiteral(" already exists and can't be changed - Palm duplicate PO ID lost")};
    // A line never goes in without its header: an order new to the desktop is stored with its
    // first line, in the line's own savepoint, so both or neither are there.
    const auto handheldHeader = g_handheldPOHeaders.constFind(poID);
    if (!headerStored && handheldHeader == g_handheldPOHeaders.constEnd())
        throw RecordKept{QStringLiteral("PO ID ") + poID + QStringLiteral(" - its header is not on the handheld or could not be ") +
                         QStringLiteral("read, so its line for product ") + productID +
                         QStringLiteral(" waits on the handheld for it"),
                         QString()};

    PurchaseOrderLine line;
    line.POID = poID;
    line.ProductID = productID;
    line.Qty = float(qty.ToDouble());
    line.MergeProduct = true;
    line.ProductCost = lineCost;
    line.ProductList = lineList;
    line.ProductUnitCost = unitCost;
    line.ProductUnitList = unitList;
    line.ProductReorderUnit = reorderUnit;
    line.ProductReorderQty = float(reorderQty.ToDouble());
    line.ProductName = name;
    line.DateUpdated = sys::Now();
    AddPurchaseOrderLine(line, StoredIn(QStringLiteral("Ze18PODetail")));
    if (!headerStored) {
        int32_t headerAt = 0;
        TrimmedText(*handheldHeader, headerAt);
        int32_t number = 0;
        QString description;
        if (!CatchDBError([&] { InsertPOHeader(poID, *handheldHeader, headerAt); }, number, description)) {
            if (!IsRecordRefusal(number) || dao::TransactionEnded()) throw dao::Error(number, description);
            // A line stored without its header would stay without one for good.
            throw RecordKept{QStringLiteral("PO ID ") + poID + QStringLiteral(" - the header of this order was refused, so its line ") +
                             QStringLiteral("for product ") + productID + QStringLiteral(" is kept on the handheld"),
                             QString()};
        }
    }
    return RecordOutcome::Written;
}

RecordOutcome HandlePOHeader(const QByteArray &data)
{
    int32_t at = 0;
    const QString poID = TrimmedText(data, at);
    AppendUserLog(QStringLiteral("POID ID = ") + poID);
    if (poID.isEmpty()) return Skip(QStringLiteral("PO ID is blank - record skipped"));
    if (HeaderStored(poID)) return RecordOutcome::PassedOver;
    InsertPOHeader(poID, data, at);
    // An order whose lines did not go in (a full disk, a lock, a refused line) is not stored
    // empty: the desktop could order it, and its lines would then be refused. The header stays
    // on the handheld with them and both go in together once the lines can be stored.
    if (g_poLinesUnreadable || g_waitingPOLines.contains(poID))
        throw RecordKept{QStringLiteral("PO ID ") + poID +
                         QStringLiteral(" - its lines were not stored, so its header waits on the handheld with them"),
                         QString()};
    return RecordOutcome::Written;
}

RecordOutcome HandleRODetail(const QByteArray &data)
{
    int32_t at = 0;
    BytesToLong(data, at);
    const QString roID = TrimmedText(data, at);
    const QString productID = TrimmedText(data, at);
    const QString techID = Text(BytesToString(data, at));
    const Currency qty = ToQuantity(BytesToSingle(data, at));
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
                    QStringLiteral(" - this product is no longer valid"));

    // The line joins the open bill as a line added at the desktop does, each value converted
    // and checked for its column as the other uploads' values are.
    RepairOrderLine line;
    line.ROID = roID;
    line.BillID = 0;
    line.ProductID = productID;
    line.UseLocationID = useLocationID;
    line.Qty = float(qty.ToDouble());
    line.TechID = techID;
    line.ProductName = name;
    line.ProductCost = cost;
    line.ProductList = list;
    line.Billable = billable;
    line.RefreshProduct = true;
    line.DateUpdated = sys::Now();
    AddRepairOrderLine(line, StoredIn(QStringLiteral("Ze18RODetail")));
    return RecordOutcome::Written;
}

RecordOutcome HandleROHeader(const QByteArray &data)
{
    int32_t at = 0;
    const QString roID = TrimmedText(data, at);
    AppendUserLog(QStringLiteral("ROID ID = ") + roID);
    if (roID.isEmpty()) return Skip(QStringLiteral("ROID is blank - record skipped"));
    if (!dbMain.OpenRecordset(QStringLiteral("SELECT ROID FROM Ze18ROHeader WHERE ROID = ? and BillID = 0"), {roID}).EOF())
        return RecordOutcome::PassedOver;
    RepairOrderHeader header;
    header.ROID = roID;
    header.RODate = HandheldSecondsToDate(data, at);
    header.BillID = 0;
    header.Status = kROOpen;
    const QDateTime now = sys::Now();
    header.DateUploaded = now;
    header.DateUpdated = now;
    AddRepairOrderHeader(header, StoredIn(QStringLiteral("Ze18ROHeader")));
    return RecordOutcome::Written;
}

RecordOutcome HandlePhysical(const QByteArray &data)
{
    int32_t at = 0;
    const QString productID = TrimmedText(data, at);
    const float qty = BytesToSingle(data, at);
    // A count is a finite number in the range of the program's quantities, as the order
    // quantities are (overflow refuses the record): infinity or 1e30 never becomes on-hand.
    ToQuantity(qty);
    const QString techID = TrimmedText(data, at);
    const QString comment = TrimmedText(data, at);
    strCurrentTechID = techID;

    AppendUserLog(QStringLiteral("Product ID = ") + productID + QStringLiteral(", Quantity = ") + vb::SingleToString(qty) +
                  QStringLiteral(", TechID = ") + techID);
    if (productID.isEmpty()) return Skip(QStringLiteral("Product ID is blank - record skipped"));
    if (!(qty > 0.0f)) return Skip(QStringLiteral("Quantity <= 0 - record skipped for Product ID ") + productID);
    if (ProductName(productID).isEmpty())
        return Skip(QStringLiteral("Product ") + productID + QStringLiteral(" is no longer valid"));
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
