// The label windows: the label type choice, the stock and page values of the set-up windows, the
// preview's checks, and a sheet of labels laid out, written to PDF and read back.
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModINI.h"
#include "dialogs/DateDialogs.h"
#include "labels/ModLabels.h"
#include "labels/arProductLabel.h"
#include "labels/frmLabelCabinetSetup.h"
#include "labels/frmLabelSetup.h"
#include "labels/frmLabelType.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/reporting/TextFit.h"
#include "platform/system/Clock.h"
#include "platform/vb/NumberText.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// The preview window as a test sees it: the layout is kept, its pages written to PDF on request.
class PreviewDouble : public reporting::ReportPreview {
public:
    PreviewDouble() : ReportPreview(QStringLiteral("frmPreview")) {}
};

// The date range dialog left with Cancel (it has no Cancel property that says otherwise).
class DateRangeDouble : public Form {
public:
    DateRangeDouble() : Form(QStringLiteral("frmSelectDateRange")) {}
};

// The codes zbarimg reads on the first page of the PDF rendered at 300 dpi (or more), sorted.
QStringList DecodedBarcodes(const QString &pdf, const QString &pngStem, int dotsPerInch = 300)
{
    QProcess render;
    render.start("pdftoppm", {"-r", QString::number(dotsPerInch), "-png", "-f", "1", "-l", "1", pdf, pngStem});
    EXPECT_TRUE(render.waitForFinished(60000));
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", pngStem + "-1.png"});
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList read = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    read.sort();
    return read;
}

// A click on an option's button, where the mouse would hit it.
void ClickAt(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

class LabelsTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        reporting::SetPrintDialogHandler([](QPrinter &) { return true; });
        savedINI = strINIFile;
        savedPictures = strDataPath;
        strDataPath = database.Folder().Path() + "/";
        strINIFile = database.Folder().File("tallybay.ini");
        QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/Support.MDB"), database.Folder().File("support.mdb"));
        RegisterLabelWindows();
        Forms::Register<PreviewDouble>(QStringLiteral("frmPreview"));
        const struct { const char *id, *name, *barcode; double list; bool marked; } products[] = {
            {"p-10", "Clip", "C10", 2.5, true},      {"2", "Primer gray", "B2", 1234.5, true},
            {"3", "Sealer", "", 4, true},            {"1", "Tape", "B1", 3, true},
            {"9", "Not marked", "B9", 1, false},
        };
        for (const auto &p : products)
            database.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, ListCost, ToPrint, Status, "
                                  "ReorderQty, ReorderUnit) VALUES (?, ?, ?, ?, ?, 0, 4, 'Case')",
                                  {QString(p.id), QString(p.name), QString(p.barcode), p.list, p.marked});
    }
    void TearDown() override
    {
        FormsTest::TearDown();
        rsLabels.Close();
        strINIFile = savedINI;
        strDataPath = savedPictures;
        reporting::SetPrintDialogHandler([](QPrinter &) { return false; });
    }
    template <class W> W *Open(const QString &type)
    {
        W *w = Forms::Get<W>();
        w->LabelType = type;
        w->InitForm();
        w->Show();
        test::ProcessEvents();
        return w;
    }
    // Types into a box and leaves it, as a user does.
    static void Enter(TextBox *box, const QString &text)
    {
        box->SetFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        if (!text.isEmpty()) QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        test::ProcessEvents();
    }
    void Catalogue(const QString &sql)
    {
        dao::Database db = dao::OpenDatabase(database.Folder().File("support.mdb"));
        db.Execute(sql);
        db.Close();
    }

    test::TestDatabase database;
    QString savedINI, savedPictures;
};

TEST_F(LabelsTest, LabelTypeChoiceContinueExitAndTheLastChoice)
{
    auto *w = Forms::Get<frmLabelType>();
    w->LabelType = 0;
    w->OKPressed = false;
    modals.Expect("frmLabelType", [](Form *f) {
        auto *t = static_cast<frmLabelType *>(f);
        EXPECT_TRUE(t->OptCabinet->Value()) << "the first opening shows the cabinet labels";
        ClickAt(t->OptOther);
        test::Click(t->cmdContinue);
    });
    w->Show(vbModal);
    EXPECT_TRUE(w->OKPressed);
    EXPECT_EQ(w->LabelType, 1);

    modals.Expect("frmLabelType", [](Form *f) {
        auto *t = static_cast<frmLabelType *>(f);
        ClickAt(t->OptCabinet);
        test::Click(t->cmdCancel);
    });
    w->Show(vbModal);
    EXPECT_FALSE(w->OKPressed);
    EXPECT_TRUE(w->IsLoaded()) << "Exit only hides";
    modals.Expect("frmLabelType", [](Form *f) {
        auto *t = static_cast<frmLabelType *>(f);
        EXPECT_TRUE(t->OptCabinet->Value()) << "reopened after Exit it shows the last choice";
        test::Click(t->cmdContinue);
    });
    w->LabelType = 1;
    w->Show(vbModal);
    EXPECT_TRUE(w->OKPressed);
    EXPECT_EQ(w->LabelType, 0);
}

TEST_F(LabelsTest, TheSavedStockIsChosenAndFillsTheBoxes)
{
    Catalogue("INSERT INTO Avery VALUES ('TB-0700', 'Tall tags', 0.5, 0.5, 0.25, 0.25, 'portrait', 1, 3, 2, 1.125, 3.25)");
    const struct {
        const char *saved, *entry;
        QStringList boxes;   // txtValue(0..7), then columns
        bool landscape;
    } cases[] = {
        {nullptr, "TB-0121", {"0.25", "0.25", "0.1875", "0.1875", "1.5", "2.625", "0", "0.125", "3"}, false},
        {"tb-0230", "TB-0230", {"0.5", "0.5", "0.1875", "0.1875", "1", "2.625", "0", "0.125", "3"}, false},
        {"TB-4711", "TB-0121", {"0.25", "0.25", "0.1875", "0.1875", "1.5", "2.625", "0", "0.125", "3"}, false},
        {"TB-0700", "TB-0700", {"0.5", "0.5", "0.25", "0.25", "3", "1", "0.125", "0.25", "2"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        QFile::remove(strINIFile);
        if (c.saved) WriteINI("ProductLabel", "Format", QString(c.saved), strINIFile);
        auto *w = Open<frmLabelSetup>("ProductLabel");
        EXPECT_TRUE(w->cmbStyle->List(w->cmbStyle->ListIndex()).startsWith(c.entry));
        QStringList boxes;
        for (TextBox *b : w->txtValue) boxes << b->Text();
        boxes << w->txtColumns->Text();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(w->optOrientation[1]->Value(), c.landscape);
        EXPECT_FALSE(w->Loading());
        w->Unload();
    }
}

TEST_F(LabelsTest, ColumnsFollowTheBoxesAndTheBoxesTakeOnlyNumbers)
{
    auto *w = Open<frmLabelSetup>("ProductLabel");
    const struct {
        const char *width, *spacing;
        const char *columns;
    } cases[] = {{"2.63", "0.125", "3"}, {"2.5", "0", "3"}, {"2.4305556", "0", "4"}};
    Enter(w->txtValue[2], "0.5");
    Enter(w->txtValue[3], "0.5");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        Enter(w->txtValue[5], c.width);
        Enter(w->txtValue[7], c.spacing);
        EXPECT_EQ(w->txtColumns->Text(), c.columns);
        EXPECT_EQ(w->Page().PrintWidth, 10800.0f);
    }
    // A size that leaves no room is refused where it is typed, naming the value; the focus stays
    // and the columns are those of the last accepted sizes.
    Enter(w->txtValue[7], "0");
    const struct {
        int box;
        const char *value, *message;
    } refused[] = {
        {5, "0", "The Label Width 0 leaves no room for a label: it must be more than 0."},
        {5, "-1", "The Label Width -1 leaves no room for a label: it must be more than 0."},
        {7, "-2.63", "The Label Width 2.4305556 with the Horiz. Spacing -2.63 leaves no room for a label: together "
                     "they must be more than 0."},
        {5, "9", "The Label Width 9 does not fit the page: at most 7.5 inches are left inside the margins."},
        {4, "0", "The Label Height 0 leaves no room for a label: it must be more than 0."},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.value);
        const QString before = w->txtValue[r.box]->Text();
        prompts.ExpectMsgBox("Error", r.message);
        Enter(w->txtValue[r.box], r.value);
        prompts.Verify();
        EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtValue[r.box])) << "the focus stays";
        EXPECT_EQ(w->txtColumns->Text(), "4");
        w->txtValue[r.box]->SetText(before);
        QTest::keyClick(w->txtValue[r.box], Qt::Key_Tab);
    }
    // Sizes that never were typed (kept from before) open no preview either.
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {true});
    w->txtValue[5]->SetText("0");
    prompts.ExpectMsgBox("Error", "The Label Width 0 leaves no room for a label: it must be more than 0.");
    w->cmdPreview->ClickByUser();
    prompts.Verify();
    EXPECT_FALSE(Forms::IsLoaded("frmPreview"));
    w->txtValue[5]->SetText("2.63");

    prompts.ExpectMsgBox("Error", "You must enter a valid number.");
    Enter(w->txtValue[0], "abc");
    EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtValue[0])) << "the focus stays";
    w->txtValue[0]->SetText(" 1.50 ");
    QTest::keyClick(w->txtValue[0], Qt::Key_Tab);
    EXPECT_EQ(w->txtValue[0]->Text(), "1.5");
    Enter(w->txtValue[1], "");
    EXPECT_EQ(w->txtValue[1]->Text(), "0");
}

// The stock's sizes read back as the catalogue holds them: a box shows each at every digit its
// Single keeps, and leaving it lays the page out with that very value, no message. A comma or an
// exponent is no number: refused where it is typed, never read as 1, 15 or 1000, the page as it
// was and the text selected again.
TEST_F(LabelsTest, TheBoxesReadBackTheStockAndRefuseACommaOrAnExponent)
{
    Catalogue("INSERT INTO Avery VALUES ('TB-0001', 'Thirds', 0.3333333, 0.1, 0.2, 0.2, 'Portrait', 0.7777777, "
              "2.4305556, 3, 0.9, 2.6)");
    WriteINI("ProductLabel", "Format", QStringLiteral("TB-0001"), strINIFile);
    auto *w = Open<frmLabelSetup>("ProductLabel");
    const float stored[] = {0.3333333f, 0.1f, 0.2f, 0.2f, 0.7777777f, 2.4305556f, 0.9f - 0.7777777f, 2.6f - 2.4305556f};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        double shown = 0;
        ASSERT_TRUE(vb::ReadTypedNumber(w->txtValue[i]->Text(), &shown)) << w->txtValue[i]->Text().toStdString();
        EXPECT_EQ(static_cast<float>(shown), stored[i]) << "reads back as the Single the stock holds";
        const QString before = w->txtValue[i]->Text();
        w->txtValue[i]->SetFocus();
        QTest::keyClick(w->txtValue[i], Qt::Key_Tab);   // a message box here fails the test
        test::ProcessEvents();
        EXPECT_EQ(w->txtValue[i]->Text(), before);
    }
    EXPECT_EQ(w->Page().LabelWidth, 2.4305556f * 1440.0f);
    EXPECT_EQ(w->Page().Top, 0.3333333f * 1440.0f);
    for (const char *typed : {"0,1", "1,5", "12,5", "1,250", "3,75", "1e3"}) {
        SCOPED_TRACE(typed);
        const frmLabelSetup::PageValues before = w->Page();
        const QString columns = w->txtColumns->Text();
        prompts.ExpectMsgBox("Error", "You must enter a valid number.");
        Enter(w->txtValue[7], typed);
        prompts.Verify();
        EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(w->txtValue[7])) << "the focus stays";
        EXPECT_EQ(w->txtValue[7]->selectedText(), QString::fromLatin1(typed)) << "selected again";
        EXPECT_EQ(w->Page().HSpacing, before.HSpacing);
        EXPECT_EQ(w->txtColumns->Text(), columns);
        w->txtValue[7]->SetText("0");
        QTest::keyClick(w->txtValue[7], Qt::Key_Tab);
        test::ProcessEvents();
    }
}

TEST_F(LabelsTest, PreviewChecksComeBeforeAnyLabel)
{
    auto *w = Open<frmLabelSetup>("ProductLabel");
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {false});
    prompts.ExpectMsgBox("No Products to Print", "You have not selected any products to print.", vb::vbOK, Match::Contains);
    w->cmdPreview->ClickByUser();
    prompts.Verify();

    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {true});
    w->chkColorLine->SetValue(1);
    modals.Expect("frmSelectDateRange", [](Form *f) { f->Hide(); });
    Forms::Register<DateRangeDouble>(QStringLiteral("frmSelectDateRange"));
    w->cmdPreview->ClickByUser();   // cancelled dates: no preview, no question
    w->Unload();

    auto *cab = Open<frmLabelCabinetSetup>("ProductLabel");
    prompts.ExpectMsgBox("Internal Error", "Invalid label type passed to frmLabelCabinetSetup - ProductLabel");
    cab->cmdPreview->ClickByUser();
    EXPECT_EQ(ReadINI("ProductLabel", "Format", "", strINIFile), "TB-0121");
}

// Four marked products, three positions skipped, two of each, on the 30-up stock. The barcode
// prints the product ID unless "Barcode" is checked; then it prints the product's barcode, and a
// product without one gets an empty one.
TEST_F(LabelsTest, ASheetSkipsPositionsAndRepeatsEachProduct)
{
    const bool zbar = !QStandardPaths::findExecutable("zbarimg").isEmpty();
    const struct {
        bool barcode;
        std::vector<int> positions;   // the positions (from 0, reading order) that carry bars
        QStringList decoded;          // sorted
    } cases[] = {
        {false, {3, 4, 5, 6, 7, 8, 9, 10}, {"1", "2", "3", "P-10"}},
        // In product ID order p-10 (a number of 0), 1, 2, 3: product 3, at positions 9 and 10, has
        // no barcode.
        {true, {3, 4, 5, 6, 7, 8}, {"B1", "B2", "C10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.barcode ? "Barcode checked" : "Barcode unchecked");
        WriteINI("ProductLabel", "Format", QString("TB-0230"), strINIFile);
        auto *w = Open<frmLabelSetup>("ProductLabel");
        w->updSkip->SetValue(3);
        w->updRepeat->SetValue(2);
        w->chkPrice->SetValue(1);
        w->chkBarcode->SetValue(c.barcode ? 1 : 0);
        const QString pdf = database.Folder().File(c.barcode ? "barcodes.pdf" : "ids.pdf");
        std::vector<QPointF> codes;
        modals.Expect("frmPreview", [&](Form *f) {
            auto *p = static_cast<reporting::ReportPreview *>(f);
            const reporting::Document &doc = p->ReportSource()->Pages();
            ASSERT_EQ(doc.Count(), 1);
            for (const reporting::PageItem &i : doc.Pages[0].Items)
                if (i.Kind == reporting::PageItem::Bars) codes.push_back(i.Box.topLeft());
            // Printed from the preview's Print tool (into the PDF): only then the marks are offered.
            p->ReportSource()->Printer.OutputFileName = pdf;
            p->arv1->ClickTool(2);
            p->Unload();
        });
        prompts.ExpectMsgBox("Clear Print Checks", "If your labels printed properly", vb::vbNo, Match::Contains);
        w->cmdPreview->ClickByUser();
        prompts.Verify();
        w->Unload();
        ASSERT_EQ(codes.size(), c.positions.size());
        // Position n of the 30-up sheet: column n % 3, row n / 3; the bars start after the code's
        // quiet zone of ten 15-twip modules.
        for (size_t i = 0; i < codes.size(); ++i) {
            const int n = c.positions[i];
            EXPECT_NEAR(codes[i].x(), 270 + (n % 3) * 3960 + 90 + 150, 2) << i;
            EXPECT_NEAR(codes[i].y(), 720 + (n / 3) * 1440 + 90, 2) << i;
        }
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        EXPECT_TRUE(text.readAllStandardOutput().contains("$1,234.50"));
        if (!zbar) continue;
        // zbar reports a symbol once however often it stands on the page; the copies are counted above.
        EXPECT_EQ(DecodedBarcodes(pdf, database.Folder().File(c.barcode ? "barcodes" : "ids")), c.decoded);
    }
    if (!zbar) GTEST_SKIP() << "zbarimg not installed - label barcodes not decoded";
}

// The codes zbarimg reads on the top `height` twips of a page drawn at `dotsPerInch`, sorted.
QStringList DecodedAt(const reporting::Document &doc, double height, double dotsPerInch, const QString &png)
{
    const QImage page = doc.Image(0, dotsPerInch);
    page.copy(0, 0, page.width(), std::min(page.height(), qRound(height * dotsPerInch / 1440))).save(png);
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", png});
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList read = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    read.sort();
    return read;
}

// Both barcodes on, codes of 1, 12, 18 and 25 letters and digits, on every stock of the catalogue
// and both label kinds: both codes of every label stand inside that label, apart from each other,
// and each code reads back drawn for a 300 dpi printer and for a 203 dpi label printer, or, where
// its space on the label cannot hold it at the narrowest printable module, it is left out and the
// label says so.
TEST_F(LabelsTest, EveryCodeOfEveryStockReadsBackAtPrinterResolutionsOrIsRefused)
{
    const bool zbar = !QStandardPaths::findExecutable("zbarimg").isEmpty();
    const QStringList first{"7", "SB1002AX12QZ", "3M-051131-05887-XY", "3M-051131-05887-XY-ABCDEF"};
    const QStringList second{"Q", "00712345001X", "PN18CHARSCODE12345", "LONGSECONDCODE-0123456789"};
    database.Db().Execute("DELETE FROM Ze18Product");
    for (int i = 0; i < 4; ++i)
        database.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, Barcode2, ListCost, ToPrint, "
                              "Status, ReorderQty, ReorderUnit) VALUES (?, ?, ?, ?, 12.5, ?, 0, 1, 'Each')",
                              {QString::number(i + 1), QString("Product %1").arg(i + 1), first[i], second[i], true});
    // What each stock leaves out, by code (every code not named here is printed and reads back).
    // A code's module is at least two dots of a 203 dpi printer: a half of a 2-5/8 in label holds
    // 6 letters or 12 digits, a half of a 4 in label 12 letters and digits (the 18 here would
    // need modules of one dot); the cabinet label's codes take the width right of its text, 7
    // letters on a 2-5/8 in label and 19 on a 4 in one.
    const QStringList beyond1{first[1], second[1], first[2], second[2], first[3], second[3]};
    const QStringList beyond12{first[2], second[2], first[3], second[3]};
    const struct {
        const char *stock;
        bool cabinet;
        QStringList refused;
    } cases[] = {
        {"TB-0121", false, beyond1},
        {"TB-0230", false, beyond1},
        {"TB-0320", false, beyond12},
        {"TB-0410", false, beyond12},
        {"TB-0580", false, beyond1},
        {"TB-9999", false, beyond1},
        {"TB-0121", true, beyond1},
        {"TB-0230", true, beyond1},
        {"TB-0320", true, {first[3], second[3]}},
        {"TB-0410", true, {first[3], second[3]}},
        // A 1-3/4 in label leaves no room right of the cabinet label's text.
        {"TB-0580", true, {first[0], second[0], first[1], second[1], first[2], second[2], first[3], second[3]}},
        {"TB-9999", true, beyond1},
    };
    dao::Database support = dao::OpenDatabase(database.Folder().File("support.mdb"));
    for (const auto &c : cases) {
        const QString id = c.stock;
        SCOPED_TRACE((id + (c.cabinet ? " cabinet" : " product")).toStdString());
        dao::Recordset stock = support.OpenRecordset(
            "SELECT [Left Margin], [Label Width], [Horiz Pitch], [Label Height], [Top Margin], [Vertical Pitch], "
            "[Number Sections Across] FROM Avery WHERE [Unique Product ID] = ?",
            {id});
        ASSERT_FALSE(stock.EOF());
        auto inches = [&](int i) { return stock.Fields(i).Value().ToDouble() * 1440; };
        const double left = inches(0), width = inches(1), pitch = inches(2), top = inches(4), vpitch = inches(5);
        const int across = stock.Fields(6).Value().ToLong();
        // The rows the four labels take, and the page above them.
        const double height = top + std::ceil(4.0 / across) * vpitch;
        const QString type = c.cabinet ? "ProductCabinetLabel" : "ProductLabel";
        WriteINI(type, "Format", id, strINIFile);
        frmLabelSetup *w = c.cabinet ? Open<frmLabelCabinetSetup>(type) : Open<frmLabelSetup>(type);
        w->chkBarcode->SetValue(1);
        w->chkBarcode2->SetValue(1);
        w->chkPicture->SetValue(0);
        w->chkColorLine->SetValue(0);
        QStringList refused, read300, read203;
        modals.Expect("frmPreview", [&](Form *f) {
            auto *p = static_cast<reporting::ReportPreview *>(f);
            const reporting::Document &doc = p->ReportSource()->Pages();
            refused = p->ReportSource()->RefusedBarcodes();
            ASSERT_GE(doc.Count(), 1);
            std::vector<QRectF> bars;
            for (const reporting::PageItem &i : doc.Pages[0].Items)
                if (i.Kind == reporting::PageItem::Bars) bars.push_back(i.Box);
            EXPECT_EQ(int(bars.size()) + refused.size(), 8);
            for (const QRectF &b : bars) {
                // The label whose left edge is the last one at or before the code.
                const double column = std::floor((b.left() - left + 0.5) / pitch);
                const double labelLeft = left + column * pitch;
                EXPECT_LE(b.right(), labelLeft + width + 0.5) << "a code reaches into the next label";
                for (const QRectF &o : bars)
                    if (&o != &b && o.intersects(b)) ADD_FAILURE() << "two codes overlap";
            }
            if (zbar) {
                read300 = DecodedAt(doc, height, 300, database.Folder().File("codes-300.png"));
                read203 = DecodedAt(doc, height, 203, database.Folder().File("codes-203.png"));
            }
            p->Unload();
        });
        // The stacked texts of a half-inch label are taller than it: both layouts say so too.
        if (id == "TB-0580")
            prompts.ExpectMsgBox("Text too large", "There is at least one label/tag", vb::vbOK, Match::Contains);
        if (!c.refused.isEmpty())
            prompts.ExpectMsgBox("Barcode too large", "There is at least one barcode too long for its space", vb::vbOK,
                                 Match::Contains);
        w->cmdPreview->ClickByUser();
        modals.Verify();
        prompts.Verify();
        w->Unload();
        QStringList shouldRead = first + second;
        for (const QString &r : c.refused) shouldRead.removeAll(r);
        shouldRead.sort();
        // Joined, so that a failure names the codes.
        const QString sep = QStringLiteral(", ");
        EXPECT_EQ(refused.join(sep).toStdString(), c.refused.join(sep).toStdString());
        if (!zbar) continue;
        EXPECT_EQ(read300.join(sep).toStdString(), shouldRead.join(sep).toStdString()) << "at 300 dpi";
        EXPECT_EQ(read203.join(sep).toStdString(), shouldRead.join(sep).toStdString()) << "at 203 dpi";
    }
    support.Close();
    if (!zbar) GTEST_SKIP() << "zbarimg not installed - label barcodes not decoded";
}

// The layouts on their own: usage colouring, the no-usage marks, the pack size, the picture and
// the warning for text taller than the label.
TEST_F(LabelsTest, LayoutsColourUsageAndMarkProductsWithout)
{
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {false});
    const struct {
        const char *percent, *qty;
        QColor line;
        bool x;
    } cases[] = {{"75", "5", QColor(0, 255, 0), false}, {"25", "2", QColor(255, 0, 0), false},
                 {"50", "0", QColor(255, 255, 255), true}, {nullptr, nullptr, QColor(255, 255, 255), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent ? c.percent : "empty");
        database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?, RptPercentUsed = ?, RptQtyUsed = ? WHERE ProductID = '1'",
                              {true, c.percent ? vb::Variant(QString(c.percent).toFloat()) : vb::Variant(vb::NullValue{}),
                               c.qty ? vb::Variant(QString(c.qty).toDouble()) : vb::Variant(vb::NullValue{})});
        for (bool cabinet : {false, true})
            for (bool colour : {true, false}) {
                rsLabels = database.Db().OpenRecordset("SELECT * FROM Ze18Product WHERE ToPrint = ?", {true});
                std::unique_ptr<arLabelBase> l;
                if (cabinet) l = std::make_unique<arProductCabinetLabel>();
                else l = std::make_unique<arProductLabel>();
                l->blnItemID = true;
                l->blncolorline = colour;
                l->LabelWidth = 3780;
                l->Run();
                const reporting::Page &page = l->Pages().Pages.at(0);
                QColor line;
                for (const reporting::PageItem &i : page.Items)
                    if (i.Kind == reporting::PageItem::Line) line = i.Color;
                EXPECT_EQ(line, colour ? c.line : QColor(255, 255, 255)) << cabinet << colour;
                const QStringList texts = page.Text().split('\n');
                const bool markedX = cabinet ? texts.contains("X") : texts.contains("1  X");
                EXPECT_EQ(markedX, colour && c.x) << cabinet << colour;
                if (cabinet) EXPECT_TRUE(texts.contains("4 / Case"));
                else EXPECT_TRUE(texts.contains(colour && c.x ? "1  X" : "1"));
            }
    }
    // Both pack size columns empty: " / ".
    database.Db().Execute("UPDATE Ze18Product SET ReorderQty = NULL, ReorderUnit = NULL WHERE ProductID = '1'");
    rsLabels = database.Db().OpenRecordset("SELECT * FROM Ze18Product WHERE ToPrint = ?", {true});
    arProductCabinetLabel cab;
    cab.Run();
    EXPECT_TRUE(cab.Pages().Pages.at(0).Text().split('\n').contains(" / "));
}

TEST_F(LabelsTest, TallTextIsPrintedAndToldOnceAndPicturesBelongToTheirProduct)
{
    database.Folder().Write("Pictures/P1.jpg", QByteArray());
    QImage(40, 30, QImage::Format_RGB32).save(database.Folder().File("Pictures/P1.jpg"), "JPG");
    rsLabels = database.Db().OpenRecordset("SELECT * FROM Ze18Product WHERE ToPrint = ? ORDER BY ProductID", {true});
    arProductLabel l;
    l.blnDesc = l.blnItemID = l.blnPrice = l.blnPicture = true;
    l.LabelWidth = 3780;
    l.Detail.SetHeight(720);
    l.Detail.SetCanGrow(false);
    prompts.ExpectMsgBox("Text too large", "There is at least one label/tag whose text is taller than the print area.",
                         vb::vbOK, Match::Contains);
    l.Run();
    prompts.Verify();
    std::vector<bool> pictures;
    int bars = 0;
    for (const reporting::PageItem &i : l.Pages().Pages.at(0).Items) {
        if (i.Kind == reporting::PageItem::Image) pictures.push_back(!i.Picture().isNull());
        if (i.Kind == reporting::PageItem::Bars) ++bars;
    }
    EXPECT_EQ(bars, 4) << "every label printed";
    // Products in ID order 1, 2, 3, p-10: only 1 has a picture file.
    ASSERT_FALSE(pictures.empty());
    EXPECT_TRUE(pictures.front());
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), true), 1);
}

// "Text too large" names what a label left off or set below its floor, and comes only then: on
// TB-0121 (2-5/8 x 1-1/2 in) at the Large font every field of these products fits (a name of 50,
// a reference of 25, a nine-digit price among them, one of them without a code, whose texts move
// up into its place), and no box comes.
TEST_F(LabelsTest, ALabelThatHoldsEveryFieldAtTheLargeFontIsToldNothing)
{
    database.Db().Execute("UPDATE Ze18Product SET Barcode2 = ?, ReferenceID = ? WHERE ToPrint = ?",
                          {QString("Q2"), QString("REF-1"), true});
    database.Db().Execute("UPDATE Ze18Product SET ProductName = ?, ReferenceID = ?, ListCost = ? WHERE ProductID IN ('2', '3')",
                          {QString("Polyurethane clear coat, two-component, 5 l, batch"),
                           QString("REF-ALPHA-BRAVO-CHARLIE-25"), 999999999.99});
    // One without a price or a reference: its empty boxes stand past the label's foot.
    database.Db().Execute("UPDATE Ze18Product SET ListCost = NULL, ReferenceID = NULL WHERE ProductID = '1'");
    WriteINI("ProductLabel", "Format", QString("TB-0121"), strINIFile);
    auto *w = Open<frmLabelSetup>("ProductLabel");
    ASSERT_TRUE(w->cmbStyle->List(w->cmbStyle->ListIndex()).startsWith("TB-0121"));
    for (CheckBox *c : {w->chkDesc, w->chkItemID, w->chkPrice, w->chkBarcode, w->chkBarcode2, w->chkReferenceID,
                        w->chkPicture, w->chkColorLine})
        c->SetValue(1);
    ASSERT_EQ(w->cmbFont->List(2), "Large");
    w->cmbFont->SetListIndex(2);
    QString texts;
    // The usage colouring asks for its dates first.
    Forms::Register<frmSelectDateRange>(QStringLiteral("frmSelectDateRange"));
    modals.Expect("frmSelectDateRange", [](Form *d) { test::Click(static_cast<DateRangeDialog *>(d)->cmdSave); });
    modals.Expect("frmPreview", [&](Form *f) {
        texts = static_cast<reporting::ReportPreview *>(f)->ReportSource()->Pages().Pages.at(0).Text();
        f->Unload();
    });
    w->cmdPreview->ClickByUser();   // any box would be a prompt nobody expects
    modals.Verify();
    prompts.Verify();
    texts.remove(QRegularExpression("\\s"));
    for (const char *shown : {"Polyurethaneclearcoat,two-component,5l,batch", "$999,999,999.99",
                              "REF-ALPHA-BRAVO-CHARLIE-25", "p-10"})
        EXPECT_TRUE(texts.contains(shown)) << shown << " is not on the labels:\n" << texts.toStdString();
    w->Unload();
}

// With TB_SHOT_DIR set, the windows and a rendered sheet are saved there to be looked at.
// A value refused on the way to Preview shows its box once: the click reaches the focus check
// again (its press, the window coming back after the box), and each time the focus stays in the
// box without a second message, until the user types again. A margin is checked where it is typed
// and named, not the label size it squeezes (the cabinet's sizes cannot even be typed into).
TEST_F(LabelsTest, AValueRefusedOnTheWayToPreviewIsToldOnce)
{
    database.Db().Execute("UPDATE Ze18Product SET ToPrint = ?", {true});
    const struct {
        bool cabinet;
        int box;
        const char *value, *message;
    } cases[] = {
        {false, 5, "0", "The Label Width 0 leaves no room for a label: it must be more than 0."},
        {false, 4, "0", "The Label Height 0 leaves no room for a label: it must be more than 0."},
        {false, 0, "-1", "The Top Margin -1 is off the page: it must be 0 or more."},
        {false, 3, "7", "The Right Margin 7 leaves no room for the Label Width "},
        {true, 2, "9", "The Left Margin 9 leaves no room for the Label Width "},
        {true, 0, "10", "The Top Margin 10 leaves no room for the Label Height "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        frmLabelSetup *w = c.cabinet ? Open<frmLabelCabinetSetup>("ProductCabinetLabel") : Open<frmLabelSetup>("ProductLabel");
        w->chkColorLine->SetValue(0);   // no date range asked
        TextBox *box = w->txtValue[c.box];
        const QString before = box->Text();
        box->SetFocus();
        box->selectAll();
        QTest::keyClicks(box, c.value);
        prompts.ExpectMsgBox("Error", c.message, vb::vbOK, Match::Contains);
        test::Click(w->cmdPreview);
        EXPECT_FALSE(w->NotifyFocus(w->cmdPreview)) << "the window coming back keeps the focus in the box";
        EXPECT_FALSE(w->NotifyFocus(w->cmdCancel));
        prompts.Verify();
        EXPECT_EQ(w->ActiveControl(), static_cast<Control *>(box));
        EXPECT_FALSE(Forms::IsLoaded("frmPreview"));
        // Typed again: the next check asks again, and a good value previews.
        box->selectAll();
        QTest::keyClicks(box, before);
        ASSERT_EQ(box->Text(), before);
        bool previewed = false;
        modals.Expect("frmPreview", [&](Form *f) {
            previewed = true;
            f->Unload();
        });
        test::Click(w->cmdPreview);
        prompts.Verify();
        modals.Verify();
        EXPECT_TRUE(previewed);
        w->Unload();
    }
}

TEST_F(LabelsTest, TheDesignsFitTheirWindows)
{
    auto *type = Forms::Get<frmLabelType>();
    type->Show();
    test::ProcessEvents();
    EXPECT_EQ(test::LayoutFaults(type).join("; ").toStdString(), "");
    test::Shot(type, "label-type");
    type->Unload();
    auto *w = Open<frmLabelSetup>("ProductLabel");
    EXPECT_EQ(test::LayoutFaults(w).join("; ").toStdString(), "");
    test::Shot(w, "label-setup");
    w->Unload();
    auto *cab = Open<frmLabelCabinetSetup>("ProductCabinetLabel");
    EXPECT_EQ(test::LayoutFaults(cab).join("; ").toStdString(), "");
    test::Shot(cab, "label-cabinet-setup");
    const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
    if (dir.isEmpty()) return;
    cab->chkColorLine->SetValue(0);
    modals.Expect("frmPreview", [&](Form *f) {
        auto *p = static_cast<reporting::ReportPreview *>(f);
        p->ReportSource()->Pages().Image(0, 150).save(dir + "/label-cabinet-sheet.png");
        p->Unload();
    });
    prompts.ExpectMsgBox("Clear Print Checks", "If your labels printed properly", vb::vbNo, Match::Contains);
    cab->cmdPreview->ClickByUser();
}

} // namespace
