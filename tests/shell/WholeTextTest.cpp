// The lists of a seeded shop show their texts whole: every shown cell and caption of their grids
// fits its column as the grid draws it (long vendor names and IDs, the product list's last
// caption, the kit editor's dates), an empty column takes no width a column with text needs, and
// the modal picker's columns fill its grid. With TB_SHOT_DIR set, each list is saved as a picture
// there (run under a display with QT_QPA_PLATFORM=xcb to look at it).
#include "LauncherFixture.h"

#include "dialogs/frmSelectItemModal.h"
#include "lists/KitWindows.h"
#include "lists/ListWindow.h"
#include "platform/grid/FlexGrid.h"
#include "products/frmProductMaintenance.h"
#include "shell/ModLaunchers.h"
#include "winbase/ModSelection.h"

#include <QHeaderView>
#include <QStyle>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

// The shown cells and captions whose text is wider than their column leaves for it.
QStringList CutTexts(grid::FlexGrid *g, const QList<int> &capped = {})
{
    QStringList cut;
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    QAbstractItemModel *m = g->Model();
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->ColHidden(c) || capped.contains(c)) continue;
        if (g->columnWidth(c) < g->horizontalHeader()->sectionSizeHint(c))
            cut << QStringLiteral("caption %1 \"%2\"").arg(c).arg(g->TextMatrix(0, c));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QModelIndex ix = m->index(r, c);
            const QString text = m->data(ix, Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QVariant f = m->data(ix, Qt::FontRole);
            const QFontMetrics fm(f.isValid() ? f.value<QFont>() : g->font());
            if (g->columnWidth(c) < fm.horizontalAdvance(text) + margin)
                cut << QStringLiteral("row %1 col %2 \"%3\"").arg(r).arg(c).arg(text);
        }
    }
    return cut;
}

class WholeTextTest : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        db.Db().Execute(
            "INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES "
            "('ACME', 'Acme Paint Supply Co.', NULL), ('BODY', 'Body Supply Company Inc', NULL), "
            "('ABCDEFGHIJKLMNOPQRSTUVWXY', 'Wide Vendor', 'Springfield')");
        db.Db().Execute(
            "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Status, VendorID, ReferenceID) VALUES "
            "('P1', 'Primer', '111', 0, 'ACME', NULL), ('P2', 'Filler', '222', 0, 'BODY', NULL)");
        db.Db().Execute(
            "INSERT INTO Ze18POHeader (POHeaderID, POID, VendorID, PODate, Status) VALUES "
            "('1', 'PO-1', 'BODY', '2024-03-04 09:30:00', 0), ('2', 'PO-2', 'ACME', '2024-03-05 09:30:00', 10)");
        db.Db().Execute("INSERT INTO Ze18Kits (KitID, KitName, KitDescription) VALUES (1, 'Door kit', 'Doors')");
        db.Db().Execute(
            "INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Qty, DateUpdated) VALUES "
            "(1, 1, 'P1', 2, '2024-12-24 10:45:00')");
    }
    template <class T = Form> T *Opened(const char *name)
    {
        ProcessEvents();
        return dynamic_cast<T *>(Forms::Find(QString::fromLatin1(name)));
    }
};

TEST_F(WholeTextTest, TheListsShowTheirTextsWhole)
{
    ShowVendorMaintenance();
    auto *vendors = Opened<ListWindow>("frmVendorMaintenance");
    ASSERT_TRUE(vendors);
    EXPECT_EQ(CutTexts(vendors->grdData), QStringList());
    Shot(vendors, QStringLiteral("vendor-list"));
    vendors->Unload();

    ShowPOMaintenance();
    Form *pos = Opened("frmPOMaintenance");
    ASSERT_TRUE(pos);
    auto *poGrid = pos->Find<grid::FlexGrid>(QStringLiteral("grdData"));
    ASSERT_TRUE(poGrid);
    EXPECT_EQ(CutTexts(poGrid), QStringList());
    Shot(pos, QStringLiteral("po-list"));
    pos->Unload();

    ShowProductMaintenance();
    auto *products = Opened<frmProductMaintenance>("frmProductMaintenance");
    ASSERT_TRUE(products);
    EXPECT_EQ(CutTexts(products->grdData), QStringList());
    Shot(products, QStringLiteral("product-list"));
    // The vendor drop-down under the product list's vendor box: the names whole, not the empty
    // City column, take the width.
    products->DropDownVendor();
    Form *drop = Forms::Find(QStringLiteral("frmDropdownDAO"));   // it closes once it loses the focus
    ASSERT_TRUE(drop);
    auto *fg = drop->Find<grid::FlexGrid>(QStringLiteral("fg"));
    ASSERT_TRUE(fg);
    EXPECT_EQ(CutTexts(fg), QStringList());
    Shot(drop, QStringLiteral("vendor-dropdown"));
    drop->Unload();
    products->Unload();

    ShowKitMaintenance();
    auto *kits = Opened<ListWindow>("frmKitMaintenance");
    ASSERT_TRUE(kits);
    kits->grdData->SetRow(1);
    Click(kits->cmdEdit);
    auto *kit = Opened<frmKitEdit>("frmKitEdit");
    ASSERT_TRUE(kit);
    EXPECT_EQ(CutTexts(kit->grdData), QStringList());
    Shot(kit, QStringLiteral("kit-editor"));
    kit->Unload();
    kits->Unload();

    // The modal picker: its columns fill its grid.
    modals.Expect("frmSelectItemModal", [](Form *f) {
        auto *g = f->Find<grid::FlexGrid>(QStringLiteral("grdData"));
        ASSERT_TRUE(g);
        int used = 0;
        for (int c = 0; c < g->Cols(); ++c)
            if (!g->ColHidden(c)) used += g->columnWidth(c);
        EXPECT_GE(used, g->viewport()->width() * 9 / 10);
        EXPECT_EQ(CutTexts(g), QStringList());
        Shot(f, QStringLiteral("vendor-picker"));
        f->Hide();
    });
    QString id;
    bool cancelled = false;
    SelectVendor(id, cancelled, false);
    modals.Verify();
}

} // namespace
} // namespace tb::test
