// The product import window: reading a file into the preview grid, the save of the grid in one
// transaction with its ledger rows, classes and vendors, the status pass, and the shop user's path
// from the product list.
#include "ProductsFixture.h"

#include "core/ModDB.h"
#include "core/zModCmdLine.h"
#include "core/zModStatus.h"
#include "platform/system/Clock.h"
#include "products/frmProductImport.h"
#include "support/OtherProcess.h"
#include "support/QuietStatusSink.h"
#include <QTest>
#include <memory>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

const QString kProblem = QStringLiteral("There was a problem importing from the file you specified: ");

// One import line from its cells by grid column; the rest are empty, 16 cells in all.
QByteArray Line(std::initializer_list<std::pair<int, const char *>> cells, int count = 16)
{
    QStringList out(count);
    for (const auto &[col, text] : cells) out[col] = QString::fromLatin1(text);
    return out.join('\t').toLatin1();
}

using C = frmProductImport;

class ImportTest : public test::ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        sys::SetClock(&clock);
    }
    void TearDown() override
    {
        ProductsTest::TearDown();
        sys::SetClock(nullptr);
    }

    frmProductImport *Window()
    {
        auto *w = Forms::Get<frmProductImport>();
        if (!w->isVisible()) w->Show();
        test::ProcessEvents();
        return w;
    }
    QString Write(const QByteArray &bytes, const QString &name = "import.txt")
    {
        database.Folder().Write(name, bytes);
        return database.Folder().File(name);
    }
    // Writes the lines (CR LF after each) and previews them; the boxes the preview shows must be
    // expected before.
    frmProductImport *Preview(const QList<QByteArray> &lines)
    {
        QByteArray bytes;
        for (const QByteArray &l : lines) bytes += l + "\r\n";
        frmProductImport *w = Window();
        w->txtFilename->SetText(Write(bytes));
        w->cmdPreview->ClickByUser();
        test::ProcessEvents();
        return w;
    }
    void Tick(frmProductImport *w, const QStringList &boxes)
    {
        for (const QString &b : boxes) w->Find<CheckBox>(b)->SetValue(1);
    }
    // The previewed file with `boxes` ticked, saved; a row kept out is told in its box.
    void SaveTicked(frmProductImport *w, const QStringList &boxes, bool oneKeptOut)
    {
        Tick(w, boxes);
        if (oneKeptOut)
            prompts.ExpectMsgBox("Products Not Imported", "Note: 1 product(s) were not imported", vb::vbOK, Match::Contains);
        ASSERT_TRUE(w->SaveGridToDB());
        prompts.Verify();
    }
    QStringList GridRow(int row)
    {
        QStringList out;
        auto *w = Forms::Instance<frmProductImport>();
        for (int c = 0; c < w->grdData->Cols(); ++c) out << w->grdData->TextMatrix(row, c);
        return out;
    }
    int Count(const QString &sql)
    {
        return database.Db().OpenRecordset(sql).Fields(0).Value().ToLong();
    }
    // Everything the save may change, as text, to show that a failed save left nothing behind.
    QString Snapshot()
    {
        QStringList out;
        for (const char *sql : {"SELECT * FROM Ze18Product ORDER BY ProductID", "SELECT * FROM Ze18Class ORDER BY ClassID",
                                "SELECT * FROM Ze18Vendor ORDER BY VendorID", "SELECT * FROM Ze18Adjustment ORDER BY rowid"}) {
            dao::Recordset rs = database.Db().OpenRecordset(sql);
            for (; !rs.EOF(); rs.MoveNext())
                for (int i = 0; i < rs.FieldCount(); ++i) out << vb::NzText(rs.Fields(i).Value());
        }
        return out.join('|');
    }
    QStringList History() const { return test::LogRecorder::Messages(log->History); }

    sys::FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
};

// Files the preview refuses or reads with skips: the boxes, the rows taken and the log lines.
TEST_F(ImportTest, PreviewReadsTheFileFormat)
{
    const QByteArray full = Line({{C::colProductID, "A1"}, {C::colProductName, "Alpha"}});
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList boxes;           // "title|text", the text matched as the start
        int rows;                    // data rows in the grid
        QStringList logged;          // history lines that must be there
    } cases[] = {
        {"first line of 14 tabs", Line({{0, "A1"}}, 15) + "\r\n" + full + "\r\n",
         {"Import Error|The product import file is not formatted properly.  A tab delimited file with 16 columns in the "
          "proper order is required.",
          "Import Error|" + kProblem},
         0, {}},
        {"no bytes", QByteArray(), {"Import Error|The product import file is empty.", "Import Error|" + kProblem}, 0, {}},
        {"three lines ending in LF", full + "\n" + full + "\n" + full + "\n",
         {"Import Error|The product import file is not formatted properly.", "Import Error|" + kProblem}, 0, {}},
        {"header and skipped lines",
         Line({{0, "Produce-7"}}) + "\r\n" + Line({{0, "A1"}}, 17) + "\r\n" + "   \r\n" + Line({{0, "  "}}) + "\r\n" +
             Line({{0, "/X1"}}) + "\r\n" + Line({{0, "S1"}, {1, "Short"}}, 10) + "\r\n" + full,
         {"Lines Skipped|Note: 4 product(s) were skipped - they contained invalid data."}, 2,
         {"Product Import file line 1 was skipped (wrong number of tabs): " + QString::fromLatin1(Line({{0, "A1"}}, 17)),
          "Product Import file line 2 was skipped (it was blank): ",
          "Product Import file line 3 was skipped (blank Product ID): " + QString::fromLatin1(Line({})),
          "Product Import file line 4 was skipped (Product ID begins with /): " + QString::fromLatin1(Line({{0, "/X1"}}))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log->History.clear();
        for (const QString &b : c.boxes)
            prompts.ExpectMsgBox(b.section('|', 0, 0), b.section('|', 1), vb::vbOK, Match::Contains);
        frmProductImport *w = Window();
        w->txtFilename->SetText(Write(c.bytes));
        w->cmdPreview->ClickByUser();
        prompts.Verify();
        EXPECT_EQ(w->grdData->Rows() - 1, c.rows);
        EXPECT_EQ(w->lblRecCount->Caption(), QString::number(c.rows));
        for (const QString &l : c.logged) EXPECT_TRUE(History().contains(l)) << l.toStdString();
        w->Unload();
    }
    // The short line: the first ten cells, Vendor ID PRIMARY, quantities 0.
    prompts.ExpectMsgBox("Lines Skipped", "Note: 1 product(s)", vb::vbOK, Match::Contains);
    frmProductImport *w = Preview({Line({{0, "Product ID"}}), Line({{0, "S1"}, {1, "Short"}}, 10), "\t"});
    EXPECT_EQ(GridRow(1), (QStringList{"S1", "Short", "", "", "", "", "0", "0", "", "", "PRIMARY", "0", "0", "", "", ""}));
    EXPECT_EQ(w->lblSkipped->Caption(), "1");
    EXPECT_TRUE(w->cmdAccept->Enabled());
    EXPECT_TRUE(w->chkCost->Enabled());
}

TEST_F(ImportTest, CellsAreTidiedAndNumbersRounded)
{
    const struct {
        int col;
        const char *cell, *shown;
    } cases[] = {
        {C::colProductName, "Clip 'A'", "Clip A"}, {C::colReorderQty, "#10", "10"},
        {C::colManufacturer, "\"O'Neil`\"", "ONeil"}, {C::colCost, "1234.5678", "1234.5678"},
        {C::colCost, "12.34567", "12.3457"},       {C::colListPrice, "2.675", "2.68"},
        {C::colCost, "999999999.9999", "999999999.9999"}, {C::colOnHandQty, "2.675", "2.68"},
        {C::colListPrice, "19.999", "20"},         {C::colCost, "1,250.00", "1250"},
        {C::colOnHandQty, " 2.5 ", "2.5"},        {C::colMinimumQty, "-1.5", "-1.5"},
        {C::colListPrice, "1,250", "1250"},       {C::colOnHandQty, "12.50", "12.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        frmProductImport *w = Preview({Line({{0, "A1"}, {c.col, c.cell}})});
        EXPECT_EQ(w->grdData->TextMatrix(1, c.col), c.shown);
        w->Unload();
    }
    // A number cell that is not a number skips its line rather than booking 0.
    // So does a number its column cannot hold. The file's other line is still taken.
    for (const auto &[col, cell, why] : {std::tuple{C::colCost, "$5", "Cost is not a number"},
                                         {C::colListPrice, "abc", "List Price is not a number"},
                                         {C::colOnHandQty, "1 250", "On Hand Qty is not a number"},
                                         {C::colCost, "12,50", "Cost is not a number"},
                                         {C::colListPrice, "1.234,56", "List Price is not a number"},
                                         {C::colOnHandQty, "1e20", "On Hand Qty is not a number"},
                                         {C::colMinimumQty, "1,2345", "Minimum Qty is not a number"},
                                         {C::colCost, "100000000000000000000", "Cost is out of range"},
                                         {C::colListPrice, "-100000000000000000000", "List Price is out of range"},
                                         // Beyond what the quantity column (a Single) holds.
                                         {C::colOnHandQty, "1000000000000000000000000000000000000000", "On Hand Qty is out of range"},
                                         {C::colMinimumQty, "-1000000000000000000000000000000000000000", "Minimum Qty is out of range"}}) {
        log->History.clear();
        prompts.ExpectMsgBox("Lines Skipped", "Note: 1 product(s) were skipped", vb::vbOK, Match::Contains);
        frmProductImport *w = Preview({Line({{0, "A1"}, {col, cell}}), Line({{0, "A2"}})});
        EXPECT_EQ(w->grdData->Rows(), 2);
        EXPECT_EQ(w->grdData->TextMatrix(1, C::colProductID), "A2");
        EXPECT_TRUE(History().contains("Product Import file line 1 was skipped (" + QString(why) +
                                       "): " + QString::fromLatin1(Line({{0, "A1"}, {col, cell}}))))
            << why;
        w->Unload();
    }
    QList<QByteArray> many;
    for (int i = 0; i < 2500; ++i) many << Line({{0, QByteArray::number(i + 100).constData()}});
    frmProductImport *w = Preview(many);
    EXPECT_EQ(w->lblRecCount->Caption(), "2,500");
}

// A file without one product to take is refused at the preview: Accept stays disabled (also after
// an earlier good preview), so no question about marking the shop's products inactive is asked,
// and a save of the empty grid changes nothing.
TEST_F(ImportTest, AFileWithNoProductToImportIsRefusedAtThePreview)
{
    const QString noProducts = QStringLiteral("Import Error|The product import file has no products to import.");
    QString text = QString::fromLatin1(Line({{0, "Product ID"}})) + "\r\n" + QString::fromLatin1(Line({{0, "A1"}, {2, "BA1"}})) +
                   "\r\n" + QString::fromLatin1(Line({{0, "A2"}, {2, "BA2"}})) + "\r\n";
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList boxes;
    } cases[] = {
        {"a header alone", Line({{0, "ProdNo"}}) + "\r\n", {noProducts, "Import Error|" + kProblem}},
        {"UTF-16", utf16, {"Lines Skipped|Note: 4 product(s) were skipped", noProducts, "Import Error|" + kProblem}},
        {"every line skipped", Line({{0, "/A"}}) + "\r\n" + Line({{0, ""}}) + "\r\n",
         {"Lines Skipped|Note: 2 product(s) were skipped", noProducts, "Import Error|" + kProblem}},
    };
    const QString before = Snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log->Errors.clear();
        // Each file a minute after the last: the same refusal within the minute would only be
        // counted as a repeat, not written again.
        clock.Advance(60000);
        frmProductImport *w = Preview({Line({{0, "1"}, {2, "B1"}})});
        ASSERT_TRUE(w->cmdAccept->Enabled());
        for (const QString &b : c.boxes) prompts.ExpectMsgBox(b.section('|', 0, 0), b.section('|', 1), vb::vbOK, Match::Contains);
        w->txtFilename->SetText(Write(c.bytes));
        w->cmdPreview->ClickByUser();
        prompts.Verify();
        EXPECT_EQ(w->grdData->Rows(), 1);
        EXPECT_FALSE(w->cmdAccept->Enabled());
        EXPECT_FALSE(w->chkCost->Enabled());
        EXPECT_TRUE(test::LogRecorder::Messages(log->Errors).contains("The product import file has no products to import."));
        w->cmdAccept->ClickByUser();     // no question: the button takes no click
        prompts.ExpectMsgBox("Import Error", "The product import file has no products to import.");
        EXPECT_FALSE(w->SaveGridToDB());
        prompts.Verify();
        w->Unload();
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(History().contains("Marking products as active/inactive based on the import data"));
}

// Lines of a binary or UTF-16 file are logged as their number and a short printable excerpt, never
// their bytes; a NUL can never reach the grid.
TEST_F(ImportTest, ABinaryFileLeavesShortPrintableLogLines)
{
    const QString logFile = database.Folder().File("import.log");
    log.reset();
    log = std::make_unique<test::TestLog>(logFile);
    QByteArray junk;
    uint32_t x = 12345;
    for (int i = 0; i < 16384; ++i) {
        x = x * 1103515245u + 12345u;
        junk += char(x >> 16);
        if (i % 97 == 0) junk += QByteArray(15, '\t');      // lines with the right number of tabs too
    }
    prompts.ExpectMsgBox("Lines Skipped", "Note: ", vb::vbOK, Match::Contains)
        .ExpectMsgBox("Import Error", "The product import file has no products to import.")
        .ExpectMsgBox("Import Error", kProblem, vb::vbOK, Match::Contains);
    Preview({Line({{0, "Product ID"}}), junk});
    prompts.Verify();
    const QByteArray bytes = database.Folder().Read("import.log");
    ASSERT_GT(bytes.count("was skipped ("), 10);
    for (const QByteArray &line : bytes.split('\n')) {
        // Short in characters; the log holds them as UTF-8, every byte part of a character.
        const QString text = QString::fromUtf8(line);
        EXPECT_LE(text.size(), 200) << line.left(200).toHex().constData();
        EXPECT_EQ(text.toUtf8(), line) << line.left(200).toHex().constData();
        for (const char ch : line) {
            const auto u = uchar(ch);
            EXPECT_TRUE(u >= 0x20 || ch == '\t' || ch == '\r') << "byte " << int(u) << " in " << line.left(80).constData();
            if (u < 0x20 && ch != '\t' && ch != '\r') break;
        }
    }
    EXPECT_TRUE(bytes.contains("was skipped (it holds characters that are not text): ")) << bytes.left(600).constData();
}

// The column the database refuses is the one named, also for a text it can never hold.
TEST_F(ImportTest, ARefusedValueNamesItsOwnColumn)
{
    const QString before = Snapshot();
    const struct {
        const char *what;
        int column;
        QStringList ticks;
        const char *id, *named;
    } cases[] = {
        {"a NUL in a new product's ID", C::colProductID, {}, "N1", "ProductID"},
        {"a NUL in a new product's name", C::colProductName, {}, "N1", "ProductName"},
        {"a NUL in a known product's manufacturer", C::colManufacturer, {"chkManufacturer"}, "1", "Manufacturer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        frmProductImport *w = Preview({Line({{0, c.id}, {2, c.id}, {1, "Name"}, {3, "Maker"}})});
        Tick(w, c.ticks);
        w->grdData->SetTextMatrix(1, c.column, w->grdData->TextMatrix(1, c.column) + QChar(0) + "x");
        prompts.ExpectMsgBox("Import Error", QString("Error saving imported products (no data was changed) for ID ") +
                                                 w->grdData->TextMatrix(1, 0) + " - " + c.named + " - ",
                             vb::vbOK, Match::Contains);
        EXPECT_FALSE(w->SaveGridToDB());
        prompts.Verify();
        w->Unload();
    }
    EXPECT_EQ(Snapshot(), before);
}

// One save per case, straight through SaveGridToDB: what lands in the product table.
TEST_F(ImportTest, SaveWritesNewRowsWhollyAndKnownRowsAsTicked)
{
    const auto full = [](const char *id, const char *barcode) {
        return Line({{0, id}, {1, "Imported"}, {2, barcode}, {3, "Maker2"}, {4, "BX"}, {5, "6"}, {6, "3.5"}, {7, "7.25"},
                     {8, "Tools"}, {9, "N"}, {10, "BESTCO"}, {11, "9"}, {12, "2"}, {13, "Y"}, {14, "NB2"}, {15, "R9"}});
    };
    const struct {
        const char *what;
        std::function<void()> setup;
        QList<QByteArray> lines;
        QStringList ticks;
        const char *id, *fields, *expected;   // fields as one SELECT list, values joined by "|"
    } cases[] = {
        {"known, nothing ticked", {}, {full("1", "B1")}, {}, "1",
         "ProductName, Barcode, Manufacturer, ReorderUnit, ReorderQty, Cost, ListCost, ClassID, Billable, VendorID, "
         "OnHandQty, MinimumQty, Included, Barcode2, ReferenceID, "
         "(DateUpdated = '2026-12-15 10:00:00') + (DateImported = '2026-12-15 10:00:00')",
         "Primer gray|B1|Maker|EA|1|2.5|4|1|True|ACME|3|5|True|XB1||2"},
        {"new, nothing ticked", {}, {full("N1", "NB1")}, {}, "N1",
         "ProductName, Barcode, Manufacturer, ReorderUnit, ReorderQty, Cost, ListCost, ClassID, Billable, VendorID, "
         "OnHandQty, MinimumQty, Included, Barcode2, ReferenceID",
         "Imported|NB1|Maker2|BX|6|3.5|7.25|2|False|BESTCO|9|2|True|NB2|R9"},
        {"the same ID twice", {},
         {Line({{0, "N1"}, {1, "First"}, {2, "NB1"}, {3, "M1"}}), Line({{0, "n1"}, {1, "Second"}, {2, "NB1"}, {3, "M2"}})},
         {"chkManufacturer"}, "N1", "ProductName, Manufacturer", "First|M2"},
        {"a case-blind ID", [this] { database.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('P1', 'Old')"); },
         {Line({{0, "p1"}, {1, "New"}, {2, "PB1"}})}, {"chkProductName"}, "P1", "ProductID, ProductName", "P1|New"},
        {"reorder 0", {}, {Line({{0, "N1"}, {2, "NB1"}, {5, "0"}})}, {}, "N1", "ReorderQty", "1"},
        {"reorder -3", {}, {Line({{0, "N1"}, {2, "NB1"}, {5, "-3"}})}, {}, "N1", "ReorderQty", "1"},
        {"reorder blank", {}, {Line({{0, "N1"}, {2, "NB1"}, {5, ""}})}, {}, "N1", "ReorderQty", "1"},
        {"reorder 1,250", {}, {Line({{0, "N1"}, {2, "NB1"}, {5, "1,250"}})}, {}, "N1", "ReorderQty", "1250"},
        {"yes cells", {},
         {Line({{0, "Y1"}, {2, "Y1"}, {9, "y"}, {13, "Y"}}), Line({{0, "Y2"}, {2, "Y2"}, {9, "1"}, {13, "-1"}}),
          Line({{0, "Y3"}, {2, "Y3"}, {9, "2.5"}, {13, "2.5"}})},
         {}, "", "SUM(Billable), SUM(Included)", "-3|-3"},
        {"no cells", {},
         {Line({{0, "F1"}, {2, "F1"}, {9, "N"}, {13, ""}}), Line({{0, "F2"}, {2, "F2"}, {9, "0"}, {13, "YES"}})}, {}, "",
         "SUM(Billable), SUM(Included)", "0|0"},
        {"empty class", {}, {Line({{0, "N1"}, {2, "NB1"}})}, {}, "N1", "ClassID", "0"},
        {"unknown class", {}, {Line({{0, "N1"}, {2, "NB1"}, {8, "Body"}})}, {}, "N1",
         "ClassID, (SELECT ClassName FROM Ze18Class WHERE ClassID = 3)", "3|Body"},
        {"unknown vendor", [this] { database.Db().Execute("DELETE FROM Ze18Vendor WHERE VendorID = 'ACME'"); },
         {Line({{0, "N1"}, {2, "NB1"}, {10, "acme"}})}, {}, "N1",
         "VendorID, (SELECT VendorID || ' ' || VendorName FROM Ze18Vendor WHERE VendorID = 'ACME')", "ACME|ACME ACME"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup) c.setup();
        frmProductImport *w = Preview(c.lines);
        Tick(w, c.ticks);
        EXPECT_TRUE(w->SaveGridToDB());
        const QString where = QString(c.id).isEmpty() ? QString(" WHERE ProductID IN ('Y1','Y2','Y3','F1','F2')")
                                                      : QString(" WHERE ProductID = '%1'").arg(c.id);
        dao::Recordset rs = database.Db().OpenRecordset("SELECT " + QString(c.fields) + " FROM Ze18Product" + where);
        ASSERT_FALSE(rs.EOF());
        QStringList got;
        for (int i = 0; i < rs.FieldCount(); ++i) got << vb::NzText(rs.Fields(i).Value());
        EXPECT_EQ(got.join('|'), c.expected);
        w->Unload();
        database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID NOT IN ('1','2','3','4','5','6','7','8','9','10','11','12')");
    }
}

// Every number column with a cell the save could not read ("2,5", "1e3", "$5"): the preview skips
// its line, logged and counted, and the save of what is left succeeds.
TEST_F(ImportTest, ACellTheSaveWouldRefuseSkipsItsLineInThePreview)
{
    const std::pair<int, const char *> columns[] = {{C::colReorderQty, "Reorder Qty"}, {C::colCost, "Cost"},
                                                    {C::colListPrice, "List Price"},   {C::colOnHandQty, "On Hand Qty"},
                                                    {C::colMinimumQty, "Minimum Qty"}};
    for (const auto &[col, caption] : columns)
        for (const char *cell : {"2,5", "1e3", "$5", "5 boxes"}) {
            SCOPED_TRACE(std::string(caption) + " " + cell);
            log->History.clear();
            prompts.ExpectMsgBox("Lines Skipped", "Note: 1 product(s) were skipped", vb::vbOK, Match::Contains);
            const QByteArray refused = Line({{0, "N2"}, {2, "NB2"}, {col, cell}});
            frmProductImport *w = Preview({Line({{0, "N1"}, {2, "NB1"}, {C::colReorderQty, "2.5"}}), refused});
            EXPECT_EQ(w->grdData->Rows(), 2);
            EXPECT_TRUE(History().contains("Product Import file line 2 was skipped (" + QString::fromLatin1(caption) +
                                           " is not a number): " + QString::fromLatin1(refused)));
            SaveTicked(w, {}, false);
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Product WHERE ProductID = 'N1' AND ReorderQty = 2.5"), 1);
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Product WHERE ProductID = 'N2'"), 0);
            database.Db().Execute(QStringLiteral("DELETE FROM Ze18Product WHERE ProductID = 'N1'"));
            w->Unload();
        }
}

// Records what the status window is told while a save runs, in order.
class StatusEvents : public test::QuietStatusSink {
public:
    QStringList events;
    int repaints = 0;
    void SetMessage(const QString &t) override { events << "message " + t; }
    void ShowWindow() override { events << "show"; }
    void HideWindow() override { events << "hide"; }
    void SetBarMin(float v) override { min_ = v; }
    void SetBarMax(float v) override { events << QString("range %1 to %2").arg(min_).arg(v); }
    void SetBarValue(float v) override { value_ = v; }
    void RepaintBar() override { if (value_ != min_) events << QString("shows %1").arg(value_); }
    void KeepPainted() override { ++repaints; }

private:
    float min_ = 0, value_ = 0;
};

// A long save must not look frozen: the status window shows while it runs and counts its rows to
// the last, the windows are repainted meanwhile, and the window goes before the closing messages.
TEST_F(ImportTest, TheSaveCountsItsRowsInTheStatusWindow)
{
    frmProductImport *w = Preview({Line({{0, "N1"}, {2, "NB1"}}), Line({{0, "N2"}, {2, "NB2"}}), Line({{0, "N3"}, {2, "NB3"}})});
    StatusEvents status;
    StatusSink *previous = CurrentStatusSink();
    SetStatusSink(&status);
    const bool saved = w->SaveGridToDB();
    SetStatusSink(previous);
    ASSERT_TRUE(saved);
    const QStringList &e = status.events;
    const qsizetype shown = e.indexOf("show"), rows = e.indexOf("range 1 to 3"), last = e.indexOf("shows 3");
    EXPECT_EQ(e.value(0), "message Saving imported product information, please wait.");
    EXPECT_GE(shown, 0);
    EXPECT_GT(rows, shown);
    EXPECT_GT(last, rows);
    EXPECT_GT(e.lastIndexOf("hide"), last);
    EXPECT_GT(status.repaints, 0);
}

TEST_F(ImportTest, LedgerRowsFollowTheTickedChanges)
{
    // Product 1 holds Cost 2.5, ListCost 4, OnHandQty 3; the second case leaves Cost 3.25.
    const struct {
        const char *what, *cost, *onHand;
        QStringList ticks;
        QStringList ledger;
    } cases[] = {
        {"cost ticked, unchanged", "2.5", "3", {"chkCost"}, {}},
        {"cost ticked, changed", "3.25", "3", {"chkCost"}, {"2 3.25 0 0 0 0 T1"}},
        {"cost changed, not ticked", "3.25", "3", {}, {}},
        {"on hand ticked, changed", "3.25", "7", {"chkOnHandQty"}, {"4 3.25 4 3 7 4 T1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        frmProductImport *w = Preview({Line({{0, "1"}, {2, "B1"}, {6, c.cost}, {11, c.onHand}})});
        Tick(w, c.ticks);
        ASSERT_TRUE(w->SaveGridToDB());
        EXPECT_EQ(Ledger("1"), c.ledger);
        w->Unload();
    }
    frmProductImport *w = Preview({Line({{0, "N1"}, {2, "NB1"}, {6, "1.5"}, {7, "3"}, {10, "acme"}, {11, "4"}})});
    ASSERT_TRUE(w->SaveGridToDB());
    EXPECT_EQ(Ledger("N1"), QStringList{"1 1.5 3 0 4 4 T1"});
}

// Imported prices are stored and booked with the digits they had, at their column's decimals.
TEST_F(ImportTest, ImportedPricesAreStoredAsTyped)
{
    const struct {
        const char *cost, *list;
        double storedCost, storedList;
    } cases[] = {
        {"1234.5678", "1234.56", 1234.5678, 1234.56}, {"0.0001", "0.125", 0.0001, 0.13},
        {"999999999.9999", "2.675", 999999999.9999, 2.68}, {"999999999999", "99999999.99", 999999999999.0, 99999999.99},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cost);
        const QByteArray id = "IM" + QByteArray::number(++n), barcode = "IB" + QByteArray::number(n);
        frmProductImport *w = Preview({Line({{0, id.constData()}, {2, barcode.constData()}, {6, c.cost}, {7, c.list}, {10, "acme"}})});
        ASSERT_TRUE(w->SaveGridToDB());
        w->Unload();
        const auto stored = [&](const char *sql) {
            return database.Db().OpenRecordset(sql, {QString::fromLatin1(id)}).Fields(0).Value().ToCurrency();
        };
        EXPECT_EQ(stored("SELECT Cost FROM Ze18Product WHERE ProductID = ?"), vb::Currency::FromDouble(c.storedCost));
        EXPECT_EQ(stored("SELECT ListCost FROM Ze18Product WHERE ProductID = ?"), vb::Currency::FromDouble(c.storedList));
        EXPECT_EQ(stored("SELECT Cost FROM Ze18Adjustment WHERE ProductID = ? AND AdjType = 1"),
                  vb::Currency::FromDouble(c.storedCost));
        EXPECT_EQ(stored("SELECT ListPrice FROM Ze18Adjustment WHERE ProductID = ? AND AdjType = 1"),
                  vb::Currency::FromDouble(c.storedList));
    }
}

TEST_F(ImportTest, AFailureOnTheLastRowKeepsNothingAndTheUsersChoice)
{
    const QString before = Snapshot();
    const QByteArray good = Line({{0, "N1"}, {2, "NB1"}, {8, "Body"}, {10, "NEWCO"}});
    const QByteArray known = Line({{0, "1"}, {2, "B1"}, {6, "9.75"}});
    const QByteArray bad = Line({{0, "N2"}, {2, "NB2"}, {14, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}});
    frmProductImport *w = Preview({good, known, bad});
    Tick(w, {"chkCost"});
    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?", "WARNING: 8 active products whose barcode is not in the import file", vb::vbYes,
                      Match::Contains)
        .ExpectMsgBox("Import Error",
                      "Error saving imported products (no data was changed) for ID N2 - Barcode2 - ", vb::vbOK,
                      Match::Contains);
    w->cmdAccept->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(w->IsLoaded());
    for (const auto &c : frmProductImport::kChoices)
        EXPECT_EQ((w->*c.box)->Value(), QString(c.name) == "chkCost" ? 1 : 0) << c.name;

    w->Unload();
    w = Preview({good, known, Line({{0, "N2"}, {2, "NB2"}, {14, "ABC"}})});
    Tick(w, {"chkCost"});
    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?", "WARNING: 8 active", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Import Complete", "Your products and classes have been updated with the imported data.");
    w->cmdAccept->ClickByUser();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(Field("N2", "Barcode2").ToString(), "ABC");
    EXPECT_EQ(Field("1", "Cost").ToString(), "9.75");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Vendor WHERE VendorID = 'NEWCO'"), 1);
}

TEST_F(ImportTest, StatusFollowsTheFileAndEmptiedClassesGo)
{
    // Products 5, 6 and 9 (active, Tools) are missing; 4 (inactive) is named; 8 and 11 stay inactive.
    database.Db().Execute("UPDATE Ze18Product SET ClassID = 2 WHERE ProductID IN ('8', '11')");
    database.Db().Execute("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (3, 'Spare')");
    QList<QByteArray> lines;
    for (const char *id : {"1", "2", "3", "4", "7", "10", "12"}) {
        const QByteArray barcode = "b" + QByteArray(id);   // letter case does not matter
        lines << Line({{0, id}, {2, barcode.constData()}, {8, "Tools"}});
    }
    frmProductImport *w = Preview(lines);
    Tick(w, {"chkClass"});
    const QString before = Snapshot();
    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?",
                      "WARNING: 3 active products whose barcode is not in the import file will be marked inactive.  Proceed?",
                      vb::vbNo);
    w->cmdAccept->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(Snapshot(), before);

    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?", "WARNING: 3 active", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Import Complete", "Your products and classes", vb::vbOK, Match::Contains);
    w->cmdAccept->ClickByUser();
    EXPECT_TRUE(History().contains("3 products were marked inactive and 1 products were marked active"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Product WHERE Status = 99"), 5);
    EXPECT_EQ(Field("4", "Status").ToLong(), 0);
    EXPECT_TRUE(History().contains("Class Paint deleted - no longer linked to any products"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Class WHERE ClassName = 'Spare'"), 1);
}

// The commit cannot finish while another workstation still reads: nothing is stored, and the log
// claims no product marked inactive and no class deleted. Once the reader is done the same import
// stores it all and says so.
TEST_F(ImportTest, ACommitThatFailsLeavesNoLineOfItsChanges)
{
    // As above: products 5, 6 and 9 go inactive, and the class Paint of 8 and 11 is emptied.
    database.Db().Execute("UPDATE Ze18Product SET ClassID = 2 WHERE ProductID IN ('8', '11')");
    QList<QByteArray> lines;
    for (const char *id : {"1", "2", "3", "4", "7", "10", "12"})
        lines << Line({{0, id}, {2, ("b" + QByteArray(id)).constData()}, {8, "Tools"}});
    frmProductImport *w = Preview(lines);
    Tick(w, {"chkClass"});
    const QString before = Snapshot();
    ResetDBErrorHandler();
    auto other = std::make_unique<test::OtherProcess>(database.Path());
    ASSERT_EQ(other->Run("BEGIN; SELECT COUNT(*) FROM Ze18Class;"), SQLITE_OK);
    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?", "WARNING: 3 active", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Import Error", "Error saving imported products (no data was changed)", vb::vbOK, Match::Contains);
    w->cmdAccept->ClickByUser();
    prompts.Verify();
    other.reset();
    EXPECT_EQ(Snapshot(), before);
    for (const QString &line : History()) {
        EXPECT_FALSE(line.contains("products were marked inactive")) << line.toStdString();
        EXPECT_FALSE(line.contains("deleted - no longer linked")) << line.toStdString();
    }

    ResetDBErrorHandler();
    prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Inactive Products?", "WARNING: 3 active", vb::vbYes, Match::Contains)
        .ExpectMsgBox("Import Complete", "Your products and classes", vb::vbOK, Match::Contains);
    w->cmdAccept->ClickByUser();
    prompts.Verify();
    EXPECT_EQ(History().count("3 products were marked inactive and 1 products were marked active"), 1);
    EXPECT_EQ(History().count("Class Paint deleted - no longer linked to any products"), 1);
}

TEST_F(ImportTest, ABarcodeOfAnotherProductKeepsItsRowOut)
{
    frmProductImport *w = Preview({Line({{0, "N1"}, {2, "B2"}}), Line({{0, "N2"}, {2, "NB2"}}),
                                   Line({{0, "N3"}, {2, "NB3"}, {14, "nb2"}}), Line({{0, "1"}, {2, "B1"}})});
    prompts.ExpectMsgBox("Products Not Imported",
                         "Note: 2 product(s) were not imported - their barcode is used by another product.  Please see the "
                         "log file.");
    ASSERT_TRUE(w->SaveGridToDB());
    EXPECT_TRUE(Field("N1", "ProductID").IsEmpty());
    EXPECT_EQ(Field("N2", "ProductID").ToString(), "N2");
    EXPECT_TRUE(Field("N3", "ProductID").IsEmpty()) << "an earlier row of the file owns NB2";
    const QStringList warnings = test::LogRecorder::Messages(log->Warnings);
    EXPECT_TRUE(warnings.contains("Product N1 was not imported - its Barcode B2 is used by product 2"));
    EXPECT_TRUE(warnings.contains("Product N3 was not imported - its Barcode2 nb2 is used by product N2"));
}

// A row left out for another product's barcode changes nothing, the status pass included: the
// owner of that barcode keeps its status, and so does the known product of such a row.
TEST_F(ImportTest, ARowLeftOutForABarcodeClashChangesNoStatus)
{
    QList<QByteArray> lines;
    for (const char *id : {"1", "2", "3", "4", "7", "9", "10", "11", "12"}) {
        const QByteArray barcode = "B" + QByteArray(id);
        lines << Line({{0, id}, {2, barcode.constData()}});
    }
    lines << Line({{0, "HD1"}, {2, "b8"}});     // product 8 (inactive) owns B8
    lines << Line({{0, "5"}, {2, "B6"}});       // product 6 owns B6
    frmProductImport *w = Preview(lines);
    Tick(w, {"chkBarcode"});
    prompts.ExpectMsgBox("Products Not Imported", "Note: 2 product(s) were not imported", vb::vbOK, Match::Contains);
    ASSERT_TRUE(w->SaveGridToDB());
    prompts.Verify();
    const QStringList warnings = test::LogRecorder::Messages(log->Warnings);
    EXPECT_TRUE(warnings.contains("Product HD1 was not imported - its Barcode b8 is used by product 8"));
    EXPECT_TRUE(warnings.contains("Product 5 was not imported - its Barcode B6 is used by product 6"));
    EXPECT_EQ(Field("8", "Status").ToLong(), 99) << "the left-out row does not make its barcode's owner active";
    EXPECT_EQ(Field("5", "Status").ToLong(), 0) << "a left-out known product keeps its status";
    EXPECT_EQ(vb::NzText(Field("5", "Barcode")), "B5");
    EXPECT_EQ(Field("6", "Status").ToLong(), 99) << "named only by a left-out row, as if it were not in the file";
    EXPECT_EQ(Field("4", "Status").ToLong(), 0);
    EXPECT_EQ(Field("11", "Status").ToLong(), 0);
    EXPECT_TRUE(History().contains("1 products were marked inactive and 2 products were marked active"));
}

// A known product is held to the barcodes it is about to write only: an unticked barcode column
// keeps the stored value and is not looked at; its own barcodes, in any letter case, are no clash.
// A new row is held to both, also when it follows known rows.
TEST_F(ImportTest, AKnownProductIsCheckedOnlyForTheBarcodesItWrites)
{
    database.Db().Execute("INSERT INTO Ze18Product (ProductID, Barcode, Barcode2, Status) VALUES ('P1', 'PB1', 'XPB1', 0)");
    const struct {
        const char *what;
        QList<QByteArray> lines;
        QStringList ticks;
        const char *id, *field, *stored;   // a product's column afterwards ("" for no product)
        QString warning;                   // "" when every row was written
    } cases[] = {
        {"Barcode ticked, another product's", {Line({{0, "1"}, {2, "B2"}})}, {"chkBarcode"}, "1", "Barcode", "B1",
         "Product 1 was not imported - its Barcode B2 is used by product 2"},
        {"Barcode2 ticked, another product's Barcode2", {Line({{0, "1"}, {2, "B1"}, {14, "xb3"}})}, {"chkBarcode2"}, "1",
         "Barcode2", "XB1", "Product 1 was not imported - its Barcode2 xb3 is used by product 3"},
        {"Barcode not ticked", {Line({{0, "1"}, {2, "B2"}, {6, "7.5"}})}, {"chkCost"}, "1", "Cost", "7.5", ""},
        {"its own barcodes in other letters", {Line({{0, "p1"}, {2, "pb1"}, {14, "xpb1"}})}, {"chkBarcode", "chkBarcode2"},
         "P1", "Barcode", "pb1", ""},
        {"a new row after known ones", {Line({{0, "1"}, {2, "B1"}}), Line({{0, "N9"}, {2, "NB9"}, {14, "B3"}})}, {},
         "N9", "ProductID", "", "Product N9 was not imported - its Barcode2 B3 is used by product 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log->Warnings.clear();
        frmProductImport *w = Preview(c.lines);
        ASSERT_NO_FATAL_FAILURE(SaveTicked(w, c.ticks, !c.warning.isEmpty()));
        EXPECT_EQ(vb::NzText(Field(c.id, c.field)), c.stored);
        EXPECT_EQ(test::LogRecorder::Messages(log->Warnings),
                  c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        w->Unload();
    }
}

// A row sees what the rows before it in the same file wrote, also when the file adds so many
// products to a small shop that the save reads the shop's products once at its start: a barcode a
// known product gave up is free for a later row, a product named twice is weighed against its
// first row, and a barcode two other products share still keeps a row out.
TEST_F(ImportTest, ARowSeesTheEarlierRowsOfItsFile)
{
    database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID NOT IN ('1', '2', '3')");
    QList<QByteArray> fillers;
    for (int i = 1; i <= 20; ++i) {
        const QByteArray id = "F" + QByteArray::number(i), barcode = "FB" + QByteArray::number(i);
        fillers << Line({{0, id.constData()}, {2, barcode.constData()}});
    }
    const struct {
        const char *what;
        QList<QByteArray> lines;
        QStringList ticks;
        const char *id, *field, *stored;   // a product's column afterwards ("" for no product)
        int costRows;                      // product 1's cost changes booked
        QString warning;
    } cases[] = {
        {"a barcode given up by an earlier row", {Line({{0, "1"}, {2, "NB1"}}), Line({{0, "N1"}, {2, "B1"}})},
         {"chkBarcode"}, "N1", "Barcode", "B1", 0, ""},
        {"a product named twice, its cost changed once", {Line({{0, "1"}, {6, "3.5"}}), Line({{0, "1"}, {6, "3.5"}})},
         {"chkCost"}, "1", "Cost", "3.5", 1, ""},
        {"a barcode of two other products", {Line({{0, "N2"}, {2, "b3"}})}, {}, "N2", "ProductID", "", 0,
         "Product N2 was not imported - its Barcode b3 is used by product "},
    };
    database.Db().Execute("UPDATE Ze18Product SET Barcode2 = 'B3' WHERE ProductID = '2'");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log->Warnings.clear();
        database.Db().Execute("DELETE FROM Ze18Adjustment");
        frmProductImport *w = Preview(c.lines + fillers);
        ASSERT_NO_FATAL_FAILURE(SaveTicked(w, c.ticks, !c.warning.isEmpty()));
        EXPECT_EQ(vb::NzText(Field(c.id, c.field)), c.stored);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment WHERE ProductID = '1' AND AdjType = 2"), c.costRows);
        const QStringList warnings = test::LogRecorder::Messages(log->Warnings);
        if (c.warning.isEmpty()) EXPECT_EQ(warnings, QStringList());
        else EXPECT_TRUE(warnings.size() == 1 && warnings[0].startsWith(c.warning)) << warnings.join('\n').toStdString();
        w->Unload();
        database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID LIKE 'F%'");
    }
}

// The shop user's path: Products, Import, browse, Preview, Cost ticked, Accept, Yes.
TEST_F(ImportTest, ShopUserImportsAFileFromTheProductList)
{
    QByteArray bytes = Line({{0, "Product ID"}, {1, "Name"}}) + "\r\n";
    for (int i = 1; i <= 17; ++i) {
        const QByteArray id = QByteArray::number(i <= 12 ? i : i + 100);
        const char *cost = i % 2 ? "2.5" : "3.75";
        bytes += Line({{0, id.constData()}, {1, "Product"}, {2, ("B" + id).constData()}, {6, cost}}) + "\r\n";
    }
    for (const char *id : {"N1", "N2", "N3"})
        bytes += Line({{0, id}, {1, "New one"}, {2, id}, {6, "1.25"}, {10, "ACME"}, {11, "2"}}) + "\r\n";
    const QString file = Write(bytes, "Products.TXT");
    // 12 lines name known products, 8 new ones (113..117, N1..N3).
    prompts.ExpectOpenFile("Select File", file);
    modals.Expect("frmProductImport", [&](Form *f) {
        auto *w = static_cast<frmProductImport *>(f);
        w->cmdBrowse->ClickByUser();
        EXPECT_EQ(w->txtFilename->Text(), file);
        w->cmdPreview->ClickByUser();
        EXPECT_EQ(w->lblRecCount->Caption(), "20");
        QTest::mouseClick(w->chkCost, Qt::LeftButton, {}, QPoint(8, w->chkCost->height() / 2));
        EXPECT_EQ(w->chkCost->Value(), 1);
        prompts.ExpectMsgBox("Import?", "Do you want to update", vb::vbYes, Match::Contains)
            .ExpectMsgBox("Import Complete", "Your products and classes", vb::vbOK, Match::Contains);
        w->cmdAccept->ClickByUser();
    });
    OpenList()->cmdImport->ClickByUser();
    test::ProcessEvents();
    EXPECT_FALSE(list->IsLoaded()) << "the list closes after the import";
    EXPECT_FALSE(Forms::Instance<frmProductImport>()->IsLoaded());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = 1"), 8);
    for (const char *id : {"N1", "N2", "N3"}) EXPECT_EQ(Ledger(id), QStringList{"1 1.25 0 0 2 2 T1"}) << id;
    // Even IDs changed from 2.5 to 3.75: one cost row each; odd ones kept theirs.
    EXPECT_EQ(Ledger("2"), QStringList{"2 3.75 0 0 0 0 T1"});
    EXPECT_EQ(Ledger("1"), QStringList{});
}

// Started for one task from the product list, the window ends the program when it closes; the
// start-up's own import goes on to the next step.
TEST_F(ImportTest, OnlyTheListsImportEndsAOneTaskRun)
{
    blnCmdShutdown = true;
    frmProductImport *w = Window();
    w->cmdClose->ClickByUser();
    EXPECT_EQ(database.Services().terminated, 1);

    const QString file = Write(Line({{0, "A1"}}) + "\r\n", "NewProducts.txt");
    modals.Expect("frmProductImport", [](Form *f) { static_cast<frmProductImport *>(f)->cmdClose->ClickByUser(); });
    w = Forms::Get<frmProductImport>();
    w->txtFilename->SetText(file);
    EXPECT_TRUE(w->AutoImport(file));
    EXPECT_EQ(database.Services().terminated, 1);
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_FALSE(w->AutoImport("  "));
    EXPECT_FALSE(w->AutoImport(file + "x"));
    EXPECT_TRUE(test::LogRecorder::Messages(log->Errors)
                    .contains("Unable to auto-import products - file not found - " + file + "x"));
}

} // namespace
