/*
 * Fills a fresh SQLite file with shop rows worked out by arithmetic from each row's index, so
 * equal sizes give equal rows. The template schema comes first, then lookup rows, vendors,
 * classes, technicians, products, orders and ledger rows, all inside one transaction on one
 * connection. Products refer to vendors and classes by modulo, and order and ledger rows find
 * their products the same way. The variant that grows to a byte size builds this shop, then
 * reopens it and continues the ledger numbering in committed batches.
 */
#include "ShopDbGenerator.h"
#include "platform/dao/Database.h"
#include "schema/Schema.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace tb::bench {

namespace {

// A prepared INSERT with positional binds; values as text, integers or doubles.
class Insert {
public:
    // On failure the destructor does not run, but SQLite leaves the statement null then, so
    // nothing is left to finalize.
    Insert(sqlite3 *db, const char *sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    // SQLITE_TRANSIENT makes SQLite copy the text. The lookup loop needs that: its temporary
    // string is gone before Run steps the statement.
    Insert &Text(const std::string &s) { sqlite3_bind_text(stmt_, ++i_, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT); return *this; }
    Insert &Int(int64_t v) { sqlite3_bind_int64(stmt_, ++i_, v); return *this; }
    Insert &Real(double v) { sqlite3_bind_double(stmt_, ++i_, v); return *this; }
    // Executes one row and rewinds the position for the next. A reset keeps the old bindings, so a
    // row that binds fewer values than there are marks would silently reuse the previous row's.
    void Run()
    {
        if (sqlite3_step(stmt_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        i_ = 0;
    }
private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    int i_ = 0;
};

// Whole seconds in a fixed-width form, so comparing the stored text also compares the times.
std::string Stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(); }
// Gives 0.00 to 999.99: 1 gives 79.19, and 13 gives 102947, cut to 2947, so 29.47. The product is
// computed in int, so n has to stay below about 271 000.
double Money(int n) { return static_cast<double>((n * 7919) % 100000) / 100.0; }   // two decimals, exact in 4

const QDateTime kStart(QDate(2024, 1, 1), QTime(8, 0));

void Exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before the free, because the message belongs to SQLite's allocator.
        const std::string text = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(text);
    }
}

// Ledger rows first .. first + count - 1 of the shop's numbering. Row i books product i modulo
// the product count on day i / products after the start, the product's number of seconds into it,
// so a product's rows are a day apart and the ledger key (product, type, second) never repeats
// however many rows follow.
void AddLedgerRows(sqlite3 *db, int64_t first, int64_t count, int products)
{
    Insert a(db, "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, Cost, ListPrice, AdjQty, OldQty, NewQty, ROID, "
                 "ROBillID, POID, VendorID, UseLocationID, TechID, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', 0, '', '', '', 'T1', '')");
    // Keeps the modulo and division below defined when the shop has no products.
    products = std::max(1, products);
    for (int64_t i = first; i < first + count; ++i) {
        const int prod = static_cast<int>(i % products);
        const int64_t round = i / products;
        // With 100 000 products, row 250003 is product 3 in round 2: type 7, ID "1003A",
        // 2024-01-03 08:00:03, quantity 2 to 3. Each round raises a product's quantity by one, so
        // its old quantity equals the new one of the round before.
        a.Int(4 + i % 4).Text(GeneratedProductID(prod).toStdString()).Text(Stamp(kStart.addSecs(round * 86400 + prod)))
            .Real(Money(prod)).Real(Money(prod) * 1.5).Real(1).Real(static_cast<float>(round)).Real(static_cast<float>(round + 1)).Run();
    }
}

} // namespace

// The digits before the first letter are 1000 + n, so IDs stay unique whatever suffixes follow. 3
// gives "1003A", 5 gives "1005E5" (which also reads as a number in exponent form), and 393 meets
// both conditions: "1393AE5".
QString GeneratedProductID(int n)
{
    QString id = QString::number(1000 + n);
    if (n % 10 == 3) id += QLatin1Char('A');
    if (n % 97 == 5) id += QStringLiteral("E5");
    return id;
}

void GenerateShopDatabase(const QString &path, const ShopSize &size)
{
    QFile::remove(path);
    schema::CreateTemplate(path, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing template fails here instead of becoming an empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the generated database");
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    const QDateTime start = kStart;

    for (const schema::LookupTable &t : schema::LookupTables()) {
        std::string names, marks;
        // Names and marks grow in the column order that the rows are bound in below: two columns A
        // and B give "A, B" and "?, ?".
        for (size_t c = 0; c < t.columns.size(); ++c) {
            names += std::string(c ? ", " : "") + t.columns[c].name;
            marks += c ? ", ?" : "?";
        }
        Insert ins(db, (std::string("INSERT INTO ") + t.table + " (" + names + ") VALUES (" + marks + ")").c_str());
        for (const auto &row : t.rows) {
            for (size_t c = 0; c < t.columns.size(); ++c) {
                if (t.columns[c].kind == schema::LookupColumn::Text) ins.Text(row[c].toStdString());
                else ins.Int(row[c].toLongLong());
            }
            ins.Run();
        }
    }
    {
        Insert v(db, "INSERT INTO Ze18Vendor (VendorID, VendorName, City, State, DateUpdated) VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < size.vendors; ++i)
            v.Text("V" + std::to_string(i)).Text("Vendor " + std::to_string(i)).Text("Springfield").Text("IL").Text(Stamp(start)).Run();
        // Classes count from 1 while vendors and technicians count from 0; the product and order
        // rows below rely on those ranges.
        Insert c(db, "INSERT INTO Ze18Class (ClassID, ClassName, DateUpdated) VALUES (?, ?, ?)");
        for (int i = 1; i <= size.classes; ++i) c.Int(i).Text("Class " + std::to_string(i)).Text(Stamp(start)).Run();
        Insert t(db, "INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)");
        for (int i = 0; i < 10; ++i) t.Text("T" + std::to_string(i)).Text("Tech " + std::to_string(i)).Run();
    }
    {
        Insert p(db, "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, VendorID, ReorderUnit, ReorderQty, "
                     "OnHandQty, MinimumQty, Manufacturer, Cost, ListCost, ClassID, Billable, Status, ToPrint, Included, "
                     "DateUpdated, VendorUOM) VALUES (?, ?, ?, ?, ?, 'CASE', ?, ?, ?, 'Acme', ?, ?, ?, ?, ?, 0, -1, ?, 'EACH')");
        // Product 20 gets vendor V20 and class 21 at the default sizes, Barcode2 "B20", cost
        // 583.80 and status 99. Products without a second barcode store empty text, not NULL. The
        // on-hand quantity is i % 50, independent of the ledger's quantities.
        for (int i = 0; i < size.products; ++i) {
            p.Text(GeneratedProductID(i).toStdString())
                .Text("Product number " + std::to_string(i))
                .Text("0" + std::to_string(700000000 + i))
                .Text(i % 4 == 0 ? "B" + std::to_string(i) : std::string())
                .Text("V" + std::to_string(i % std::max(1, size.vendors)))
                .Real(static_cast<float>(1 + i % 12))
                .Real(static_cast<float>(i % 50))
                .Real(static_cast<float>(i % 7))
                .Real(Money(i))
                .Real(Money(i) * 1.5)
                .Int(1 + i % std::max(1, size.classes))
                .Int(i % 3 ? -1 : 0)
                .Int(i % 20 == 0 ? 99 : 0)
                .Text(Stamp(start.addSecs(i)))
                .Run();
        }
    }
    {
        Insert h(db, "INSERT INTO Ze18ROHeader (BillID, ROID, RODate, Status, CarYear, CarMake, CarModel, DatePrinted, DateUpdated) "
                     "VALUES (?, ?, ?, 99, '2019', 'Ford', 'F-150', ?, ?)");
        Insert d(db, "INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, ProductName, UseLocationID, TechID, Qty, "
                     "ProductCost, ProductList, Billable, DateUpdated) VALUES (?, ?, ?, ?, ?, 'Hood', ?, ?, ?, ?, -1, ?)");
        // Runs on across all orders, so RODetailID does not restart with each bill.
        int line = 0;
        for (int r = 1; r <= size.repairOrders; ++r) {
            const std::string when = Stamp(start.addSecs(r * 600));
            // Order numbers start at 100001; the CCC import benchmark builds its list of existing
            // orders from that.
            const std::string roid = std::to_string(100000 + r);
            h.Int(r).Text(roid).Text(when).Text(when).Text(when).Run();
            for (int l = 0; l < size.linesPerRepairOrder; ++l) {
                // Order 2, line index 3 gives 62 + 21 = 83, product "1083A".
                const int prod = (r * 31 + l * 7) % std::max(1, size.products);
                d.Int(++line).Int(r).Text(roid).Text(GeneratedProductID(prod).toStdString())
                    .Text("Product number " + std::to_string(prod)).Text("T" + std::to_string(r % 10))
                    .Real(static_cast<float>(1 + l)).Real(Money(prod)).Real(Money(prod) * 1.5).Text(when).Run();
            }
        }
    }
    {
        Insert h(db, "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DatePrinted, DateUpdated, TechID) VALUES (?, ?, ?, ?, ?, ?, 'T1')");
        Insert d(db, "INSERT INTO Ze18PODetail (PODetailID, POID, VendorID, ProductID, ProductName, QtyOrdered, QtyReceived, "
                     "QtyBackOrder, ProductUnitCost, ProductCost, ProductUnitList, ProductList, ProductReorderUnit, "
                     "ProductReorderQty, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CASE', 12, ?)");
        int line = 0;
        for (int o = 1; o <= size.purchaseOrders; ++o) {
            const std::string when = Stamp(start.addSecs(o * 3600));
            const std::string poid = "PO" + std::to_string(o);
            const std::string vendor = "V" + std::to_string(o % std::max(1, size.vendors));
            // Orders cycle through three states: 3 is 99 with everything received, 1 is 10 with
            // everything on back order, and 2 is 0 with neither quantity set.
            const int status = o % 3 == 0 ? 99 : o % 3 == 1 ? 10 : 0;
            h.Text(poid).Text(vendor).Text(when).Int(status).Text(when).Text(when).Run();
            for (int l = 0; l < size.linesPerPurchaseOrder; ++l) {
                const int prod = (o * 53 + l * 11) % std::max(1, size.products);
                const double ordered = 1 + l % 4;
                // The reorder quantity is fixed at 12, so the pack cost is 12 unit costs and the
                // pack list price 12 × 1.5 = 18 of them.
                d.Int(++line).Text(poid).Text(vendor).Text(GeneratedProductID(prod).toStdString())
                    .Text("Product number " + std::to_string(prod)).Real(ordered).Real(status == 99 ? ordered : 0)
                    .Real(status == 10 ? ordered : 0).Real(Money(prod)).Real(Money(prod) * 12).Real(Money(prod) * 1.5)
                    .Real(Money(prod) * 18).Text(when).Run();
            }
        }
    }
    AddLedgerRows(db, 0, size.ledgerRows, size.products);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is copied first, since closing releases the connection that owns it.
        const std::string err = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error(err);
    }
    sqlite3_close_v2(db);
}

void GenerateShopDatabaseOfBytes(const QString &path, qint64 targetBytes, const ShopSize &size)
{
    GenerateShopDatabase(path, size);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the generated database");
    try {
        // Set again because synchronous applies to a connection, not to the file.
        Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
        const int64_t batch = 100000;   // about 25 MB: the file overshoots by less than that
        // Starting after the rows already written keeps the ledger key unique: 1 000 000 rows over
        // 100 000 products continue at round 10, 2024-01-11. A file already large enough gets no
        // batch.
        for (int64_t next = std::max(0, size.ledgerRows); QFileInfo(path).size() < targetBytes; next += batch) {
            Exec(db, "BEGIN");
            AddLedgerRows(db, next, batch, size.products);
            // Each batch is committed before the size is read again, so that its pages are in the
            // file being measured.
            Exec(db, "COMMIT");
        }
    } catch (...) {
        // Unwinding has already finalized the batch's statement, and closing rolls back a batch
        // left open.
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

} // namespace tb::bench
