// The main menu: its summary of the printed repair orders, what its settings show, its buttons and
// videos, and the shop's logo fitted into it.
#include "MenuFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "platform/forms/Controls.h"
#include "shell/ModShellRoutines.h"
#include "shell/frmMain.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

using test::ROLine;

class MenuTest : public test::MenuFixture {
protected:
    // The early afternoon hour keeps these orders away from the midnight cut-offs.
    QDateTime Day(int y, int m, int d) const { return QDateTime(QDate(y, m, d), QTime(14, 5, 0)); }
    // The repair orders of the shop's usual month: one printed last week, one in February, one open.
    void AddUsualROs()
    {
        // T9 is no known technician, so its line is left out. The 30 days get list 2*25 + 8 = 58
        // and cost 20 + 5 = 25; with order B the year gets 58 + 120 = 178 and 25 + 40 = 65.
        AddRO("A", Day(2024, 6, 10), {{"T1", 2, 10, 25}, {"T2", 1, 5, 8}, {"T9", 1, 100, 200}});
        AddRO("B", Day(2024, 2, 1), {{"T2", 4, 10, 30}});
        AddRO("OPEN", QDateTime(), {{"T1", 3, 10, 20}});
    }
};

TEST_F(MenuTest, SummaryRanksTechniciansAndSumsThePrintedLines)
{
    bytShowTechInvoice = 1;
    AddUsualROs();
    frmMenu *m = Menu();
    EXPECT_EQ(Column(m->gridTopUser, 1), (QStringList{"Tech One: $30.00", "Tech Two: $3.00"}));
    // Tech Two's 3 from order A grows by 4*(30-10) = 80 from order B, which puts it ahead of Tech
    // One's 30.
    EXPECT_EQ(Column(m->gridTopUser, 2), (QStringList{"Tech Two: $83.00", "Tech One: $30.00"}));
    EXPECT_EQ(Column(m->gridTopUser, 0), (QStringList{"", ""}));
    EXPECT_EQ(m->gridTopUser->TextMatrix(0, 1), "Last 30 Days");
    EXPECT_EQ(m->gridTopUser->TextMatrix(0, 2), "Last 365 Days");

    ASSERT_EQ(m->gridInvoice->Rows(), 5);
    EXPECT_EQ(Column(m->gridInvoice, 1), (QStringList{"# of RO's", "List", "Cost", "Profit"}));
    EXPECT_EQ(Column(m->gridInvoice, 2), (QStringList{"2", "$58.00", "$25.00", "$33.00"}));
    EXPECT_EQ(Column(m->gridInvoice, 3), (QStringList{"3", "$178.00", "$65.00", "$113.00"}));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m->gridInvoice->TextMatrix(0, c), (QStringList{"", "INVOICING", "Last 30 Days", "Last 365 Days"}[c]));

    // Row 4 is the profit. The cost in row 3 stays plain, which shows that the bold belongs to the
    // row and not to the whole column.
    for (int col : {2, 3}) {
        EXPECT_EQ(m->gridInvoice->Cell(grid::flexcpAlignment, 1, col).ToLong(), grid::flexAlignCenterCenter) << col;
        EXPECT_TRUE(m->gridInvoice->Cell(grid::flexcpFontBold, 4, col).ToBool()) << col;
        EXPECT_FALSE(m->gridInvoice->Cell(grid::flexcpFontBold, 3, col).ToBool()) << col;
    }
    EXPECT_TRUE(m->gridInvoice->Cell(grid::flexcpFontBold, 4, 1).ToBool()) << "the label Profit too";
    for (grid::FlexGrid *g : {m->gridInvoice, m->gridTopUser}) {
        EXPECT_EQ(g->Row(), 0);
        EXPECT_EQ(g->Col(), 0);
        EXPECT_FALSE(g->isEnabled()) << "display only";
    }
}

// M0 and Y0 fall on the first instant of their period, M1 and Y1 one second before it. M1 drops
// out of the 30 days but still counts in the year, while Y1 counts in neither.
TEST_F(MenuTest, CutOffDaysAreIncludedAndTheDayBeforeIsNot)
{
    // Today 2024-06-15: the 30-day period starts 2024-05-16, the 365-day one 2023-06-16, at midnight.
    AddRO("M0", QDateTime(QDate(2024, 5, 16), QTime(0, 0)), {{"T1", 1, 1, 2}});
    AddRO("M1", QDateTime(QDate(2024, 5, 15), QTime(23, 59, 59)), {{"T1", 1, 1, 3}});
    AddRO("Y0", QDateTime(QDate(2023, 6, 16), QTime(0, 0)), {{"T2", 1, 1, 5}});
    AddRO("Y1", QDateTime(QDate(2023, 6, 15), QTime(23, 59, 59)), {{"T2", 1, 1, 9}});
    frmMenu *m = Menu();
    EXPECT_EQ(Column(m->gridInvoice, 2), (QStringList{"1", "$2.00", "$1.00", "$1.00"}));
    // M0, M1 and Y0 remain: list 2 + 3 + 5 = 10, cost 3, profit 7.
    EXPECT_EQ(Column(m->gridInvoice, 3), (QStringList{"3", "$10.00", "$3.00", "$7.00"}));
    // The two rankings share the rows, so the shorter one leaves its last cell empty.
    EXPECT_EQ(Column(m->gridTopUser, 1), (QStringList{"Tech One: $1.00", ""}));
    EXPECT_EQ(Column(m->gridTopUser, 2), (QStringList{"Tech Two: $4.00", "Tech One: $3.00"}));
}

// Six technicians earn 20-10 = 10 each and T1 earns 1. Fifth place stands at 10, so the sixth with
// the same profit appears too, and T1 falls below the cut.
TEST_F(MenuTest, TechniciansTiedWithTheFifthAllAppear)
{
    for (int i = 3; i <= 8; ++i) {
        const QString id = QStringLiteral("T%1").arg(i);
        db.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)", {id, QStringLiteral("Tech %1").arg(i)});
        // The text from qPrintable lives until the end of this whole statement, long enough for
        // AddRO to store it. A ROLine kept in a variable would be left pointing to freed memory.
        AddRO("R" + id, Day(2024, 6, 14), {{qPrintable(id), 1, 10, 20}});
    }
    AddRO("LOW", Day(2024, 6, 14), {{"T1", 1, 10, 11}});   // sixth place of seven: not shown
    frmMenu *m = Menu();
    EXPECT_EQ(m->gridTopUser->Rows(), 7);
    const QStringList month = Column(m->gridTopUser, 1);
    EXPECT_EQ(month.size(), 6);
    // Only the amounts are compared, so the test does not depend on the order among equal profits.
    for (const QString &cell : month) EXPECT_TRUE(cell.endsWith(": $10.00")) << cell.toStdString();
    EXPECT_FALSE(month.join("|").contains("Tech One"));
}

// An open order leaves nothing to sum, and the invoice figures must still read as zeroes and not
// as blanks.
TEST_F(MenuTest, NoPrintedRepairOrderShowsZeroes)
{
    AddRO("OPEN", QDateTime(), {{"T1", 3, 10, 20}});
    frmMenu *m = Menu();
    EXPECT_EQ(m->gridTopUser->Rows(), 1) << "the heading row only";
    for (int col : {2, 3})
        EXPECT_EQ(Column(m->gridInvoice, col), (QStringList{"0", "$0.00", "$0.00", "$0.00"})) << col;
}

TEST_F(MenuTest, EveryActivationRebuildsTheSummary)
{
    AddUsualROs();
    frmMenu *m = Menu();
    // Adds 10*(10-1) = 90 to Tech Two, taking 3 to 93. Together with D the list becomes 58 + 100 +
    // 1 = 159 and the cost 25 + 10 + 1 = 36.
    AddRO("C", Day(2024, 6, 15), {{"T2", 10, 1, 10}});
    AddRO("D", Day(2024, 6, 1), {{"T1", 1, 1, 1}});   // adds nothing to the profit, one more line
    Activate();
    EXPECT_EQ(Column(m->gridTopUser, 1), (QStringList{"Tech Two: $93.00", "Tech One: $30.00"}));
    EXPECT_EQ(Column(m->gridInvoice, 2), (QStringList{"4", "$159.00", "$36.00", "$123.00"}));

    // The order headers remain, but without detail lines nobody has a place in the ranking.
    db.Db().Execute("DELETE FROM Ze18RODetail");
    Activate();
    EXPECT_EQ(m->gridTopUser->Rows(), 1) << "cut back to the heading row";
}

TEST_F(MenuTest, AFailingSummaryReportsAndKeepsWhatTheGridsHave)
{
    AddUsualROs();
    frmMenu *m = Menu();
    // The summary needs ProductCost, so the next activation fails in the database.
    db.Db().Execute("ALTER TABLE Ze18RODetail RENAME COLUMN ProductCost TO OldCost");
    prompts.ExpectMsgBox("Internal Error", "Error in GetROSummary - ", vb::vbOK, test::Match::Contains);
    Activate();
    EXPECT_EQ(m->gridTopUser->Rows(), 1);
    EXPECT_EQ(Column(m->gridInvoice, 2), (QStringList{"2", "$58.00", "$25.00", "$33.00"})) << "the last figures stay";
    // A good run leaves the grids disabled, yet here they are enabled: the rebuild enables them
    // before it reads the orders and does not reach the point where it disables them again.
    EXPECT_TRUE(m->gridInvoice->isEnabled());
    EXPECT_TRUE(m->gridTopUser->isEnabled());
    const QStringList errors = test::LogRecorder::Messages(log->Errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error in GetROSummary - ")) << errors[0].toStdString();
}

TEST_F(MenuTest, SettingsChooseTheSummaryOrTheLogoAndTheButtons)
{
    struct Case { uint8_t techInvoice, quote, ccc, remote; bool grids, quoteShown, cccEnabled; const char *caption; };
    // The value 2 separates the rules: among 0, 1 and 2 the summary and the CCC button accept only
    // 1, while the quote button shows for 2 as well.
    const Case cases[] = {
        {1, 1, 1, 0, true, true, true, "Tallybay Pro Main Menu (local)"},
        {0, 0, 0, 1, false, false, false, "Tallybay Pro Main Menu (remote)"},
        {2, 2, 2, 0, false, true, false, "Tallybay Pro Main Menu (local)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption + QStringLiteral(" ShowTechInvoice %1").arg(c.techInvoice).toStdString());
        // Drops the windows of the case before, so that the menu loads afresh under the new
        // settings.
        Forms::Reset();
        bytShowTechInvoice = c.techInvoice;
        bytShowQuote = c.quote;
        bytUseCCC = c.ccc;
        blnRemoteClient = c.remote;
        frmMenu *m = Menu();
        EXPECT_EQ(m->Caption(), c.caption);
        for (Control *grid : std::initializer_list<Control *>{m->gridInvoice, m->gridTopUser, m->lblTopUser})
            EXPECT_EQ(grid->Visible(), c.grids);
        EXPECT_EQ(m->picPhoto->Visible(), !c.grids);
        EXPECT_EQ(m->cmdQuote->Visible(), c.quoteShown);
        EXPECT_TRUE(m->cmdPrintCCCRO->Visible());
        EXPECT_EQ(m->cmdPrintCCCRO->Enabled(), c.cccEnabled);
        EXPECT_EQ(m->gridInvoice->TextMatrix(1, 2), "0") << "filled whether shown or not";
    }
    // The last case left the button showing, and the same loaded menu has to hide it.
    bytShowQuote = 0;
    Activate();
    EXPECT_FALSE(Forms::Get<frmMenu>()->cmdQuote->Visible()) << "every activation reads the setting";
}

TEST_F(MenuTest, ActivationLogsTheTechnicianOut)
{
    Menu();
    // Set after Menu(), whose own activation would already have cleared it.
    strCurrentTechID = "T1";
    Activate();
    EXPECT_EQ(strCurrentTechID, "");
}

TEST_F(MenuTest, ButtonsOpenTheirWorkAreas)
{
    const struct { CommandButton *frmMenu::*button; const char *window; } cases[] = {
        {&frmMenu::cmdRO, "frmROMaintenance"},        {&frmMenu::cmdQuickInvoice, "frmROEdit"},
        {&frmMenu::cmdQuote, "frmQuote"},             {&frmMenu::cmdPO, "frmPOMaintenance"},
        {&frmMenu::cmdProducts, "frmProductMaintenance"}, {&frmMenu::cmdReports, "frmReports"},
    };
    bytShowQuote = 1;
    frmMenu *m = Menu();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        // Registered before the click, because the button finds its window by name.
        Form *d = Double(c.window);
        test::Click(m->*c.button);
        EXPECT_TRUE(d->Shown());
    }
    // The open list previews; the CCC list's button is disabled (CCC off) and does nothing.
    modals.Expect("frmPreview", [](Form *f) { f->close(); });
    // Both expectations come before the click, since the preview is modal and the click returns
    // only after it is closed.
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print this report?", vb::vbNo);
    test::Click(m->cmdPrintOpenRO);
    modals.Verify();
    test::Click(m->cmdPrintCCCRO);
    EXPECT_FALSE(db.Folder().Exists("ccc.mdb"));
}

TEST_F(MenuTest, VideoMarksPlayTheirTrainingVideos)
{
    const struct { Image *frmMenu::*image; const char *video; } cases[] = {
        {&frmMenu::imgHelpQuickInvoice, "QuickInvoice"},
        {&frmMenu::imgHelpRepair, "RepairOrder"},
        {&frmMenu::imgHelpPurchase, "PurchaseOrder"},
    };
    frmMenu *m = Menu();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.video);
        Image *img = m->*c.image;
        EXPECT_EQ(img->Left(), 6480);
        EXPECT_EQ(QSize(img->Width(), img->Height()), QSize(480, 480));
        EXPECT_FALSE(img->Picture().isNull());
        // The shop has no videos installed here: the user is told which file is missing.
        prompts.ExpectMsgBox("Internal Error",
                             "Unable to find Video file.  Can't play video.  " + strAppPath + "Videos/" + c.video + ".avi");
        test::Click(img);
        // Checked inside the loop, so a mark that plays another one's video fails under its own
        // trace.
        prompts.Verify();
    }
}

TEST_F(MenuTest, LogoShrinksIntoItsBoxRoundingHalvesToEven)
{
    struct Case { int picW, picH, boxTwipsW, boxTwipsH, wantW, wantH; };
    // Box sizes are twips, 15 to a pixel. 2000x1000 into 400x300 scales by the smaller of 0.2 and
    // 0.3, giving 400x200. 5x4 into 4x2 scales by 0.5, giving 2.5x2 and so 2x2.
    const Case cases[] = {
        {2000, 1000, 400 * 15, 300 * 15, 400, 200},
        {5, 4, 60, 30, 2, 2},        // 2.5 wide rounds to 2
        {30, 10, 600, 600, 30, 10},  // smaller than the box: never enlarged
    };
    PictureBox box;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picW << "x" << c.picH);
        QImage img(c.picW, c.picH, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        ASSERT_TRUE(img.save(db.Folder().File("Logo.png"), "PNG"));
        // Set anew for each case, as a box left at the last logo's size would limit the next one.
        box.Move(0, 0, c.boxTwipsW, c.boxTwipsH);
        // The blanks around the name are deliberate: the file must be found without them.
        LoadLogo(&box, " Logo.png ");
        EXPECT_EQ(box.Picture().size(), QSize(c.wantW, c.wantH));
    }
    // The box still holds the last case's picture, so a null picture afterwards shows that a
    // failed load clears it.
    db.Folder().Write("Logo.png", "not a picture");
    LoadLogo(&box, "Logo.png");
    EXPECT_TRUE(box.Picture().isNull());
    EXPECT_EQ(test::LogRecorder::Messages(log->Errors), QStringList{"Unable to load logo - Invalid picture"});
}

TEST_F(MenuTest, TheLogoBoxTakesTheLogosSizeAndIsCentred)
{
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    ASSERT_TRUE(img.save(db.Folder().File("Logo.jpg"), "JPG"));
    frmMenu *m = Menu();
    LoadLogo(m->picPhoto, "Logo.jpg");
    EXPECT_EQ(m->picPhoto->size(), QSize(200, 100));
    // Between margins of 100 twips left of the button column, and centred below the header bar.
    EXPECT_NEAR(m->picPhoto->Left(), (m->cmdExit->Left() - 3000 - 200) / 2 + 100, 15);
    const int headerBottom = m->PicHeader->Top() + m->PicHeader->Height();
    EXPECT_NEAR(m->picPhoto->Top(), (m->ScaleHeight() - m->PicHeader->Height() - m->PicHeader->Top() - 1500) / 2 + headerBottom, 15);
    EXPECT_TRUE(m->picPhoto->Visible());

    Forms::Reset();
    // Set after the reset and before Menu(), so that the new menu opens with the summary in place
    // of the logo.
    bytShowTechInvoice = 1;
    m = Menu();
    LoadLogo(m->picPhoto, "Logo.jpg");
    m->CenterPhoto();
    EXPECT_FALSE(m->picPhoto->Visible()) << "centring does not show the logo over the summary";
}

} // namespace
