// The editor's design as a user sees it: nothing overlaps, sticks out or is cut off, every box has
// its caption. With TB_SHOT_DIR set the window is saved there as pictures, new and filled.
#include "POFixture.h"

#include "platform/forms/Controls.h"
#include <QLabel>

using namespace tb;
using namespace tb::forms;

namespace {

class LayoutTest : public test::POTest {};

TEST_F(LayoutTest, TheEditorNewAndFilled)
{
    Open();
    EXPECT_EQ(test::LayoutFaults(po).join("; ").toStdString(), "");
    test::Shot(po, "po-create-new");

    Header("PO-2024-0117", "ACME");
    for (const char *code : {"B1", "B1", "B2", "B10", "B20"}) ScanIn(code);
    po->txtBarcode->SetFocus();
    EXPECT_EQ(test::LayoutFaults(po).join("; ").toStdString(), "");
    // Each box has a caption whose access key leads to it.
    for (TextBox *box : {po->txtPOID, po->txtVendorID, po->txtBarcode}) {
        bool captioned = false;
        for (QLabel *l : po->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
        EXPECT_TRUE(captioned) << box->Name().toStdString();
    }
    test::Shot(po, "po-create-filled");
}

} // namespace
