// The scan box: quantity, button and location codes, repeat scans, codes left with Tab, scans
// arriving while another is processed, and the lookup by ID.
#include "ROEditFixture.h"
#include "support/WedgeScanner.h"

#include "core/ModDB.h"
#include "platform/forms/Controls.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;
using tb::test::PressKey;
using tb::test::ProcessEvents;
using tb::test::TypeText;

namespace {

class ScanTest : public test::ROEditTest {};

// Each code on a bill whose selected line is P1 at 3 (and P2 at 1 below it).
TEST_F(ScanTest, QuantityAndButtonCodesActOnTheSelectedLine)
{
    const struct {
        const char *code;
        const char *p1;   // P1's stored line afterwards, "" when removed
        int alerts;
    } cases[] = {
        {"/c+2.5", "P1@ x 5.5", 0}, {"/C-1", "P1@ x 2", 0},     {"/C/4", "P1@ x 4", 0},  {"/C4", "P1@ x 4", 0},
        {"/C3.456", "P1@ x 3.46", 0}, {"/C", "P1@ x 3", 1},     {"/CX", "P1@ x 3", 1},   {"/CALL", "P1@ x 3", 1},
        {"/C+", "P1@ x 3", 1},      {"/C+0", "P1@ x 3", 0},     {"/C-0", "P1@ x 3", 0},  {"/C0", "", 0},
        {"/C-5", "", 0},            {"/BSA2", "P1@ x 3", 0},    {"/XYZ", "P1@ x 3", 0},  {"/C10001", "P1@ x 3", 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString roid = QStringLiteral("S%1").arg(++n);
        AddHeader(roid, 0, 0);
        AddLine(n * 10, roid, 0, "P1", 3);
        AddLine(n * 10 + 1, roid, 0, "P2", 1);
        Open(roid);
        ClickRow(1);
        const int alertsBefore = Alerts();
        if (QString::fromLatin1(c.code) == QLatin1String("/C10001"))
            prompts.ExpectMsgBox("Error", "Quantity entered cannot exceed 10000.", vb::vbOK, Match::Contains);
        ScanCode(QString::fromLatin1(c.code));
        prompts.Verify();
        QStringList expected;
        if (*c.p1) expected << QString::fromLatin1(c.p1);
        expected << QStringLiteral("P2@ x 1");
        EXPECT_EQ(StoredLines(roid), expected);
        EXPECT_EQ(GridLines(), expected);
        EXPECT_EQ(Alerts() - alertsBefore, c.alerts);
        EXPECT_TRUE(editor->IsLoaded());
    }
}

TEST_F(ScanTest, TheSaveCodeSavesInAnyCase)
{
    OpenA100(true);
    editor->txtVIN->SetText(QStringLiteral("VIN1"));
    ScanCode("/bsa");
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "VIN", {"A100"}).ToString(), "VIN1");
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeAdd) << "kept open: cleared for the next one";
}

// A repeat raises the line the last scan made, wherever the program has put the grid's selection
// since (a reload, another workstation's line); once the user has moved to another line with the
// arrow keys, a repeat is "one more of this one" and raises the line the user chose.
TEST_F(ScanTest, ARepeatRaisesTheLastScansLineOrTheOneTheUserChoseWithTheArrows)
{
    OpenA100();
    ScanCode("P1");
    ScanCode("P1");
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 2"}));

    ScanCode("P2");
    const int p1 = editor->grdData->FindRow(QStringLiteral("P1"), 1, ROEditorBase::colProductID, false, true);
    ASSERT_GT(p1, 0);
    editor->grdData->SetRow(p1);   // the program moves the selection
    ScanCode("P2");
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 2", "P2@ x 2"})) << "P2 is charged to its own line";

    // Into the grid, the arrow up onto P1's line, and back into the scan box with the mouse.
    editor->grdData->SetFocus();
    editor->grdData->SetRow(editor->grdData->FindRow(QStringLiteral("P2"), 1, ROEditorBase::colProductID, false, true));
    PressKey(editor->grdData, Qt::Key_Up);
    ASSERT_EQ(editor->grdData->TextMatrix(editor->grdData->Row(), ROEditorBase::colProductID), "P1");
    test::Click(editor->txtBarcode);
    ScanCode("P2");
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 3", "P2@ x 2"})) << "the line the user chose rose by one";
    EXPECT_EQ(GridLines(), StoredLines("A100"));
}

TEST_F(ScanTest, LocationCodesChooseWhereTheNextNewLineIsUsed)
{
    OpenA100();
    ScanCode("P1");
    ScanCode("/lb1");
    EXPECT_EQ(editor->LblUseLocation->Caption(), "B1 - Bay 1");
    EXPECT_EQ(editor->LastScan(), "");
    ScanCode("P1");
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 1", "P1@B1 x 1"}));
    EXPECT_EQ(editor->UseLocationID(), "") << "the location served one new line";

    ScanCode("/L   ");
    EXPECT_EQ(Alerts(), 0);
    prompts.ExpectMsgBox("Invalid Location", "The location you entered is not valid.");
    ScanCode("/LNOPE");
    EXPECT_EQ(Alerts(), 1);
    EXPECT_EQ(editor->UseLocationID(), "");
}

TEST_F(ScanTest, ACodeLeftWithTabIsProcessedOnce)
{
    OpenA100();
    TypeText(editor->txtBarcode, QStringLiteral("P2"));
    PressKey(editor->txtBarcode, Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(StoredLines("A100"), QStringList({"P2@ x 1"}));
    EXPECT_EQ(editor->txtBarcode->Text(), "");
    ProcessEvents();
    EXPECT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtBarcode)) << "back to scanning";
    PressKey(editor->txtBarcode, Qt::Key_Tab);
    EXPECT_EQ(StoredLines("A100"), QStringList({"P2@ x 1"})) << "an empty box adds nothing";
}

TEST_F(ScanTest, TheScanBoxShowsItIsWaitingForAScan)
{
    OpenA100();
    ProcessEvents();
    EXPECT_EQ(editor->txtBarcode->BackColor(), QColor(255, 128, 128));
    ScanCode("P1");   // saves the new header: the window turns to Edit mode under the user's hands
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(editor->txtBarcode->BackColor(), QColor(255, 128, 128));
    EXPECT_EQ(editor->lblMessage->Caption(), "Scan or type Item or Location to use on Repair Order");
    editor->grdData->SetFocus();
    EXPECT_EQ(editor->txtBarcode->BackColor(), SystemWindow());
    EXPECT_EQ(editor->lblMessage->Caption(), "");
}

// The wedge types the three codes at once: P2 arrives while the repeat of P1 reloads the grid.
TEST_F(ScanTest, CodesPostedAtOnceAreEachProcessedInTurn)
{
    OpenA100();
    test::PostScan(editor->txtBarcode, QStringLiteral("P1"));
    test::PostScan(editor->txtBarcode, QStringLiteral("P1"));
    test::PostScan(editor->txtBarcode, QStringLiteral("P2"));
    for (int i = 0; i < 5; ++i) ProcessEvents();
    EXPECT_EQ(StoredLines("A100"), QStringList({"P1@ x 2", "P2@ x 1"}));
    EXPECT_EQ(GridLines(), StoredLines("A100"));
}

TEST_F(ScanTest, TheIDBoxNormalisesAndChecksWhatIsTyped)
{
    Open();
    editor->txtItemID->SetFocus();
    TypeText(editor->txtItemID, QStringLiteral("A'1#00"));
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(editor->txtItemID->Text(), "A100");
    EXPECT_EQ(editor->ROID(), "A100");

    editor->txtItemID->SetFocus();
    editor->txtItemID->SetText(QString());
    TypeText(editor->txtItemID, QStringLiteral("12345678901"));
    prompts.ExpectMsgBox("ID Too Long", "Incorrect Repair Order ID, please try again.");
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Alerts(), 1);
    EXPECT_EQ(editor->txtItemID->Text(), "");
    EXPECT_EQ(editor->ActiveControl(), static_cast<Control *>(editor->txtItemID));

    TypeText(editor->txtItemID, QStringLiteral("1234567890"));
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(editor->ROID(), "1234567890") << "ten digits are a valid ID";
}

TEST_F(ScanTest, TheIDOfAnOpenBillLoadsIt)
{
    AddHeader("R5", 0, 0, "VIN5");
    AddLine(1, "R5", 0, "P2", 2);
    Open();
    editor->txtItemID->SetFocus();
    TypeText(editor->txtItemID, QStringLiteral("r5"));
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(editor->WindowMode(), ROEditorBase::modeEdit);
    EXPECT_EQ(editor->txtVIN->Text(), "VIN5");
    EXPECT_EQ(GridLines(), QStringList({"P2@ x 2"}));
}

// Escape closes a displayed bill at once, and an open one as its Exit button does: the header kept.
TEST_F(ScanTest, EscapeClosesADisplayedBillAndAnOpenOneAsExitDoes)
{
    AddHeader("R1", 57, 99);
    Open(QStringLiteral("R1"), 57);
    PressKey(editor->grdData, Qt::Key_Escape);
    EXPECT_FALSE(editor->IsLoaded());
    OpenA100();
    PressKey(editor->txtBarcode, Qt::Key_Escape);
    EXPECT_FALSE(editor->IsLoaded());
}

} // namespace
