// A shop user starts the real program and looks at the main menu: the summary of the printed repair
// orders and the update notice, or the shop's logo, as the settings say. With TB_SHOT_DIR set the
// menu is saved as a picture there (run under a real display to look at it).
#include "StartupFixture.h"

#include "core/ModSettings.h"
#include "platform/forms/Controls.h"
#include "platform/system/Clock.h"
#include "shell/ModShellRoutines.h"
#include "shell/ModStartup.h"
#include "shell/frmLog.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/OtherProcess.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Forms;

// Starts at row 1 because row 0 holds the headings, so index 0 of the result is grid row 1, and a
// grid with only its heading row gives an empty list.
QStringList Column(const grid::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
}

class MenuEndToEndTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        sys::SetClock(&clock);
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        // The clock is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture goes away. The base class tears down first, while the fixed time
        // still holds.
        sys::SetClock(nullptr);
    }
    // The shop's database before the program starts, written by another workstation.
    void ShopDatabase(const char *sql)
    {
        // QFile::copy does not overwrite, so this works once per test. A failed ASSERT here leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(QFile::copy(folder.File(QStringLiteral("TalBay.mdb_empty")), folder.File(QStringLiteral("TalBay.mdb"))));
        OtherProcess other(folder.File(QStringLiteral("TalBay.mdb")));
        ASSERT_EQ(other.Run(sql), 0);
    }
    void Settings(const char *showTechInvoice)
    {
        folder.Write(QStringLiteral("tallybay.ini"),
                     QByteArray("[EULA]\r\nAgree=1\r\n[ShowButtons]\r\nShowTechInvoice=") + showTechInvoice + "\r\n");
    }
    // The test:: is needed: without it the name would find this one-argument member itself. The
    // picture is of the main window, which holds the menu.
    void Shot(const QString &name) { test::Shot(Forms::Instance<frmMain>(), name); }

    sys::FakeClock clock{QDateTime(QDate(2024, 6, 15), QTime(8, 0, 0))};
};

// T9 has no technician row, so its line counts nowhere, and OPEN is not printed. Order A lies
// within 30 days: list 2*25 + 8 = 58, cost 2*10 + 5 = 25. Order B adds 4*30 = 120 and 4*10 = 40 to
// the year only, giving 178 and 65.
const char *kShopOrders =
    "INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tech One'), ('T2', 'Tech Two');"
    "INSERT INTO Ze18ROHeader (ROID, BillID, Status, DatePrinted) VALUES"
    " ('A', 1, 99, '2024-06-10 10:00:00'), ('B', 1, 99, '2024-02-01 10:00:00'), ('OPEN', 0, 0, NULL);"
    "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, TechID, Qty, ProductCost, ProductList) VALUES"
    " (1, 'A', 1, 'T1', 2, 10, 25), (2, 'A', 1, 'T2', 1, 5, 8), (3, 'A', 1, 'T9', 1, 100, 200),"
    " (4, 'B', 1, 'T2', 4, 10, 30), (5, 'OPEN', 0, 'T1', 1, 10, 20);";

TEST_F(MenuEndToEndTest, TheShopSeesItsFiguresAndTheUpdateNotice)
{
    ShopDatabase(kShopOrders);
    Settings("1");
    folder.Write(QStringLiteral("version.ini"), "[Update]\r\nUpdateRequired=1\r\n");
    ASSERT_TRUE(SubMain());

    frmMenu *menu = Forms::Instance<frmMenu>();
    ASSERT_TRUE(menu->Shown());
    EXPECT_EQ(Forms::ActiveForm(), menu);
    EXPECT_TRUE(menu->gridInvoice->isVisible());
    EXPECT_TRUE(menu->gridTopUser->isVisible());
    EXPECT_TRUE(menu->lblTopUser->isVisible());
    EXPECT_FALSE(menu->picPhoto->isVisible());
    EXPECT_TRUE(menu->lblUpdateAvailable->isVisible());
    EXPECT_EQ(menu->lblUpdateAvailable->Caption(), QStringLiteral("-- Program Update Available --"));
    // Profit per technician, highest first: Tech One 2*(25-10) = 30, Tech Two 8-5 = 3. Over the
    // year order B adds 4*(30-10) = 80 to Tech Two, which turns the ranking round.
    EXPECT_EQ(Column(menu->gridTopUser, 1), (QStringList{"Tech One: $30.00", "Tech Two: $3.00"}));
    EXPECT_EQ(Column(menu->gridTopUser, 2), (QStringList{"Tech Two: $83.00", "Tech One: $30.00"}));
    // The first figure counts the summed detail lines: order A alone gives 2, and order B's line
    // makes 3 for the year.
    EXPECT_EQ(Column(menu->gridInvoice, 2), (QStringList{"2", "$58.00", "$25.00", "$33.00"}));
    EXPECT_EQ(Column(menu->gridInvoice, 3), (QStringList{"3", "$178.00", "$65.00", "$113.00"}));
    Shot(QStringLiteral("menu-summary"));

    // Meanwhile a repair order is printed at the counter.
    {
        OtherProcess counter(folder.File(QStringLiteral("TalBay.mdb")));
        // Ten at list 10 and cost 1 add 100 to list, 10 to cost and 90 to profit, so 58, 25 and 33
        // become 158, 35 and 123 once the menu reads again.
        ASSERT_EQ(counter.Run("INSERT INTO Ze18ROHeader (ROID, BillID, Status, DatePrinted) VALUES ('C', 1, 99, '2024-06-15 07:45:00');"
                              "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, TechID, Qty, ProductCost, ProductList)"
                              " VALUES (6, 'C', 1, 'T2', 10, 1, 10);"),
                  0);
    }
    ShowLog();
    ASSERT_EQ(Forms::ActiveForm(), Forms::Instance<frmLog>());
    EXPECT_EQ(Column(menu->gridInvoice, 2)[0], QStringLiteral("2")) << "nothing changes behind the user's back";
    // The click makes the menu the active window again, and that activation is what rereads the
    // orders.
    Click(menu->PicHeader);
    EXPECT_EQ(Forms::ActiveForm(), menu);
    EXPECT_EQ(Column(menu->gridTopUser, 1), (QStringList{"Tech Two: $93.00", "Tech One: $30.00"}));
    EXPECT_EQ(Column(menu->gridInvoice, 2), (QStringList{"3", "$158.00", "$35.00", "$123.00"}));
    EXPECT_EQ(Column(menu->gridInvoice, 3), (QStringList{"4", "$278.00", "$75.00", "$203.00"}));

    // The update is done outside; at the next return the notice is gone.
    folder.Write(QStringLiteral("version.ini"), "[Update]\r\nUpdateRequired=0\r\n");
    ShowLog();
    Click(menu->PicHeader);
    EXPECT_FALSE(menu->lblUpdateAvailable->isVisible());
}

TEST_F(MenuEndToEndTest, WithoutTheSummaryTheShopSeesItsLogoCentred)
{
    ShopDatabase(kShopOrders);
    Settings("0");
    QImage logo(320, 160, QImage::Format_RGB32);
    logo.fill(QColor(20, 60, 140));
    for (int x = 20; x < 300; ++x)
        for (int y = 60; y < 100; ++y) logo.setPixelColor(x, y, QColor(240, 200, 40));
    ASSERT_TRUE(logo.save(folder.File(QStringLiteral("Logo.jpg")), "JPG"));
    ASSERT_TRUE(SubMain());

    frmMenu *menu = Forms::Instance<frmMenu>();
    EXPECT_TRUE(menu->picPhoto->isVisible());
    EXPECT_FALSE(menu->gridInvoice->isVisible());
    EXPECT_FALSE(menu->lblUpdateAvailable->isVisible()) << "no version.ini";
    EXPECT_EQ(menu->picPhoto->Picture().size(), QSize(320, 160));
    EXPECT_EQ(menu->picPhoto->size(), QSize(320, 160));
    // In twips, 15 to a pixel: the logo is 320*15 = 4800 wide and keeps 100 free on each side of
    // the space left of cmdExit. The tolerance of 15 is one pixel.
    EXPECT_NEAR(menu->picPhoto->Left(), (menu->cmdExit->Left() - 320 * 15 - 200) / 2 + 100, 15);
    EXPECT_EQ(Column(menu->gridInvoice, 3)[0], QStringLiteral("3")) << "filled though not shown";
    Shot(QStringLiteral("menu-logo"));
}

} // namespace
} // namespace tb::test
