// The list and record windows and the log-in prompt as a user sees them: nothing overlaps, sticks
// out or is cut off, and every box has its caption. With TB_SHOT_DIR set they are saved there as
// pictures (run under a real X server to see the desktop's fonts).
#include "ListsFixture.h"

#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "support/ShopTechnician.h"
#include <QLabel>

using namespace tb;
using namespace tb::forms;

namespace {

class PictureTest : public test::ListsTest {
protected:
    // Fills all four tables so that each grid is drawn with rows. The first vendor has a long
    // name, which puts the column widths to the test.
    void SetUp() override
    {
        ListsTest::SetUp();
        dao::Database &db = database.Db();
        db.Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City, State, WorkPhone) VALUES "
                   "('ACME', 'Acme Paint and Body Supply of North Springfield', 'Springfield', 'OR', "
                   "'541-555-0100'), ('BESTCO', 'Best Co', 'Shelbyville', 'OR', '541-555-0199')");
        db.Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint'), (2, 'Abrasives, sanding discs')");
        db.Execute("INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) VALUES ('BOOTH1', 'Paint booth one')");
        test::OnlyTechnicianTom(db);
        db.Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', 'Day Shift')");
    }
    // Checks one window, then takes its picture. The checks are EXPECTs, so a window with a fault
    // is still pictured. Events are processed first to let the layout settle before it is
    // measured.
    void Look(Form *f, const QString &name)
    {
        test::ProcessEvents();
        EXPECT_EQ(test::LayoutFaults(f).join("; ").toStdString(), "") << name.toStdString();
        for (TextBox *box : f->findChildren<TextBox *>()) {
            bool captioned = false;
            // A box counts as captioned when some label has it as its buddy; a label that merely
            // stands beside it is not enough.
            for (QLabel *l : f->findChildren<QLabel *>()) captioned = captioned || l->buddy() == box;
            EXPECT_TRUE(captioned) << name.toStdString() << " " << box->Name().toStdString();
        }
        test::Shot(f, name);
    }
};

TEST_F(PictureTest, EachListAndItsRecordWindow)
{
    // The pick is always the ID in column 0, even for the classes, where that column is hidden:
    // "2" selects the sanding discs.
    const struct {
        const char *list, *pick, *shot;
    } cases[] = {
        {"frmVendorMaintenance", "ACME", "vendors"},
        {"frmClassMaintenance", "2", "classes"},
        {"frmUseLocationMaintenance", "BOOTH1", "usage-locations"},
        {"frmTechMaintenance", "T2", "technicians"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        ListWindow *list = OpenList(c.list);
        ASSERT_TRUE(list);
        Pick(list, c.pick);
        Look(list, c.shot);
        test::Click(list->cmdEdit);
        RecordWindow *record = Record(list->Settings().recordWindow);
        ASSERT_TRUE(record);
        Look(record, QString(c.shot) + "-record");
        record->Unload();
        list->Unload();
    }
}

TEST_F(PictureTest, TheLogInPrompt)
{
    auto *login = Forms::Get<frmTechLogin>();
    // Show(vbModal) does not return until the prompt is closed, so the look at it and the closing
    // click must be set up beforehand and run from inside the modal loop.
    modals.Expect("frmTechLogin", [&](Form *) {
        test::TypeText(login->txtTechIDLogin, "T1");
        Look(login, "tech-login");
        login->cmdCancel->Click();
    });
    login->Show(vbModal);
}

} // namespace
