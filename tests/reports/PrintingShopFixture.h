#pragma once
// The small shop every document and report test prints from: products "2", "10", "9E2", "12E1"
// and "100"; the vendors "PRIMARY" and "V1" with full addresses; technician T01; repair order
// 1001 with two closed bills (7: billable and non-billable lines at two usage locations; 8) and
// the quote Q-1; purchase orders po-7 (status 0, no technician), PO-10 (10) and PO/55 (99). The
// clock stands at 2024-01-05 14:05:09, the shop profile is full, every output is on into folders
// of the test, and the printer prints into numbered PDF files.
#include "ReportWindowsFixture.h"
#include <QImage>
#include <QStringList>

namespace tb::test {

class PrintingShopFixture : public ReportWindowsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Out(const QString &name) { return database.Folder().File(name); }
    void Sql(const QString &sql, const dao::Params &params = {}) { database.Db().Execute(sql, params); }
    void AddROHeader(const QString &roID, int32_t billID, int32_t status);
    // A line of the bill; its ID is the next free one.
    void AddROLine(const QString &roID, int32_t billID, const QString &productID, double qty, const vb::Variant &cost,
                   const vb::Variant &list, bool billable, const QString &location, const QString &techID = "T01");
    void AddPOLine(const QString &poID, const QString &productID, double qty, double cost);

    // The text of a PDF (pdftotext -layout), pages ending in a form feed.
    static QString PdfText(const QString &path);
    // The text of the report PDF the run wrote under the prefix, at the fixture's clock.
    QString Pdf(const QString &prefix) const;
    // The lines of a PDF's text with their spaces simplified, empty lines left out.
    static QStringList TextLines(const QString &pdfText);
    // The first of the expected lines that the text lines do not hold in that order (each after
    // the one before); empty when all are there.
    static QString MissingInOrder(const QStringList &lines, const QStringList &expected);
    // The first column of every row of the test's own query, simplified.
    QStringList SqlLines(const QString &sql, const dao::Params &params = {});
    // The pages of a PDF as PNG files beside it ("<path>-<n>.png"); empty when it cannot be read.
    static QStringList PdfPngs(const QString &path, int dotsPerInch = 100);
    // The files of a folder, sorted; none when it does not exist.
    static QStringList Files(const QString &folder);

    // The print-outs in the order they were printed (PDF files), and the stand-in's switches.
    QStringList printed;
    bool printerMissing = false;
    QString printerFailsFor;             // a document name whose print fails (not for want of a printer)
    int printDialogs = 0;
    bool printDialogAnswer = true;
    const QString stamp = "20240105140509";

private:
    struct Saved;
    std::shared_ptr<Saved> saved_;
};

} // namespace tb::test
