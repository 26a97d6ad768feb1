// The three windows and the two quantity dialogs as a user sees them: nothing overlaps, sticks out
// or is cut off, and every box has a caption whose access key leads to it. With TB_SHOT_DIR set
// they are saved there as pictures (run under a real X server to see the desktop's fonts).
#include "CountsFixture.h"

#include "counts_returns/LineQtyDialog.h"
#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"
#include "platform/forms/Controls.h"
#include <QLabel>

using namespace tb;
using namespace tb::forms;

namespace {

class PictureTest : public test::CountsTest {
protected:
    void Look(Form *f, std::initializer_list<TextBox *> boxes, const QString &name)
    {
        test::ProcessEvents();
        EXPECT_EQ(test::LayoutFaults(f).join("; ").toStdString(), "") << name.toStdString();
        for (TextBox *box : boxes) {
            bool captioned = false;
            for (QLabel *l : f->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
            EXPECT_TRUE(captioned) << box->Name().toStdString();
        }
        test::Shot(f, name);
    }
};

TEST_F(PictureTest, TheThreeWindowsWithLines)
{
    auto *count = Open<frmPhysical>();
    count->txtComment->SetText("Aisle 3, top shelf");
    for (const char *code : {"111", "222", "111", "333"}) ScanCode(code);
    Look(count, {count->txtBarcode, count->txtComment}, "physical");
    count->Unload();

    auto *rtv = Open<frmReturnToVendor>();
    rtv->txtVendorID->SetFocus();
    test::TypeText(rtv->txtVendorID, "PRIMARY");
    test::PressKey(rtv->txtVendorID, Qt::Key_Return);
    for (const char *code : {"333", "/C2", "444"}) ScanCode(code);
    rtv->txtComment->SetText("Damaged in shipping");
    Look(rtv, {rtv->txtVendorID, rtv->txtBarcode, rtv->txtComment}, "return-to-vendor");
    rtv->Unload();

    // A vendor name of the schema's full 50 characters, in wide capitals, shows whole.
    const QString longName = "NORTHWEST AUTOMOTIVE REFINISHING DISTRIBUTORS INC.";
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('NWARD', ?)", {longName});
    rtv = Open<frmReturnToVendor>();
    rtv->txtVendorID->SetFocus();
    test::TypeText(rtv->txtVendorID, "NWARD");
    test::PressKey(rtv->txtVendorID, Qt::Key_Return);
    EXPECT_EQ(rtv->lblVendorName->Caption(), longName);
    Look(rtv, {rtv->txtVendorID, rtv->txtBarcode, rtv->txtComment}, "return-to-vendor-long-name");
    rtv->Unload();

    auto *rti = Open<frmReturnToInventory>();
    rti->txtROID->SetText("R1234");
    for (const char *code : {"111", "444", "111"}) ScanCode(code);
    Look(rti, {rti->txtROID, rti->txtBarcode, rti->txtComment}, "return-to-inventory");
}

TEST_F(PictureTest, TheTwoQuantityDialogs)
{
    auto *count = Forms::Get<frmPhysicalProductQty>();
    count->ProductName = "Clear coat, high solids, 1 gallon";
    count->Qty = vb::Currency::FromDouble(2.5);
    count->Comment = "Aisle 3";
    modals.Expect("frmPhysicalProductQty", [&](Form *) {
        Look(count, {count->txtQty, count->txtComment}, "physical-product-qty");
        count->Hide();
    });
    count->Show(vbModal);

    auto *back = Forms::Get<frmReturnToVendorProductQty>();
    back->ProductName = "Masking tape 2 in";
    back->Qty = vb::Currency::FromInt(3);
    modals.Expect("frmReturnToVendorProductQty", [&](Form *) {
        Look(back, {back->txtQty}, "return-product-qty");
        back->Hide();
    });
    back->Show(vbModal);
}

} // namespace
