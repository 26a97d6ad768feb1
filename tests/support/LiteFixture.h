#pragma once
// A Lite edition database for tests and benchmarks: an SQLite file with the six tables the
// migration reads and exactly the columns it reads of them, declared in the schema's type words
// (TEXT(n), LONG, SINGLE, CURRENCY, BOOLEAN, DATETIME) without any CHECK, so a test can store what
// an old file may hold. Rows come from the test or from a generator. Written outside the program's
// database layer.
#include "platform/vb/Variant.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace tb::test {

class LiteFixture {
public:
    // A new file at `path` (replacing one that is there) with the six tables. `withoutTable` leaves
    // one table out, `withoutColumn` ("Table.Column") one column.
    explicit LiteFixture(QString path, const QString &withoutTable = QString(), const QString &withoutColumn = QString());

    const QString &Path() const { return path_; }
    // Rows of one table; each row gives its values in the order of `columns`. Dates are QDateTime,
    // texts QString, Null is vb::Null. Raises std::runtime_error when SQLite refuses.
    void Insert(const QString &table, const QStringList &columns, const std::vector<std::vector<vb::Variant>> &rows);

    // A shop's worth of rows: products, technicians, purchase orders with lines, repair orders
    // with lines (lines spread evenly over their orders; every repair order has bill 0).
    struct Sizes {
        int products = 0, technicians = 0, purchaseOrders = 0, poLines = 0, repairOrders = 0, roLines = 0;
    };
    void Generate(const Sizes &sizes);

    // The tables and their columns with their declared types.
    struct Column {
        const char *name;
        const char *type;
    };
    struct Table {
        const char *name;
        std::vector<Column> columns;
    };
    static const std::vector<Table> &Tables();

private:
    QString path_;
};

} // namespace tb::test
