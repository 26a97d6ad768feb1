#pragma once
// A shop for automatic ordering: products stocked by a table (on hand, minimum, unit size, cost,
// vendor), the suggestion window opened on them, the rows a user sees, and the confirmation
// dialog answered in each of its two showings.
#include "ReceiveFixture.h"
#include "purchasing/frmPOAutoOrder.h"
#include "purchasing/frmPOAutoOrder2.h"
#include <functional>

namespace tb::test {

class AutoOrderTest : public ReceiveTest {
protected:
    using ACol = frmPOAutoOrder::Column;
    using DCol = frmPOAutoOrder2::Column;
    // The suggestion grid's cell colours (window-system values, &HBBGGRR): a cell that needs
    // attention, the plain window background, an editable cell.
    static constexpr uint32_t kRed = 0x8080FF, kWindow = 0x80000005, kYellow = 0xC0FFFF;
    struct Item {
        const char *id, *name;
        double onHand, minimum;
        vb::Variant size;
        double cost;
        vb::Variant vendor;
        int status = 0;
    };
    void SetUp() override;
    // Replaces the fixture's products by these (order unit 'BOX', list price twice the cost).
    void Stock(const std::vector<Item> &items);
    frmPOAutoOrder *OpenAuto();
    int RowOf(const QString &productID) const;
    QString Cell(const QString &productID, int col) const { return ao->grdData->TextMatrix(RowOf(productID), col); }
    uint32_t BackColor(const QString &productID, int col) const;
    static uint32_t ColourOf(const vb::Variant &v) { return static_cast<uint32_t>(static_cast<int64_t>(v.ToDouble())); }
    // Product IDs of the rows the filter leaves visible.
    QStringList Visible() const;
    // Types the text into a cell of the grid as a user does and ends the edit with Enter.
    static void TypeInCell(grid::FlexGrid *g, int row, int col, const QString &text);
    // Presses "&Order Now" with the dialog's create-mode showing answered by `create` and, when
    // the run gets there, its print-mode showing by `print`.
    void OrderNow(std::function<void(frmPOAutoOrder2 *)> create, std::function<void(frmPOAutoOrder2 *)> print = {});
    // Gives the dialog rows (in their order) these PO IDs, typed, and presses its "&Order Now".
    static void NameAndConfirm(frmPOAutoOrder2 *d, const QStringList &poids);
    static QStringList DialogColumn(frmPOAutoOrder2 *d, int col);
    // Every stored line as "poid product ordered/back", in detail ID order.
    QStringList AllLines();

    frmPOAutoOrder *ao = nullptr;
};

} // namespace tb::test
