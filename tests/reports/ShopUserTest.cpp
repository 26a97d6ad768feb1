// The catalogue reached as a shop user reaches it: from the main menu, through its prompts, and
// the shipped instructions opened from it. With TB_SHOT_DIR set, the catalogue and a preview are
// also saved as pictures there, to be looked at.
#include "ReportsFixture.h"

#include "core/ModSettings.h"
#include "dialogs/DateDialogs.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

void Shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
    if (dir.isEmpty()) return;
    test::ProcessEvents();
    w->grab().save(dir + '/' + name + ".png");
}

class ShopUserTest : public test::ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        RegisterWindows();
        saved = bytReqLoginReport;
        bytReqLoginReport = 0;
        Forms::Get<frmMain>()->Show();
    }
    void TearDown() override
    {
        bytReqLoginReport = saved;
        ReportsTest::TearDown();
    }
    uint8_t saved = 0;
};

TEST_F(ShopUserTest, FromTheMainMenuThroughThePromptsAndToTheShippedInstructions)
{
    int calls = 0;
    for (CatalogueEntry &e : frmReports::Catalogue())
        if (e.ReportID == 24) e.Call = [&](const ReportSelection &) { return ++calls > 0; };
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    ASSERT_EQ(menu->cmdReports->Caption(), "R&eports");
    test::Click(menu->cmdReports);
    test::ProcessEvents();
    auto *f = static_cast<frmReports *>(Forms::Find("frmReports"));
    ASSERT_NE(f, nullptr) << LogMessages().join("\n").toStdString();
    ASSERT_TRUE(f->Shown());
    Shot(f, "catalogue");

    f->grdData->SetRow(f->grdData->FindRow("Inventory Usage By Vendor", 1, 1));
    modals.Expect("frmSelectDateRange", [](Form *w) {
        Shot(w, "date_range");
        test::Click(static_cast<DateRangeDialog *>(w)->cmdSave);
    });
    modals.Expect("frmSelectItemModal", [](Form *w) { test::ReportsTest::ClickButton(w, "cmdCancel"); });
    test::Click(f->cmdPreview);
    modals.Verify();
    EXPECT_EQ(calls, 0);

    const QString path = strAppPath + "Instructions.pdf";
    database.Folder().Write("Instructions.pdf", "%PDF-1.4\n");
    f->grdData->SetRow(f->grdData->FindRow("Product Instructions (how to)", 1, 1));
    test::Click(f->cmdPrint);
    EXPECT_TRUE(LogMessages().contains("User viewing PDF file: " + path));
    EXPECT_TRUE(f->cmdPrint->isEnabled());
}

// A preview of a small listing as the user sees it (pictures only with TB_SHOT_DIR).
TEST_F(ShopUserTest, APreviewOfAListingShowsItsPagesAndTools)
{
    class arVendors : public reporting::Layout {
    public:
        arVendors() : Layout("arVendors")
        {
            namespace r = reporting;
            r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
            ph.SetHeight(700);
            ph.Add<r::Label>("lblTitle").SetGeometry(90, 60, 6000, 330);
            Ctl<r::Label>("lblTitle").SetCaption("Vendors");
            ph.Add<r::Label>("lblFilter").SetGeometry(90, 390, 6000, 270);
            r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
            d.SetHeight(300);
            d.Add<r::TextBox>("txtVendorID").SetGeometry(90, 0, 2000, 270);
            Ctl<r::TextBox>("txtVendorID").SetDataField("VendorID");
            d.Add<r::TextBox>("txtVendorName").SetGeometry(2200, 0, 4000, 270);
            Ctl<r::TextBox>("txtVendorName").SetDataField("VendorName");
        }
    };
    ReportJob job;
    job.Name = "PrintVendors";
    job.Create = [] { return std::unique_ptr<reporting::Layout>(new arVendors); };
    job.Query = "SELECT VendorID, VendorName FROM Ze18Vendor ORDER BY VendorID";
    job.Filter = DateRangeText(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    modals.Expect("frmPreview", [](Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        EXPECT_GT(p->arv1->PageCount(), 0);
        p->resize(900, 700);
        Shot(p, "preview");
        p->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    EXPECT_FALSE(RunReport(job, 1, 1));
}

} // namespace
