// The barcode sheets and the active repair-order list: what each barcode encodes, the sheets'
// printing from the catalogue, and the list on a database file of its caller.
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "platform/dao/Database.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Output.h"
#include "report_layouts/arBarcodeSheets.h"
#include "reports/ModReport.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// The values the bars of a page encode, in drawing order, out of the candidates given.
QStringList Encoded(const reporting::Page &page, const QStringList &candidates)
{
    QStringList out;
    for (const reporting::PageItem &i : page.Items) {
        if (i.Kind != reporting::PageItem::Bars) continue;
        QString found = "?";
        for (const QString &value : candidates) {
            const reporting::BarcodeModules code = reporting::EncodeBarcode(reporting::BarcodeStyle::Code128, value);
            const double module = i.Box.width() / code.Count();
            std::vector<bool> dark(static_cast<size_t>(code.Count()), false);
            for (const QRectF &r : i.BarRects())
                for (int m = qRound((r.left() - i.Box.left()) / module), e = m + qRound(r.width() / module); m < e && m < code.Count(); ++m)
                    dark[static_cast<size_t>(m)] = true;
            if (dark == code.Dark) found = value;
        }
        out << found;
    }
    return out;
}

class BarcodeSheetTest : public test::PrintingShopFixture {};

TEST_F(BarcodeSheetTest, EachBarcodeEncodesItsScanValueUnchanged)
{
    arUseLocationBarcode locations;
    locations.DAODataControl1.SetRecordset(dao::Recordset::FromRows(
        {"UseLocationID", "UseLocationName"}, {{QString("A1"), QString("Bay A1")}, {QString("a1"), QString("Bench")}}));
    locations.Run();
    EXPECT_EQ(Encoded(locations.Pages().Pages.front(), {"/LA1", "/La1", "A1", "a1"}), (QStringList{"/LA1", "/La1"}));
    // The IDs stand beside the bars; no text under them.
    EXPECT_FALSE(locations.Pages().Pages.front().Text().contains("/L"));

    arTechBarcode techs;
    techs.DAODataControl1.DatabaseName = strDBFile;
    techs.DAODataControl1.SetRecordSource("SELECT * from Ze18Technician ORDER BY TechID;");
    techs.Run();
    EXPECT_EQ(Encoded(techs.Pages().Pages.front(), {"T01", "t01"}), QStringList{"T01"});
    EXPECT_TRUE(techs.Pages().Pages.front().Text().contains("Tom Alvarez"));
}

TEST_F(BarcodeSheetTest, SheetsPrintWhateverTheReportPrinterFlagAndWriteNoFiles)
{
    bytReportHardCopy = 0;
    EXPECT_TRUE(PrintTechBarcode(0, 1));
    EXPECT_TRUE(PrintUseLocationBarcode(0, 0));
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QDir(strReportPDFPath).exists());
    EXPECT_FALSE(QDir(strReportJPGPath).exists());
    const QString locations = PdfText(printed[1]);
    EXPECT_TRUE(locations.contains("Usage Location Barcodes"));
    EXPECT_TRUE(locations.contains("Front Bumper"));
    // A cancel in the printer dialog prints nothing, tells nothing, and ends the run as a No does.
    printDialogAnswer = false;
    EXPECT_FALSE(PrintTechBarcode(0, 1));
    EXPECT_EQ(prompts.History().size(), 0u);
    ASSERT_EQ(printed.size(), 3);
    EXPECT_FALSE(QFile::exists(printed[2]));
    EXPECT_EQ(printDialogs, 2);
}

TEST_F(BarcodeSheetTest, CataloguePrintGoesStraightToThePrinterDialog)
{
    frmReports *f = OpenCatalogue("Technician Barcodes");
    ClickButton(f, "cmdPrint");
    EXPECT_EQ(printDialogs, 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(PdfText(printed[0]).contains("Tom Alvarez"));
    EXPECT_EQ(prompts.History().size(), 0u);
}

// A technician ID the code has no bars for (Cyrillic letters) is left out of the bars and named
// in a box and the log after the run; the other codes of the sheet still print.
TEST_F(BarcodeSheetTest, AnIdTheCodeCannotHoldIsNamedNotPrintedEmpty)
{
    const QString cyrillic = QString::fromUtf8("\u0418\u0412\u0410\u041d");
    Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)", {cyrillic, QString("Ivan Petrov")});
    prompts.ExpectMsgBox("Barcode Error",
                         "There is at least one barcode that cannot be encoded, so it was left out: " + cyrillic,
                         vb::vbOK, test::Match::Contains);
    EXPECT_TRUE(PrintTechBarcode(0, 0));
    prompts.Verify();
    ASSERT_EQ(printed.size(), 1);
    const QString text = PdfText(printed[0]);
    EXPECT_TRUE(text.contains("Ivan Petrov"));
    EXPECT_TRUE(text.contains("Tom Alvarez"));
    EXPECT_FALSE(LogMessages().filter("cannot be encoded, so it was left out: " + cyrillic).isEmpty());

    arTechBarcode techs;
    techs.DAODataControl1.DatabaseName = strDBFile;
    techs.DAODataControl1.SetRecordSource("SELECT * from Ze18Technician ORDER BY TechID;");
    prompts.ExpectMsgBox("Barcode Error", cyrillic, vb::vbOK, test::Match::Contains);
    techs.Run();
    prompts.Verify();
    EXPECT_EQ(techs.UnencodableBarcodes(), QStringList{cyrillic});
    EXPECT_TRUE(Encoded(techs.Pages().Pages.front(), {"T01"}).contains("T01"));
}

TEST_F(BarcodeSheetTest, NoTechniciansGiveTheHeadingsOnly)
{
    Sql("DELETE FROM Ze18Technician");
    arTechBarcode techs;
    techs.DAODataControl1.DatabaseName = strDBFile;
    techs.DAODataControl1.SetRecordSource("SELECT * from Ze18Technician ORDER BY TechID;");
    techs.Run();
    ASSERT_EQ(techs.Pages().Count(), 1);
    const reporting::Page &page = techs.Pages().Pages.front();
    EXPECT_TRUE(page.Text().contains("Technician ID\nTechnician Name\nBarcode"));
    EXPECT_TRUE(Encoded(page, {}).isEmpty());
    EXPECT_TRUE(page.Text().contains("Page\n1"));
}

TEST_F(BarcodeSheetTest, ActiveListReadsAnotherFileWithColumnsOfAnyCase)
{
    const QString other = Out("ccc.db");
    {
        dao::Database db = dao::CreateDatabase(other);
        db.Execute("CREATE TABLE ccc (roid TEXT, caryear TEXT, carmake TEXT, carmodel TEXT)");
        db.Execute("INSERT INTO ccc VALUES ('c-88', '2021', 'Subaru', 'Outback'), ('C-90', '2017', 'Honda', 'Civic')");
        db.Close();
    }
    arActiveROList list;
    list.DAODataControl1.DatabaseName = other;
    list.DAODataControl1.SetRecordSource("SELECT roid, caryear, carmake, carmodel FROM ccc ORDER BY caryear DESC");
    list.Ctl<reporting::Label>("lblTitle").SetCaption("Active CCC RO's");
    list.Run();
    const reporting::Page &page = list.Pages().Pages.front();
    EXPECT_TRUE(page.Text().contains("Active CCC RO's"));
    EXPECT_TRUE(page.Text().contains("c-88\n2021\nSubaru\nOutback"));
    EXPECT_TRUE(page.Text().contains("C-90\n2017\nHonda\nCivic"));
    EXPECT_TRUE(page.Text().contains("1/5/2024"));
    EXPECT_EQ(Encoded(page, {"c-88", "C-88", "C-90"}), (QStringList{"c-88", "C-90"}));
    reporting::ExportPdf(list.Pages(), Out("Active RO List.pdf"), list.Caption);
    EXPECT_TRUE(PdfText(Out("Active RO List.pdf")).contains("Outback"));
}

// The active list's barcodes, printed through the PDF for a 300 dpi printer and drawn for a 203 dpi
// one: every repair order's code reads back, but those whose code its column cannot hold at two
// dots of the 203 dpi printer a module (11 letters and digits), which are left out (their IDs
// stay beside them) and told once.
TEST_F(BarcodeSheetTest, ActiveListCodesReadBackAtPrinterResolutionsOrAreToldAsTooLong)
{
    const QStringList ids{"7", "RO-2024-0017", "RO-2024-ALPHA-0017", "RO-2024-ALPHA-BRAVO-00017"};
    std::vector<std::vector<vb::Variant>> rows;
    for (const QString &id : ids) rows.push_back({id, QString("2021"), QString("Subaru"), QString("Outback")});
    arActiveROList list;
    list.DAODataControl1.SetRecordset(dao::Recordset::FromRows({"ROID", "CarYear", "CarMake", "CarModel"}, rows));
    prompts.ExpectMsgBox("Barcode too large",
                         "There is at least one barcode too long for its space, so it was left out: "
                         "RO-2024-ALPHA-0017, RO-2024-ALPHA-BRAVO-00017\n\nThe IDs stand beside them as text.");
    list.Run();
    prompts.Verify();
    EXPECT_EQ(list.RefusedBarcodes(), ids.mid(2));
    // Whole, on one line or wrapped onto lines of their own.
    for (const QString &id : ids.mid(2)) EXPECT_TRUE(list.Pages().Pages.front().Text().remove('\n').contains(id));
    if (QStandardPaths::findExecutable("zbarimg").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "zbarimg or pdftoppm not installed - the codes are not read back";
    const QString pdf = Out("active.pdf");
    reporting::ExportPdf(list.Pages(), pdf, list.Caption);
    QProcess render;
    render.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, Out("active-300")});
    ASSERT_TRUE(render.waitForFinished(60000));
    list.Pages().Image(0, 203).save(Out("active-203.png"));
    QStringList expected = ids.mid(0, 2);
    expected.sort();
    for (const char *png : {"active-300.png", "active-203.png"}) {
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", Out(png)});
        ASSERT_TRUE(zbar.waitForFinished(60000));
        QStringList read = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        read.sort();
        EXPECT_EQ(read, expected) << png;
    }
}

} // namespace
