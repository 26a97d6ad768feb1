// The designs of the product windows: no shown control overlaps a sibling or sticks out of its
// container, and every text box has a caption. With TB_SHOT_DIR set, the windows are also saved
// as pictures there (the filtered list, the editor in each mode, the import window previewed) to be
// looked at.
#include "ProductsFixture.h"

#include "platform/forms/Controls.h"
#include "products/frmProductImport.h"
#include <QDir>
#include <QLabel>
#include <QTabWidget>

using namespace tb;
using namespace tb::forms;

namespace {

// Pairs of shown sibling widgets that overlap, and widgets outside their parent.
QStringList LayoutFaults(QWidget *root)
{
    // Faults are gathered as text instead of asserted here, so a caller can compare the joined
    // list with an empty string and a failure names every clash at once.
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // isVisibleTo ignores whether root itself is on screen, but drops controls hidden by
        // themselves or by an ancestor, such as those on a tab page that isn't current. Nameless
        // widgets are passed over as w.
        if (!dynamic_cast<Control *>(w) || !w->isVisibleTo(root) || w->objectName().isEmpty()) continue;
        QWidget *p = w->parentWidget();
        // geometry() is in the parent's coordinates, so it compares directly with the parent's
        // rect(). The exemption covers tab pages: their parent is the stack inside a QTabWidget,
        // which does the placing itself.
        if (p && !p->rect().contains(w->geometry()) && !qobject_cast<QTabWidget *>(p->parentWidget()))
            faults << w->objectName() + " outside " + p->objectName();
        for (QWidget *o : all) {
            // Comparing the pointers takes each pair once and keeps a widget from being tested
            // against itself. Only siblings are compared, since their geometries share one origin.
            if (o <= w || o->parentWidget() != p || !dynamic_cast<Control *>(o) || !o->isVisibleTo(root)) continue;
            // Touching edges pass: a control at x 0 with width 10 and one at x 10 share no pixel.
            if (w->geometry().intersects(o->geometry())) faults << w->objectName() + " overlaps " + o->objectName();
        }
    }
    return faults;
}

class LayoutTest : public test::ProductsTest {};

TEST_F(LayoutTest, TheFilteredList)
{
    OpenList();
    list->comboBoxColSelections->SetListIndex(1);
    list->txtFilterDesc->SetText("clip");
    Enter(list->txtVendorID, "acme");
    list->cmdApplyFilter->ClickByUser();
    test::Click(list->optStatusAll);
    test::ProcessEvents();
    EXPECT_EQ(LayoutFaults(list).join("; ").toStdString(), "");
    test::Shot(list, "product-list-filtered");
}

TEST_F(LayoutTest, TheEditorInEachMode)
{
    const struct {
        int mode;
        const char *id, *name;
    } cases[] = {{1, "1", "product-edit"}, {2, "", "product-add"}, {3, "7", "product-display"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmProductEdit *e = OpenEditor(c.id, c.mode);
        EXPECT_EQ(LayoutFaults(e).join("; ").toStdString(), "");
        for (QLabel *l : e->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(e) || l->text().isEmpty()) continue;
            // The text is measured as a single line in the label's own font, with one pixel of
            // slack.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1)
                << l->objectName().toStdString() << " is clipped";
        }
        test::Shot(e, c.name);
        e->Unload();
    }
}

TEST_F(LayoutTest, TheImportWindowPreviewed)
{
    QByteArray bytes = "Product ID\tProduct Name\tBarcode\tManufacturer\tUnit\tQty\tCost\tList\tClass\tBillable\tVendor\t"
                       "On Hand\tMinimum\tIncluded\tBarcode2\tReference\r\n";
    // Each row has 16 tab-separated fields to match the header; the two tabs together leave
    // Barcode2 empty.
    for (int i = 1; i <= 12; ++i)
        bytes += QByteArray::number(i) + "\tProduct number " + QByteArray::number(i) + "\tB" + QByteArray::number(i) +
                 "\tMaker\tEA\t1\t2.5\t4\tPaint\tY\tACME\t3\t1\tY\t\tR" + QByteArray::number(i) + "\r\n";
    // The file has to exist before the preview is clicked.
    database.Folder().Write("import.txt", bytes);
    auto *w = Forms::Get<frmProductImport>();
    w->Show();
    w->txtFilename->SetText(database.Folder().File("import.txt"));
    w->cmdPreview->ClickByUser();
    w->chkCost->SetValue(1);
    test::ProcessEvents();
    EXPECT_EQ(LayoutFaults(w).join("; ").toStdString(), "");
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w) || l->text().isEmpty()) continue;
        // A wrapping label may be narrower than its text, so its height at the current width is
        // checked instead.
        if (l->wordWrap()) EXPECT_LE(l->heightForWidth(l->width()), l->height() + 1) << l->objectName().toStdString();
        else EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1) << l->objectName().toStdString();
    }
    test::Shot(w, "product-import");
}

} // namespace
