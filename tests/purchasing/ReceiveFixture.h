#pragma once
// Stored purchase orders for the receiving window and the list: an order's lines as a table, the
// receiving window opened on one, its lines read back, and a second workstation's writes.
#include "POFixture.h"
#include "purchasing/frmPOReceive.h"
#include <ostream>
#include <vector>

namespace tb::test {

class ReceiveTest : public POTest {
protected:
    struct Line {
        const char *product;
        double ordered, received, back;
        double size = 1;
        double unitCost = 1;
    };
    // The header ('ACME', technician T1, dated 5 March 2024) and its lines, detail IDs from
    // firstDetail on in the order given.
    void StoreOrder(const QString &poid, int status, const std::vector<Line> &lines, int firstDetail = 1);
    frmPOReceive *Receive(const QString &poid);
    // "received/back" of a line as the grid holds them.
    QString Quantities(int row) const;
    QStringList ReceiveColumn(int col) const;
    // Writes through a connection of its own, as another workstation does.
    void OtherWorkstation(const char *sql);
    int Count(const QString &sql) { return Value(sql).ToLong(); }
    // Every stored line of the order as "product received/back", in detail ID order.
    QStringList StoredLines(const QString &poid);
    // Every receipt booking as "product quantity poid vendor tech".
    QStringList Receipts();
    // A left click on a cell as the user makes it (twice: a double click).
    void ClickCell(grid::FlexGrid *g, int row, int col, bool twice = false);

    frmPOReceive *rc = nullptr;
};

} // namespace tb::test

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
