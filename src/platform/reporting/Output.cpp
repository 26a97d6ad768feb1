#include "platform/reporting/Output.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/RunProgress.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/VbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tb::reporting {

namespace {

[[noreturn]] void PathError(const QString &path)
{
    throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
}

// A file that cannot be made: the usual cause is a folder the user may not write, so the folder
// is named, and named as such when this account may not write it.
[[noreturn]] void UnwritableError(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString blocked = sys::FolderNotWritableText(folder);
    throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to write ") + path +
                                               QStringLiteral(" in the folder ") + folder +
                                               (blocked.isEmpty() ? QString() : QStringLiteral(" - ") + blocked));
}

// A file made by the program's rule for new files (its folder's bits), for a writer to fill.
void OpenNew(QFile &file)
{
    if (!sys::OpenFile(file, QIODevice::WriteOnly | QIODevice::Truncate)) UnwritableError(file.fileName());
}

void CheckFolder(const QString &path)
{
    // The configured folders are the user's: a missing one is reported, never created here.
    if (!QFileInfo(path).absoluteDir().exists()) PathError(path);
}

QPageLayout PageLayoutOf(const Page &page)
{
    const bool landscape = page.Width > page.Height;
    const QSizeF portrait(std::min(page.Width, page.Height) / 1440.0, std::max(page.Width, page.Height) / 1440.0);
    return QPageLayout(QPageSize(portrait, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Gives the device the page's paper and orientation. A printer may refuse the layout as a whole
// (margins it cannot print): then the size and the orientation are set one by one.
template <class Device> void SetPaper(Device &device, const Page &page)
{
    const QPageLayout layout = PageLayoutOf(page);
    if (device.setPageLayout(layout)) return;
    device.setPageSize(layout.pageSize());
    device.setPageOrientation(layout.orientation());
}

PrintDialogHandler &DialogHandler()
{
    static PrintDialogHandler handler = ShowPrintDialog;
    return handler;
}

PrinterStandIn &StandIn()
{
    static PrinterStandIn standIn;
    return standIn;
}

// The PDF writer compresses each finished page through two fresh buffers of several megabytes.
// glibc's defaults give such blocks back to the system on every free and fault them in again on
// the next page, which cost about as much as drawing the page. Keeping freed memory in the heap
// (up to 64 MB) and serving blocks below 32 MB from it makes the buffers reusable.
void KeepLargeBuffers()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

// Draws every page onto a device that starts at the paper's top-left corner.
// `target` names the file (empty for a printer) in the error of a device that cannot be opened.
std::vector<int> AllPages(const Document &doc)
{
    std::vector<int> pages(static_cast<size_t>(doc.Count()));
    for (int i = 0; i < doc.Count(); ++i) pages[static_cast<size_t>(i)] = i;
    return pages;
}

// A print the user stopped is taken back from the printer; a PDF writer has nothing to take back
// (its caller throws the file away).
void Abort(QPrinter &printer) { printer.abort(); }
void Abort(QPdfWriter &) {}

// Every page gets its own paper before it is begun, the first one too: a printer dialog leaves
// the paper of the queue the user chose (its default, often A4), whatever the layout asked for.
// `pages` (from 0) are the pages to print.
template <class Device>
void PaintPages(const Document &doc, Device &device, double dpi, double barDpi, const QString &target,
                const std::vector<int> &pages)
{
    KeepLargeBuffers();
    QPainter painter;
    const int total = static_cast<int>(pages.size());
    int written = 0;
    for (const int i : pages) {
        SetPaper(device, doc.Pages[static_cast<size_t>(i)]);
        if (i == pages.front()) {
            if (!painter.begin(&device)) {
                if (target.isEmpty()) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error"));
                // The usual cause is a folder the user may not write: name it, not just the file.
                throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to write ") + target +
                                        QStringLiteral(" in the folder ") + QFileInfo(target).absolutePath());
            }
        } else {
            device.newPage();
        }
        doc.Render(painter, i, dpi, barDpi);
        try {
            TellPageWritten(++written, total);
        } catch (const RunStopped &) {
            Abort(device);
            throw;
        }
    }
    painter.end();
}

} // namespace

void ExportPdf(const Document &doc, const QString &path, const QString &title)
{
    if (doc.Count() == 0) return;
    CheckFolder(path);
    QFile file(path);
    OpenNew(file);
    ExportPdf(doc, file, path, title);
    file.close();
    if (file.error() != QFileDevice::NoError) PathError(path);
}

void ExportPdf(const Document &doc, QIODevice &device, const QString &name, const QString &title)
{
    if (doc.Count() == 0) return;
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tallybay"));
    PaintPages(doc, writer, 1200, kPdfBarDotsPerInch, name, AllPages(doc));
}

QString JpegPageName(const QString &path, int index)
{
    if (index == 0) return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("jpg") : fi.suffix();
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') + QString::number(index + 1) +
           QLatin1Char('.') + suffix;
}

void WriteJpegPage(const Document &doc, int index, QIODevice &device, const QString &name, int dotsPerInch, int quality)
{
    if (!doc.Image(index, dotsPerInch).save(&device, "JPG", quality)) PathError(name);
}

QStringList ExportJpeg(const Document &doc, const QString &path, int dotsPerInch, int quality)
{
    QStringList written;
    if (doc.Count() == 0) return written;
    CheckFolder(path);
    for (int i = 0; i < doc.Count(); ++i) {
        const QString name = JpegPageName(path, i);
        QFile file(name);
        OpenNew(file);
        WriteJpegPage(doc, i, file, name, dotsPerInch, quality);
        written << name;
    }
    return written;
}

void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// Made on first use, on the thread of the program's windows; never deleted (it may outlive the
// application object at exit).
QTimer *GiveBackTimer()
{
    static QTimer *timer = [] {
        auto *t = new QTimer;
        t->setSingleShot(true);
        t->setInterval(kGiveBackIdleMs);
        QObject::connect(t, &QTimer::timeout, [] { GiveBackFreedMemory(); });
        return t;
    }();
    return timer;
}

} // namespace

void GiveBackFreedMemoryWhenIdle()
{
    if (!QCoreApplication::instance()) {
        GiveBackFreedMemory();
        return;
    }
    GiveBackTimer()->start();
}

void KeepFreedMemory()
{
    if (QCoreApplication::instance()) GiveBackTimer()->stop();
}

bool FreedMemoryPending() { return QCoreApplication::instance() && GiveBackTimer()->isActive(); }

bool ShowPrintDialog(QPrinter &printer)
{
    QPrintDialog dlg(&printer);
    // The document's pages bound what the user may type ("2-3", "1,4"); without them the dialog
    // knows one page and refuses any range past it.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (printer.fromPage() >= 1 && printer.toPage() >= printer.fromPage()) dlg.setMinMax(printer.fromPage(), printer.toPage());
    return dlg.exec() == QDialog::Accepted;
}

void SetPrintDialogHandler(PrintDialogHandler handler) { DialogHandler() = std::move(handler); }

void SetPrinterStandIn(PrinterStandIn standIn) { StandIn() = std::move(standIn); }

bool PrintDocument(const Document &doc, const PrinterSettings &settings, bool showDialog)
{
    if (doc.Count() == 0) return true;
    QPrinter printer(QPrinter::HighResolution);
    QString intoFile = settings.OutputFileName;
    if (intoFile.isEmpty() && StandIn()) {
        intoFile = StandIn()(settings);
        if (intoFile.isEmpty()) throw vb::Error(vb::errPrinter, QStringLiteral("Printer error: no printer is installed."));
    }
    if (!intoFile.isEmpty()) {
        CheckFolder(intoFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(intoFile);
    } else {
        if (QPrinterInfo::availablePrinters().isEmpty())
            throw vb::Error(vb::errPrinter, QStringLiteral("Printer error: no printer is installed."));
        if (!settings.PrinterName.isEmpty()) printer.setPrinterName(settings.PrinterName);
    }
    printer.setDocName(settings.DocumentName);
    printer.setCopyCount(std::max(1, settings.Copies));
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(doc.Pages.front()));
    // The dialog offers the document's pages, every one of them chosen until the user says otherwise.
    printer.setFromTo(1, doc.Count());
    printer.setPrintRange(QPrinter::AllPages);
    if (showDialog && !DialogHandler()(printer)) return false;
    if (!printer.isValid()) throw vb::Error(vb::errPrinter, QStringLiteral("Printer error: the printer is not available."));
    // A print into a file writes a file made by the program's rule (its folder's bits).
    if (!printer.outputFileName().isEmpty()) {
        QFile made(printer.outputFileName());
        OpenNew(made);
    }
    // The pages the user chose in the dialog: all, unless a range was given.
    std::vector<int> pages = AllPages(doc);
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty()) {
        const QPageRanges ranges = printer.pageRanges();
        std::erase_if(pages, [&](int i) { return !ranges.contains(i + 1); });
        if (pages.empty()) return true;
    }
    // A printer's bars stand on its own dots; a PDF's on those of the printer it will go to.
    const double barDpi = printer.outputFormat() == QPrinter::PdfFormat ? kPdfBarDotsPerInch : printer.resolution();
    try {
        PaintPages(doc, printer, printer.resolution(), barDpi, intoFile, pages);
    } catch (const RunStopped &) {
        // A print into a file that was stopped leaves no file, as a stopped print leaves no job.
        if (!intoFile.isEmpty()) QFile::remove(intoFile);
        throw;
    }
    return true;
}

QString CsvValue(const vb::Variant &value)
{
    if (value.IsNull() || value.IsEmpty()) return QString();
    QString s = value.ToString();
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r')))
        s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return s;
}

QString RowsToCsv(const dao::Recordset &rows, bool withHeader)
{
    QString out;
    const int fields = rows.FieldCount();
    if (withHeader) {
        QStringList names;
        for (int c = 0; c < fields; ++c) names << CsvValue(vb::Variant(rows.FieldName(c)));
        out += names.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    for (int r = 0; r < rows.RawRecordCount(); ++r) {
        if (rows.IsDeleted(r)) continue;
        QStringList values;
        for (int c = 0; c < fields; ++c) values << CsvValue(rows.ValueAt(r, c));
        out += values.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return out;
}

} // namespace tb::reporting
