#include "PrintingShopFixture.h"
#include "support/PdfPages.h"

#include "core/ModSettings.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/vb/VbError.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include "platform/dao/Recordset.h"

namespace tb::test {

// Holds the globals as they were before SetUp. The array sizes must match kFlags and kPaths,
// because the copy loops take their bounds from those tables.
struct PrintingShopFixture::Saved {
    uint8_t flags[13];
    QString paths[6];
    ShopInfo shop;
};

namespace {
// Saving and restoring both walk this table by position. A flag that SetUp overwrites has to be
// listed here, or its test value stays behind for later tests.
uint8_t *const kFlags[] = {&bytROSuplement, &bytROShop,      &bytROJobCost,      &bytBarcodeSize,
                           &bytROHardCopy,  &bytPOHardCopy,  &bytReportHardCopy, &bytROToPDF,
                           &bytPOToPDF,     &bytReportToPDF, &bytROToJPG,        &bytPOToJPG, &bytReportToJPG};
QString *const kPaths[] = {&strROPDFPath, &strPOPDFPath, &strReportPDFPath, &strROJPGPath, &strPOJPGPath, &strReportJPGPath};
} // namespace

void PrintingShopFixture::SetUp()
{
    ReportWindowsFixture::SetUp();
    // The member stamp is this moment written as digits, and Pdf() finds files by it, so the two
    // have to change together.
    clock.Set(QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9)));
    saved_ = std::make_shared<Saved>();
    for (size_t i = 0; i < std::size(kFlags); ++i) saved_->flags[i] = *kFlags[i];
    for (size_t i = 0; i < std::size(kPaths); ++i) saved_->paths[i] = *kPaths[i];
    saved_->shop = udtShopInfo;

    bytROSuplement = 1;
    bytROShop = bytROJobCost = 0;
    bytBarcodeSize = 0;
    bytROHardCopy = bytPOHardCopy = bytReportHardCopy = 1;
    bytROToPDF = bytPOToPDF = bytReportToPDF = 1;
    bytROToJPG = bytPOToJPG = bytReportToJPG = 1;
    strROPDFPath = Out("RO/pdf");
    strROJPGPath = Out("RO/jpg");
    strPOPDFPath = Out("PO/pdf");
    strPOJPGPath = Out("PO/jpg");
    strReportPDFPath = Out("Reports/pdf");
    strReportJPGPath = Out("Reports/jpg");
    udtShopInfo = {"S1", "Bayside Collision", "12 Harbor Road", "Portland", "OR", "97201", "(503) 555-0100"};

    QDir().mkpath(Out("printed"));
    // Returns the file a print goes to: with nothing printed yet, a document named X goes to
    // printed/1_X.pdf. An empty name stands for a missing printer. The failing case throws before
    // the file is recorded, so it uses up no number.
    reporting::SetPrinterStandIn([this](const reporting::PrinterSettings &s) {
        if (printerMissing) return QString();
        if (!printerFailsFor.isEmpty() && s.DocumentName == printerFailsFor)
            throw vb::Error(5, "The printer stopped: paper jam.");
        const QString file = Out(QStringLiteral("printed/%1_%2.pdf").arg(printed.size() + 1).arg(s.DocumentName));
        printed << file;
        return file;
    });
    // The queue the user picks in the dialog is set up for A4, as many are: every print must
    // still come out on its layout's paper.
    reporting::SetPrintDialogHandler([this](QPrinter &printer) {
        ++printDialogs;
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        return printDialogAnswer;
    });

    // "9E2" and "12E1" would be 900 and 120 if read as floating-point numbers, while the vendor
    // profit test expects the order 2, 9E2, 10, 12E1.
    Sql("INSERT INTO Ze18Product (ProductID, ProductName, VendorID, Cost, ListCost, Status) VALUES "
        "('2', 'Sanding Disc P320', 'V1', 0.25, 0.5, 0), ('10', 'Clear Coat Qt', 'V1', 10.5, 15.75, 0), "
        "('9E2', 'Epoxy Primer', 'V1', 4, 6, 0), ('12E1', 'Masking Tape 2in', 'PRIMARY', 3.1, 4.65, 0), "
        "('100', 'Body Filler Gal', 'PRIMARY', 21, 31.5, 0)");
    Sql("INSERT INTO Ze18Vendor (VendorID, VendorName, Address1, Address2, City, State, Zip, WorkPhone) VALUES "
        "('PRIMARY', 'Coastal Paint Supply', '400 Industrial Way', 'Building C', 'Tigard', 'OR', '97223', "
        "'(503) 555-0177'), ('V1', 'Valley Paint Depot', '88 Mill Street', 'Suite 4', 'Salem', 'OR', '97301', "
        "'(503) 555-0142')");
    Sql("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T01', 'Tom Alvarez')");
    AddROHeader("1001", 7, 99);
    // Bill 7 comes to a list sum of 31.50 + 2.00 + 6.00 = 39.50 and a cost sum of 21.00 + 1.00 +
    // 4.00 = 26.00.
    AddROLine("1001", 7, "10", 2, 10.5, 15.75, true, "RTFtDoor");
    AddROLine("1001", 7, "2", 4, 0.25, 0.5, false, "Hood");
    AddROLine("1001", 7, "9E2", 1, 4, 6, true, "Hood");
    AddROHeader("1001", 8, 99);
    AddROLine("1001", 8, "100", 1, 21, 31.5, true, "Hood");
    AddROHeader("Q-1", 0, 1);
    AddROLine("Q-1", 0, "12E1", 3, 3.1, 4.65, true, "Grille");
    const QString poHeader = "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DatePrinted, TechID) VALUES (?, ?, ?, ?, ?, ?)";
    const QDateTime printedAt(QDate(2024, 1, 4), QTime(9, 30, 0));
    Sql(poHeader, {QString("po-7"), QString("V1"), printedAt, int32_t(0), vb::Variant(vb::Null), vb::Variant(vb::Null)});
    Sql(poHeader, {QString("PO-10"), QString("V1"), printedAt, int32_t(10), printedAt, QString("T01")});
    Sql(poHeader, {QString("PO/55"), QString("PRIMARY"), printedAt, int32_t(99), printedAt, QString("T01")});
    AddPOLine("PO-10", "10", 6, 10.5);
    AddPOLine("PO-10", "9E2", 2, 4);
    AddPOLine("PO-10", "100", 1, 21);
    AddPOLine("po-7", "2", 50, 0.25);
}

void PrintingShopFixture::TearDown()
{
    // TB_PICTURES=<folder>: every PDF the test made is kept there, to be looked at as pages.
    if (const QString keep = qEnvironmentVariable("TB_PICTURES"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        // Names of parameterized tests contain a slash, as in
        // "ListTheChosenRowsWithTheirSums/Both", which would otherwise read as a folder in the
        // target path.
        const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_');
        QDirIterator it(database.Folder().File(""), {"*.pdf", "*.png"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile::copy(f, keep + "/" + test + "_" + QFileInfo(f).fileName());
        }
    }
    // Both hooks hold lambdas that capture this fixture, so they are replaced before the object
    // goes away.
    reporting::SetPrinterStandIn({});
    reporting::SetPrintDialogHandler([](QPrinter &) { return false; });
    for (size_t i = 0; i < std::size(kFlags); ++i) *kFlags[i] = saved_->flags[i];
    for (size_t i = 0; i < std::size(kPaths); ++i) *kPaths[i] = saved_->paths[i];
    udtShopInfo = saved_->shop;
    ReportWindowsFixture::TearDown();
}

// Status 99 gets a print date of 2024-01-04 16:45, any other status NULL. Tests that need another
// period update DatePrinted afterwards.
void PrintingShopFixture::AddROHeader(const QString &roID, int32_t billID, int32_t status)
{
    Sql("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status, CarYear, CarMake, CarModel, DatePrinted, "
        "InsuranceName) VALUES (?, ?, ?, ?, '2019', 'Ford', 'F-150', ?, 'State Farm')",
        {roID, billID, QDateTime(QDate(2024, 1, 4), QTime(8, 0, 0)), status,
         status == 99 ? vb::Variant(QDateTime(QDate(2024, 1, 4), QTime(16, 45, 0))) : vb::Variant(vb::Null)});
}

// The ID is worked out inside the INSERT: on an empty table MAX gives NULL, COALESCE makes it 0,
// and the first line gets 1. productID is bound twice, for the column and for the name lookup,
// which gives NULL for an unknown product. billable is stored as -1 or 0.
void PrintingShopFixture::AddROLine(const QString &roID, int32_t billID, const QString &productID, double qty,
                              const vb::Variant &cost, const vb::Variant &list, bool billable, const QString &location,
                              const QString &techID)
{
    Sql("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, ProductCost, ProductList, "
        "Billable, UseLocationID, TechID) SELECT COALESCE(MAX(RODetailID), 0) + 1, ?, ?, ?, "
        "(SELECT ProductName FROM Ze18Product WHERE ProductID = ?), ?, ?, ?, ?, ?, ? FROM Ze18RODetail",
        {roID, billID, productID, productID, qty, cost, list, billable ? int32_t(-1) : int32_t(0), location, techID});
}

void PrintingShopFixture::AddPOLine(const QString &poID, const QString &productID, double qty, double cost)
{
    Sql("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, QtyOrdered, ProductCost, "
        "ProductReorderUnit, ProductReorderQty) SELECT COALESCE(MAX(PODetailID), 0) + 1, ?, ?, "
        "(SELECT ProductName FROM Ze18Product WHERE ProductID = ?), ?, ?, 'EA', 1 FROM Ze18PODetail",
        {poID, productID, productID, qty, cost});
}

// The qualified call inside reaches the free function of the same name; unqualified, it would find
// this member and recurse.
QString PrintingShopFixture::PdfText(const QString &path)
{
    // The PDF draws "fi", "fl" and "ff" as one glyph each; the words are compared as typed.
    QString text = test::PdfText(path);
    text.replace(QChar(0xFB00), QLatin1String("ff")).replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl")).replace(QChar(0xFB03), QLatin1String("ffi"))
        .replace(QChar(0xFB04), QLatin1String("ffl"));
    return text;
}

QString PrintingShopFixture::Pdf(const QString &prefix) const
{
    return PdfText(strReportPDFPath + "/" + prefix + stamp + ".pdf");
}

QStringList PrintingShopFixture::TextLines(const QString &pdfText)
{
    QStringList out;
    for (const QString &l : pdfText.split(QRegularExpression("[\n\f]"))) {
        const QString line = l.simplified();
        if (!line.isEmpty()) out << line;
    }
    return out;
}

// Other lines may stand between the matches, but a line serves one expected entry only: A, B, A
// satisfies A, A, while A, B does not and "A" is returned.
QString PrintingShopFixture::MissingInOrder(const QStringList &lines, const QStringList &expected)
{
    int at = 0;
    for (const QString &e : expected) {
        while (at < lines.size() && lines[at] != e) ++at;
        if (at == lines.size()) return e;
        ++at;
    }
    return QString();
}

QStringList PrintingShopFixture::SqlLines(const QString &sql, const dao::Params &params)
{
    QStringList out;
    dao::Recordset rs = database.Db().OpenRecordset(sql, params);
    for (; !rs.EOF(); rs.MoveNext()) out << rs.ValueAt(rs.Bookmark(), 0).ToString().simplified();
    return out;
}

// The PDF's own path serves as the output prefix. The tool's exit state is not looked at: the
// result is whatever matching PNG files stand in the folder after a wait of at most 60 seconds.
QStringList PrintingShopFixture::PdfPngs(const QString &path, int dotsPerInch)
{
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", QString::number(dotsPerInch), path, path});
    p.waitForFinished(60000);
    const QFileInfo fi(path);
    QStringList out;
    for (const QString &f : QDir(fi.absolutePath()).entryList({fi.fileName() + "-*.png"}, QDir::Files, QDir::Name))
        out << fi.absolutePath() + "/" + f;
    return out;
}

QStringList PrintingShopFixture::Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace tb::test
