// Label Setup on a real display at 1024x768: a width of 0 typed and Preview clicked shows the
// "Error" box once; after OK the keyboard is back in the width box and no box comes again; 2
// typed there and Preview clicked open the preview.
#include "Walk.h"

#include <QFile>
#include <QThread>

namespace tb::test {
namespace {

class LabelSetupWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1024, 768}); }
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OnlyTechnicianTom();
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Support.MDB"), database->Folder().File("Support.MDB")));
        ShopProduct p;
        p.id = QStringLiteral("P1");
        p.name = QStringLiteral("Primer");
        p.barcode = QStringLiteral("BC-P1");
        p.toPrint = true;
        AddProduct(p);
    }
};

TEST_F(LabelSetupWalk, AWidthOfNoughtIsRefusedOnceThenThePreviewOpens)
{
    Start(true);
    Menu(QStringLiteral("Alt+l"), {QStringLiteral("p")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmProductMaintenance")));
    ClickControl(QStringLiteral("frmProductMaintenance"), QStringLiteral("cmdPrint"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmLabelType")));
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("OptOther"));
    ClickControl(QStringLiteral("frmLabelType"), QStringLiteral("cmdContinue"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmLabelSetup")));
    const QString width = QStringLiteral("txtValue(5)");
    ClickControl(QStringLiteral("frmLabelSetup"), width);
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmLabelSetup"), width));
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("0"));
    ClickControl(QStringLiteral("frmLabelSetup"), QStringLiteral("cmdPreview"));
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Error"), 20000).has_value());
    Shot(QStringLiteral("walk-label-width-refused"));
    QThread::msleep(500);   // the box lies where the window manager leaves it
    ClickControl(QStringLiteral("QMessageBox"), QStringLiteral("OK"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmLabelSetup"), width));
    EXPECT_FALSE(X().WaitForWindow(QStringLiteral("Error"), 2000).has_value()) << "the box came back after OK";
    X().Key(QStringLiteral("ctrl+a"));
    X().Type(QStringLiteral("2"));
    ClickControl(QStringLiteral("frmLabelSetup"), QStringLiteral("cmdPreview"));
    EXPECT_TRUE(WaitForWindow(QStringLiteral("frmPreview"))) << Map().Text().toStdString();
    Shot(QStringLiteral("walk-label-preview"));
}

} // namespace
} // namespace tb::test
