// The window-free half of the Lite migration: what a Lite database must hold, the copy of its six
// tables and the clearing of the sync program's data folder.
#include "db_tools/ModMigrateLite.h"
#include "db_tools/ModTables.h"

#include "core/ErrorTrap.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModPackIdentifiers.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldType.h"
#include "platform/dao/Recordset.h"
#include "platform/system/Clock.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

namespace tb {

namespace {

// Where a new column's value comes from.
enum class From {
    Old,           // the Lite row's column of the same name
    OldColumn,     // another column of the Lite row (arg)
    Text,          // the constant text arg
    Now,           // the time of the migration
    NewID,         // a new UniqueID (header tables)
    HeaderID,      // the ID of the line's own new header
    HeaderVendor,  // the VendorID of the line's own new header
    LineNumber,    // the line's number within its order
    PackSize,      // old ReorderQty, 1 when below 1
};

struct FieldRule {
    const char *column;
    From from = From::Old;
    const char *arg = nullptr;
};

enum class Lines { None, PurchaseOrder, RepairOrder };

struct LiteTable {
    const char *name;
    const char *orderBy;     // columns, ", " between them; "" = the order the Lite file gives
    Lines lines;
    std::vector<FieldRule> fields;
};

const std::vector<LiteTable> &Tables()
{
    static const std::vector<LiteTable> tables = {
        {"Ze18Technician", "", Lines::None,
         {{"TechID"}, {"TechName"}, {"DateUpdated"}, {"TechComment"}}},
        {"Ze18Product", "", Lines::None,
         {{"ProductID"}, {"ProductName"}, {"Barcode"}, {"VendorID", From::Text, "Primary"}, {"ReorderUnit"},
          {"VendorUSize", From::PackSize, "ReorderQty"}, {"OnHandQty"}, {"MinimumQty"}, {"Manufacturer"}, {"Cost"},
          {"ListCost"}, {"ClassID"}, {"Billable"}, {"Status"}, {"POStatusID", From::OldColumn, "Status"}, {"Selected"},
          {"ToPrint"}, {"Included"}, {"DateImported"}, {"DateUpdated"}, {"ProductComment"}, {"RptQtyUsed"},
          {"RptPercentUsed"}, {"Barcode2"}, {"SuggestBarcode"}}},
        {"Ze18POHeader", "", Lines::None,
         {{"POHeaderID", From::NewID}, {"POID"}, {"VendorID"}, {"PODate"}, {"Status"}, {"DateUploaded", From::Now},
          {"DatePrinted"}, {"DateUpdated"}, {"POComment"}}},
        {"Ze18PODetail", "POID, ProductID", Lines::PurchaseOrder,
         {{"POHeaderID", From::HeaderID}, {"PODetailID"}, {"POID"}, {"LineNumber", From::LineNumber},
          {"VendorID", From::HeaderVendor}, {"VendorUOM", From::Text, "EACH"}, {"ProductID"}, {"ProductName"},
          {"QtyOrdered"}, {"QtyReceived"}, {"QtyBackOrder"}, {"ProductUnitCost"}, {"ProductCost"}, {"ProductUnitList"},
          {"ProductList"}, {"ProductReorderUnit"}, {"ProductPOConvQty", From::OldColumn, "ProductReorderQty"},
          {"DateUpdated"}, {"DateUploaded", From::Now}}},
        {"Ze18ROHeader", "", Lines::None,
         {{"ROHeaderID", From::NewID}, {"BillID"}, {"ROID"}, {"RODate"}, {"Status"}, {"CarYear", From::Text, ""},
          {"CarModel", From::Text, ""}, {"CarMake", From::Text, ""}, {"DatePrinted"}, {"DateUpdated"}, {"ROComment"}}},
        // A repair order's bills each have their own header: lines go by order and bill.
        {"Ze18RODetail", "ROID, BillID, ProductID", Lines::RepairOrder,
         {{"ROHeaderID", From::HeaderID}, {"RODetailID"}, {"BillID"}, {"ROID"}, {"LineNumber", From::LineNumber},
          {"ProductID"}, {"ProductName"}, {"UseLocationID"}, {"TechID"}, {"Qty"}, {"ProductCost"}, {"ProductList"},
          {"Billable"}, {"DateUpdated"}}},
    };
    return tables;
}

const char *OldColumnOf(const FieldRule &f)
{
    switch (f.from) {
    case From::Old: return f.column;
    case From::OldColumn:
    case From::PackSize: return f.arg;
    default: return nullptr;
    }
}

QString Text(const char *s) { return QString::fromLatin1(s); }

// Null stays Null; an empty text stays empty in a text column and is Null in any other, where an
// empty text is no value.
vb::Variant ByValueRule(const vb::Variant &v, bool textColumn)
{
    if (v.IsNull() || v.IsEmpty()) return vb::Null;
    if (v.Holds<QString>() && v.Get<QString>().isEmpty()) return textColumn ? vb::Variant(QString()) : vb::Variant(vb::Null);
    return v;
}

vb::Variant PackSize(const vb::Variant &reorderQty)
{
    const double q = reorderQty.IsNull() || reorderQty.IsEmpty() ? 0.0 : reorderQty.ToDouble();
    if (q < 1) return int32_t(1);
    return reorderQty;
}

// The new header of a line: its ID and, for purchase orders, its vendor. Found by bound values.
struct Header {
    bool found = false;
    vb::Variant id, vendor;
};

Header FindHeader(dao::Database &newDb, Lines lines, const vb::Variant &orderID, const vb::Variant &billID)
{
    Header h;
    dao::Recordset rs =
        lines == Lines::PurchaseOrder
            ? newDb.OpenRecordset(QStringLiteral("SELECT POHeaderID, VendorID FROM Ze18POHeader WHERE POID = ?"), {orderID})
            : newDb.OpenRecordset(QStringLiteral("SELECT ROHeaderID FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?"),
                                  {orderID, billID});
    if (!rs.EOF()) {
        h.found = true;
        h.id = rs.Fields(0).Value();
        if (lines == Lines::PurchaseOrder) h.vendor = rs.Fields(1).Value();
    }
    rs.Close();
    return h;
}

int RowCount(dao::Database &db, const QString &table)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const int n = rs.Fields(0).Value().ToLong();
    rs.Close();
    return n;
}

// The position of a column of the Lite rows; 3265 when there is none.
int SourceIndex(const LiteRows &in, const QString &name)
{
    const int i = in.FieldIndex(name);
    if (i < 0) dao::Raise(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound));
    return i;
}

// One table; the number of rows added.
int CopyTable(const LiteTable &t, LiteReader &oldDb, dao::Database &newDb, const QDateTime &now, int &withoutHeader)
{
    const QString name = Text(t.name);
    zModStatus::StatusLog(QStringLiteral("Migrating from ") + name + QStringLiteral(" to ") + name, true);
    int row = 0;
    int added = 0;
    std::unique_ptr<LiteRows> in;
    try {
        const QString orderBy = Text(t.orderBy);
        in = oldDb.Rows(name, orderBy.isEmpty() ? QStringList() : orderBy.split(QStringLiteral(", ")));
        if (in->EOF()) {
            zModStatus::StatusLog(QStringLiteral("No rows in old table: ") + name, true);
            in.reset();
            return 0;
        }
        // Column positions and types once per table; every row then goes by index. The rows are
        // written by one INSERT made here, each value in the stored form of its column, as a
        // recordset's AddNew would write them, without reading each new row back.
        dao::Recordset shape = newDb.OpenRecordset(QStringLiteral("SELECT * from ") + name + QStringLiteral(" where true = false"));
        std::vector<int> source(t.fields.size(), -1), target(t.fields.size(), -1);
        std::vector<bool> text(t.fields.size(), false);
        std::vector<dao::ColumnType> types(t.fields.size());
        std::vector<QString> columns(t.fields.size());
        for (size_t i = 0; i < t.fields.size(); ++i) {
            const FieldRule &f = t.fields[i];
            if (const char *old = OldColumnOf(f)) source[i] = SourceIndex(*in, Text(old));
            dao::Field field = shape.Fields(Text(f.column));
            target[i] = field.Index();
            types[i] = field.Type();
            columns[i] = field.Name();
            text[i] = types[i].Type == dao::FieldType::Text;
        }
        shape.Close();
        // The values in the table's column order, as the recordset binds them.
        std::vector<size_t> columnOrder(t.fields.size());
        for (size_t i = 0; i < columnOrder.size(); ++i) columnOrder[i] = i;
        std::sort(columnOrder.begin(), columnOrder.end(), [&](size_t a, size_t b) { return target[a] < target[b]; });
        QStringList names;
        for (const size_t i : columnOrder) names << QuoteIdentifier(columns[i]);
        const QString insert = QStringLiteral("INSERT INTO ") + QuoteIdentifier(name) + QStringLiteral(" (") +
                               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
        std::vector<vb::Variant> stored(t.fields.size());
        dao::Params values;
        values.reserve(t.fields.size());
        const bool isPO = t.lines == Lines::PurchaseOrder;
        const int orderCol = t.lines == Lines::None ? -1 : SourceIndex(*in, isPO ? QStringLiteral("POID") : QStringLiteral("ROID"));
        const int billCol = t.lines == Lines::RepairOrder ? SourceIndex(*in, QStringLiteral("BillID")) : -1;
        const int lineIDCol = t.lines == Lines::None ? -1 : SourceIndex(*in, isPO ? QStringLiteral("PODetailID") : QStringLiteral("RODetailID"));
        QString previousOrder, lookedUp;
        bool looked = false;
        Header header;
        int32_t lineCounter = 0;

        const int total = in->RecordCount();
        SetStatusProgressRange(0, total);
        for (; !in->EOF(); in->MoveNext()) {
            ++row;
            SetStatusProgress(row);
            if (t.lines != Lines::None) {
                const vb::Variant order = ByValueRule(in->Value(orderCol), true);
                const vb::Variant bill = billCol < 0 ? vb::Variant() : in->Value(billCol);
                const QString key = vb::NzText(order) + (billCol < 0 ? QString() : QChar(0x1f) + vb::NzText(bill));
                // The lines of one order follow each other: its header is looked up once.
                if (!looked || key != lookedUp) {
                    header = FindHeader(newDb, t.lines, order, bill);
                    lookedUp = key;
                    looked = true;
                }
                if (!header.found) {
                    LogError(QStringLiteral("Order line ") + vb::NzText(in->Value(lineIDCol)) +
                             QStringLiteral(" of order ") + vb::NzText(order) + QStringLiteral(" has no order header - not migrated"));
                    ++withoutHeader;
                    continue;
                }
                // Lines are numbered per order (per bill of a repair order), case counting.
                if (key != previousOrder) lineCounter = 0;
                previousOrder = key;
                ++lineCounter;
            }
            {
                for (size_t i = 0; i < t.fields.size(); ++i) {
                    const FieldRule &f = t.fields[i];
                    vb::Variant v;
                    switch (f.from) {
                    case From::Old:
                    case From::OldColumn: v = ByValueRule(in->Value(source[i]), text[i]); break;
                    case From::PackSize: v = PackSize(in->Value(source[i])); break;
                    case From::Text: v = Text(f.arg); break;
                    case From::Now: v = now; break;
                    case From::NewID: v = UniqueID(QString()); break;
                    case From::HeaderID: v = header.id; break;
                    case From::HeaderVendor: v = header.vendor; break;
                    case From::LineNumber: v = lineCounter; break;
                    }
                    stored[i] = dao::ToStored(types[i], v, columns[i]);
                }
                values.clear();
                for (const size_t i : columnOrder) values.push_back(stored[i]);
                newDb.Execute(insert, values);
            }
            ++added;
        }
        in.reset();
    } catch (const LiteMigrationFailure &) {
        throw;
    } catch (const std::exception &e) {
        throw LiteMigrationFailure(name, row, ErrorDescription(e));
    }
    const int stored = RowCount(newDb, name);
    if (stored != added)
        throw LiteMigrationFailure(name, 0,
                                   QStringLiteral("the new table holds ") + QString::number(stored) +
                                       QStringLiteral(" rows, ") + QString::number(added) + QStringLiteral(" were copied"));
    return added;
}

} // namespace

LiteMigrationFailure::LiteMigrationFailure(QString table, int row, QString description)
    : Table(std::move(table)), Row(row), Description(std::move(description)),
      what_((Table + QStringLiteral(" row ") + QString::number(Row) + QStringLiteral(": ") + Description).toStdString())
{
}

const std::vector<QString> &LiteTableNames()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> n;
        for (const LiteTable &t : Tables()) n.push_back(Text(t.name));
        return n;
    }();
    return names;
}

QStringList LiteColumnsRead(const QString &table)
{
    QStringList out;
    for (const LiteTable &t : Tables()) {
        if (table.compare(Text(t.name), Qt::CaseInsensitive) != 0) continue;
        for (const FieldRule &f : t.fields)
            if (const char *old = OldColumnOf(f); old && !out.contains(Text(old), Qt::CaseInsensitive)) out << Text(old);
    }
    return out;
}

QString MigrateWorkFile() { return MigrationWorkFile(); }

const QString &ProDatabaseReason()
{
    static const QString reason = QStringLiteral("it is a Tallybay Pro database.");
    return reason;
}

QString CheckLiteDatabase(const QString &path)
{
    const auto same = [&](const QString &other) {
        std::error_code ec;
        return std::filesystem::equivalent(path.toStdString(), other.toStdString(), ec) && !ec;
    };
    if (same(strDBFile)) return ProDatabaseReason();
    if (same(MigrateWorkFile())) return QStringLiteral("it is the work file of the migration itself.");
    // A backup of the program database is one by its place and name, even when its pages are
    // too damaged to show its tables.
    const QFileInfo picked(path);
    if (!strBackupFolder.isEmpty() && IsBackupCopyName(picked.fileName()) &&
        picked.suffix().toLower().startsWith(QLatin1String("mdb"))) {
        std::error_code ec;
        if (std::filesystem::equivalent(picked.absolutePath().toStdString(), strBackupFolder.toStdString(), ec) && !ec)
            return ProDatabaseReason();
    }
    if (picked.size() == 0) return QStringLiteral("it is an empty file (0 bytes), not a database.");
    try {
        std::unique_ptr<LiteReader> db = OpenLiteReader(path);
        // The program's own tables beyond the six, with the version row every database of this
        // program holds: emptying the program database for this file would only lose the shop's
        // ledger, vendors and classes.
        bool pro = true;
        for (const char *table : {"Ze18Adjustment", "Ze18Vendor", "Ze18Class", "Ze18Version"})
            pro = pro && db->Columns(QString::fromLatin1(table)).has_value();
        if (pro && db->Rows(QStringLiteral("Ze18Version"), {})->RecordCount() > 0) return ProDatabaseReason();
        for (const QString &table : LiteTableNames()) {
            const std::optional<QStringList> columns = db->Columns(table);
            if (!columns) return QStringLiteral("it has no table ") + table + QStringLiteral(".");
            for (const QString &column : LiteColumnsRead(table))
                if (!columns->contains(column, Qt::CaseInsensitive))
                    return QStringLiteral("its table ") + table + QStringLiteral(" has no column ") + column + QStringLiteral(".");
        }
        db->Close();
        return QString();
    } catch (const LiteSourceRefused &e) {
        return e.Reason;
    } catch (const std::exception &e) {
        return QStringLiteral("it cannot be opened - ") + ErrorDescription(e);
    }
}

LiteMigrationResult MigrateLiteTables(LiteReader &oldDb, dao::Database &newDb)
{
    LiteMigrationResult result;
    const QDateTime now = sys::Now();
    for (const LiteTable &t : Tables())
        result.Copied.emplace_back(Text(t.name), CopyTable(t, oldDb, newDb, now, result.LinesWithoutHeader));
    return result;
}

void ClearDataFolder()
{
    const QString folder = zModGeneral::EnsureTrailing(strAppPath, QStringLiteral("/")) + QStringLiteral("Data/");
    MakeFullPath(folder);
    // Every name first: deleting while listing could skip or repeat entries.
    QStringList files;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files << folder + fi.fileName();
    for (const QString &file : files) {
        zModStatus::StatusLog(QStringLiteral("Deleting Data file ") + file, true);
        KillFile(file);
    }
}

} // namespace tb
