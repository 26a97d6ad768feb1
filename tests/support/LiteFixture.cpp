/*
 * Builds and fills an SQLite file through the SQLite C interface, with the list in Tables as the
 * single source of its schema. The constructor turns that list into CREATE TABLE statements;
 * Insert and Generate then add rows to the same path through InsertRows and Bind. No connection is
 * kept between calls: each opens a Handle of its own and closes it on return. Both row methods
 * work in one transaction, so a refused row leaves none of that call's rows behind. The tables
 * carry no keys, so a second Generate adds the same IDs again.
 */
#include "support/LiteFixture.h"

#include "platform/dao/FieldType.h"
#include "platform/vb/Currency.h"

#include <QDateTime>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace tb::test {

namespace {

// Owns one connection for the length of a scope. Closing it while a transaction is open makes
// SQLite roll that transaction back, which is how an exception between BEGIN and COMMIT undoes the
// rows.
struct Handle {
    sqlite3 *db = nullptr;
    explicit Handle(const QString &path)
    {
        // sqlite3_open takes the name in UTF-8 and creates a file that is missing, which the
        // constructor relies on after removing the old one.
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the Lite file");
    }
    ~Handle() { sqlite3_close(db); }
    void Exec(const QString &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            // Copied before sqlite3_free releases SQLite's buffer, because the exception outlives
            // it.
            const std::string message = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(message);
        }
    }
};

// Chooses the storage form by the type the variant holds. The index i counts from 1, as SQLite
// numbers its parameters.
void Bind(sqlite3_stmt *stmt, int i, const vb::Variant &v)
{
    if (v.IsNull() || v.IsEmpty()) sqlite3_bind_null(stmt, i);
    else if (v.Holds<QString>()) {
        const QByteArray u = v.Get<QString>().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once: u is gone when this branch ends,
        // but the statement runs only after Bind has returned.
        sqlite3_bind_text(stmt, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    } else if (v.Holds<QDateTime>()) {
        // A date is stored as text in the form the database layer's own DateToStored gives, so the
        // format is not repeated here.
        const QByteArray u = dao::DateToStored(v.Get<QDateTime>()).toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    } else if (v.Holds<bool>()) sqlite3_bind_int(stmt, i, v.Get<bool>() ? -1 : 0);   // yes is -1, as the schema stores it
    else if (v.Holds<int32_t>() || v.Holds<int16_t>() || v.Holds<uint8_t>() || v.Holds<int64_t>())
        sqlite3_bind_int64(stmt, i, static_cast<sqlite3_int64>(v.ToDouble()));
    else sqlite3_bind_double(stmt, i, v.ToDouble());
}

// Prepares one INSERT and runs it once per row; the caller opens and commits the transaction.
// Names are joined into the SQL as they stand and only values are bound. The statement is prepared
// even when there are no rows, so an unknown table or column raises in that case too.
void InsertRows(sqlite3 *db, const QString &table, const QStringList &columns,
                const std::vector<std::vector<vb::Variant>> &rows)
{
    // One mark per column: for table T with columns A and B the text becomes INSERT INTO T (A, B)
    // VALUES (?, ?).
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (const auto &row : rows) {
        for (size_t c = 0; c < row.size(); ++c) Bind(stmt, static_cast<int>(c + 1), row[c]);
        const int rc = sqlite3_step(stmt);
        // A statement that has been stepped must be reset before new values can be bound. The
        // step's own result is already kept in rc for the check below.
        sqlite3_reset(stmt);
        // A reset keeps the bound values. Clearing them makes a row shorter than the column list
        // end in NULLs instead of the previous row's values.
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            // Finalized before the throw, since sqlite3_close refuses to close a connection that
            // still has a statement.
            sqlite3_finalize(stmt);
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    sqlite3_finalize(stmt);
}

} // namespace

const std::vector<LiteFixture::Table> &LiteFixture::Tables()
{
    // SQLite does not enforce the length in TEXT(n), so longer texts are stored whole. SINGLE and
    // CURRENCY get its NUMERIC affinity: a whole figure such as 4.0 is stored as the integer 4.
    // Generate names these columns again in its own lists, so a column renamed or removed here
    // must change there as well.
    static const std::vector<Table> tables = {
        {"Ze18Technician", {{"TechID", "TEXT(10)"}, {"TechName", "TEXT(25)"}, {"DateUpdated", "DATETIME"}, {"TechComment", "TEXT"}}},
        {"Ze18Product",
         {{"ProductID", "TEXT(25)"}, {"ProductName", "TEXT(50)"}, {"Barcode", "TEXT(25)"}, {"ReorderUnit", "TEXT"},
          {"ReorderQty", "SINGLE"}, {"OnHandQty", "SINGLE"}, {"MinimumQty", "SINGLE"}, {"Manufacturer", "TEXT"},
          {"Cost", "CURRENCY"}, {"ListCost", "CURRENCY"}, {"ClassID", "LONG"}, {"Billable", "BOOLEAN"}, {"Status", "LONG"},
          {"Selected", "BOOLEAN"}, {"ToPrint", "BOOLEAN"}, {"Included", "BOOLEAN"}, {"DateImported", "DATETIME"},
          {"DateUpdated", "DATETIME"}, {"ProductComment", "TEXT"}, {"RptQtyUsed", "CURRENCY"}, {"RptPercentUsed", "SINGLE"},
          {"Barcode2", "TEXT(25)"}, {"SuggestBarcode", "TEXT"}}},
        {"Ze18POHeader",
         {{"POID", "TEXT(15)"}, {"VendorID", "TEXT(25)"}, {"PODate", "DATETIME"}, {"Status", "LONG"},
          {"DatePrinted", "DATETIME"}, {"DateUpdated", "DATETIME"}, {"POComment", "TEXT"}}},
        // The Lite edition kept longer product IDs on its lines than the program takes.
        {"Ze18PODetail",
         {{"PODetailID", "LONG"}, {"POID", "TEXT(15)"}, {"ProductID", "TEXT(30)"}, {"ProductName", "TEXT(50)"},
          {"QtyOrdered", "SINGLE"}, {"QtyReceived", "SINGLE"}, {"QtyBackOrder", "SINGLE"}, {"ProductUnitCost", "CURRENCY"},
          {"ProductCost", "CURRENCY"}, {"ProductUnitList", "CURRENCY"}, {"ProductList", "CURRENCY"},
          {"ProductReorderUnit", "TEXT"}, {"ProductReorderQty", "SINGLE"}, {"DateUpdated", "DATETIME"}}},
        {"Ze18ROHeader",
         {{"BillID", "LONG"}, {"ROID", "TEXT(25)"}, {"RODate", "DATETIME"}, {"Status", "LONG"}, {"DatePrinted", "DATETIME"},
          {"DateUpdated", "DATETIME"}, {"ROComment", "TEXT"}}},
        {"Ze18RODetail",
         {{"RODetailID", "LONG"}, {"BillID", "LONG"}, {"ROID", "TEXT(25)"}, {"ProductID", "TEXT(25)"},
          {"ProductName", "TEXT(50)"}, {"UseLocationID", "TEXT(10)"}, {"TechID", "TEXT(10)"}, {"Qty", "SINGLE"},
          {"ProductCost", "CURRENCY"}, {"ProductList", "CURRENCY"}, {"Billable", "BOOLEAN"}, {"DateUpdated", "DATETIME"}}},
    };
    return tables;
}

// Both names are compared exactly, including case; one that matches nothing leaves the schema
// complete without any error.
LiteFixture::LiteFixture(QString path, const QString &withoutTable, const QString &withoutColumn) : path_(std::move(path))
{
    // An old file must go first, or CREATE TABLE would fail on the tables it already holds.
    QFile::remove(path_);
    Handle h(path_);
    for (const Table &t : Tables()) {
        const QString name = QString::fromLatin1(t.name);
        if (name == withoutTable) continue;
        QStringList cols;
        for (const Column &c : t.columns)
            if (name + QLatin1Char('.') + QString::fromLatin1(c.name) != withoutColumn)
                cols << QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.type);
        h.Exec(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")"));
    }
}

void LiteFixture::Insert(const QString &table, const QStringList &columns, const std::vector<std::vector<vb::Variant>> &rows)
{
    Handle h(path_);
    // One transaction for all rows: they arrive together or not at all, and SQLite need not commit
    // each row by itself.
    h.Exec(QStringLiteral("BEGIN"));
    InsertRows(h.db, table, columns, rows);
    h.Exec(QStringLiteral("COMMIT"));
}

// Needs the full schema: on a fixture made without a table or column named below, the INSERT
// cannot be prepared, the call raises and no rows stay. Orders are written before their lines, but
// nothing in the schema demands that order.
void LiteFixture::Generate(const Sizes &s)
{
    Handle h(path_);
    h.Exec(QStringLiteral("BEGIN"));
    // One fixed moment for every date, so that two runs with the same sizes give the same rows.
    const QDateTime when(QDate(2023, 6, 1), QTime(9, 30, 0));
    auto n = [](const char *prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); };
    std::vector<std::vector<vb::Variant>> rows;
    for (int i = 1; i <= s.technicians; ++i) rows.push_back({n("T", i), n("Technician ", i), when, QString()});
    InsertRows(h.db, QStringLiteral("Ze18Technician"), {QStringLiteral("TechID"), QStringLiteral("TechName"),
               QStringLiteral("DateUpdated"), QStringLiteral("TechComment")}, rows);
    // The vector is reused for each table; without the clear, the technicians' rows would be sent
    // to the product table as well.
    rows.clear();
    // The remainders vary the figures in a repeatable way: product 45 gets reorder quantity 6,
    // on-hand quantity 5 and class 0. The values must stay in the order of the column list below.
    for (int i = 1; i <= s.products; ++i)
        rows.push_back({n("P", i), n("Product ", i), n("B", i), QStringLiteral("CASE"), float(i % 13), float(i % 40),
                        float(2), QStringLiteral("Acme"), 3.25, 4.5, int32_t(i % 9), true, int32_t(0), false, false, true,
                        when, when, QString(), 0.0, float(0), QString(), QString()});
    InsertRows(h.db, QStringLiteral("Ze18Product"),
               {QStringLiteral("ProductID"), QStringLiteral("ProductName"), QStringLiteral("Barcode"), QStringLiteral("ReorderUnit"),
                QStringLiteral("ReorderQty"), QStringLiteral("OnHandQty"), QStringLiteral("MinimumQty"), QStringLiteral("Manufacturer"),
                QStringLiteral("Cost"), QStringLiteral("ListCost"), QStringLiteral("ClassID"), QStringLiteral("Billable"),
                QStringLiteral("Status"), QStringLiteral("Selected"), QStringLiteral("ToPrint"), QStringLiteral("Included"),
                QStringLiteral("DateImported"), QStringLiteral("DateUpdated"), QStringLiteral("ProductComment"),
                QStringLiteral("RptQtyUsed"), QStringLiteral("RptPercentUsed"), QStringLiteral("Barcode2"),
                QStringLiteral("SuggestBarcode")},
               rows);
    rows.clear();
    for (int i = 1; i <= s.purchaseOrders; ++i)
        rows.push_back({n("PO", i), QStringLiteral("PRIMARY"), when, int32_t(10), vb::Null, when, QString()});
    InsertRows(h.db, QStringLiteral("Ze18POHeader"),
               {QStringLiteral("POID"), QStringLiteral("VendorID"), QStringLiteral("PODate"), QStringLiteral("Status"),
                QStringLiteral("DatePrinted"), QStringLiteral("DateUpdated"), QStringLiteral("POComment")},
               rows);
    rows.clear();
    for (int i = 1; i <= s.poLines; ++i)
        rows.push_back({int32_t(i), n("PO", 1 + (i - 1) % std::max(1, s.purchaseOrders)), n("P", 1 + i % std::max(1, s.products)),
                        n("Product ", i), float(4), float(0), float(4), 3.25, 13.0, 4.5, 18.0, QStringLiteral("CASE"),
                        float(4), when});
    InsertRows(h.db, QStringLiteral("Ze18PODetail"),
               {QStringLiteral("PODetailID"), QStringLiteral("POID"), QStringLiteral("ProductID"), QStringLiteral("ProductName"),
                QStringLiteral("QtyOrdered"), QStringLiteral("QtyReceived"), QStringLiteral("QtyBackOrder"),
                QStringLiteral("ProductUnitCost"), QStringLiteral("ProductCost"), QStringLiteral("ProductUnitList"),
                QStringLiteral("ProductList"), QStringLiteral("ProductReorderUnit"), QStringLiteral("ProductReorderQty"),
                QStringLiteral("DateUpdated")},
               rows);
    rows.clear();
    for (int i = 1; i <= s.repairOrders; ++i)
        rows.push_back({int32_t(0), n("R", i), when, int32_t(0), vb::Null, when, QString()});
    InsertRows(h.db, QStringLiteral("Ze18ROHeader"),
               {QStringLiteral("BillID"), QStringLiteral("ROID"), QStringLiteral("RODate"), QStringLiteral("Status"),
                QStringLiteral("DatePrinted"), QStringLiteral("DateUpdated"), QStringLiteral("ROComment")},
               rows);
    rows.clear();
    for (int i = 1; i <= s.roLines; ++i)
        rows.push_back({int32_t(i), int32_t(0), n("R", 1 + (i - 1) % std::max(1, s.repairOrders)),
                        n("P", 1 + i % std::max(1, s.products)), n("Product ", i), QStringLiteral("HOOD"),
                        n("T", 1 + i % std::max(1, s.technicians)), float(1), 3.25, 4.5, true, when});
    InsertRows(h.db, QStringLiteral("Ze18RODetail"),
               {QStringLiteral("RODetailID"), QStringLiteral("BillID"), QStringLiteral("ROID"), QStringLiteral("ProductID"),
                QStringLiteral("ProductName"), QStringLiteral("UseLocationID"), QStringLiteral("TechID"), QStringLiteral("Qty"),
                QStringLiteral("ProductCost"), QStringLiteral("ProductList"), QStringLiteral("Billable"),
                QStringLiteral("DateUpdated")},
               rows);
    h.Exec(QStringLiteral("COMMIT"));
}

} // namespace tb::test
