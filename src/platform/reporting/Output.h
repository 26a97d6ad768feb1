#pragma once
// The outputs of a run: printer, PDF, JPEG pages and the CSV copy of the rows. Each takes the
// pages of a finished run (Layout::Run), so every output shows the same pages. Each page written
// to the printer or a PDF, or by the caller page by page (WriteJpegPage), is told to the run's
// watcher (RunProgress.h), which may stop the output between two pages: a stopped print is aborted
// (into a file: the file is removed), a stopped PDF into a device is ended for its caller to throw
// away.
#include "platform/dao/Recordset.h"
#include "platform/reporting/Page.h"
#include <QString>
#include <functional>

class QIODevice;
class QPrinter;

namespace tb::reporting {

class Layout;
struct PrinterSettings;

// PDF file of all pages. A missing folder or an unwritable file raises vb::Error 75.
void ExportPdf(const Document &doc, const QString &path, const QString &title = QString());
// The same into an open device (a work file the caller publishes); `name` for its errors.
void ExportPdf(const Document &doc, QIODevice &device, const QString &name, const QString &title = QString());

// JPEG pages at 150 dpi: the first page gets the given name, further pages "<name>_2.jpg",
// "<name>_3.jpg", ... beside it. Returns the files written.
QStringList ExportJpeg(const Document &doc, const QString &path, int dotsPerInch = 150, int quality = 90);
// The file name of page `index` (from 0) of a JPEG export to `path`, and that page's picture
// written into an open device.
QString JpegPageName(const QString &path, int index);
void WriteJpegPage(const Document &doc, int index, QIODevice &device, const QString &name, int dotsPerInch = 150,
                   int quality = 90);

// The printer dialog: answers false when the user cancelled. Tests install their own. It is given
// the printer with the document's pages as its from-to span (1 to the page count), so that the
// dialog knows them and a range the user types within them is taken.
using PrintDialogHandler = std::function<bool(QPrinter &printer)>;
void SetPrintDialogHandler(PrintDialogHandler handler);
// The program's own handler: the system's printer dialog, its page range bounded by the printer's
// from-to span.
bool ShowPrintDialog(QPrinter &printer);

// A stand-in for the printer: it answers the PDF file a print goes into instead of a printer
// (tests print into files); an empty answer stands for a machine without a printer. Unset: the
// real printers.
using PrinterStandIn = std::function<QString(const PrinterSettings &settings)>;
void SetPrinterStandIn(PrinterStandIn standIn);

// Prints the pages. With the dialog a cancel returns false and is no error; without a printer
// (and no output file in the settings) raises vb::Error 482 "Printer error".
bool PrintDocument(const Document &doc, const PrinterSettings &settings, bool showDialog);

// The rows as CSV text: the column names line (when asked), then one line per row from the first,
// values in their general text form, each line ending in CR LF. A value holding a comma, a quote
// or a line break is quoted, with its quotes doubled, so every value reads back as written.
QString RowsToCsv(const dao::Recordset &rows, bool withHeader);
QString CsvValue(const vb::Variant &value);

// Gives the memory freed by a run's pages back to the system. The heap is set to keep freed
// blocks for the PDF writer's reuse (KeepLargeBuffers, Output.cpp), so after a run of many pages
// most of them would stay with the process: called once the pages of a run are gone.
void GiveBackFreedMemory();
// The same once the program has been idle for kGiveBackIdleMs: handing the heap back costs a
// millisecond or so, and a run that follows soon after (the next report, the next copy of a
// document) would fault every page of it in again, which costs more than building its pages.
// A run that starts meanwhile calls KeepFreedMemory and reuses the freed heap; the give-back is
// asked for again when it ends. Without an event loop the memory goes back at once.
constexpr int kGiveBackIdleMs = 2000;
void GiveBackFreedMemoryWhenIdle();
void KeepFreedMemory();
// Whether a give-back is waiting for the program to be idle.
bool FreedMemoryPending();

} // namespace tb::reporting
