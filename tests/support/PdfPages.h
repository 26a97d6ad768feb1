#pragma once
// What the PDF tools read from a written PDF: its page sizes and its text.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tb::test {

// The page sizes of a PDF in points ("612x792" per page), as pdfinfo reads them.
inline QStringList PdfPageSizes(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {"-f", "1", "-l", "999", path});
    p.waitForFinished(30000);
    QStringList sizes;
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto m = size.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto hit = m.next();
        sizes << QString::number(qRound(hit.captured(1).toDouble())) + "x" + QString::number(qRound(hit.captured(2).toDouble()));
    }
    return sizes;
}

// The text pdftotext reads from a PDF, laid out as on the page; every page ends with a form feed.
// page > 0: that page only.
inline QString PdfText(const QString &path, int page = 0)
{
    QProcess p;
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << "-layout" << path << "-";
    p.start("pdftotext", args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace tb::test
