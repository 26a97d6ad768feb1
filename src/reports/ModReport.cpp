#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/forms/Form.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportControls.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/toolbar/StatusBar.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "reports/frmPreview.h"
#include "reports/frmReports.h"
#include "winbase/ModMainForms.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <ctime>
#include <optional>

namespace tb {

namespace {

constexpr int kPrinterError = 482;

struct GroupSettings {
    bool printer, pdf, jpeg, csv;
    QString pdfFolder, jpegFolder;
    bool oneTimeStamp;   // listing reports stamp all their files alike
};

GroupSettings SettingsOf(OutputGroup group)
{
    switch (group) {
    case OutputGroup::RepairOrderDocument:
        return {bytROHardCopy != 0, bytROToPDF != 0, bytROToJPG != 0, false, strROPDFPath, strROJPGPath, false};
    case OutputGroup::PurchaseOrderDocument:
        return {bytPOHardCopy != 0, bytPOToPDF != 0, bytPOToJPG != 0, false, strPOPDFPath, strPOJPGPath, false};
    case OutputGroup::CountReturnDocument:
        return {bytReportHardCopy != 0, bytReportToPDF != 0, bytReportToJPG != 0, false, strReportPDFPath,
                strReportJPGPath, false};
    case OutputGroup::ListingReport:
        return {bytReportHardCopy != 0, bytReportToPDF != 0, bytReportToJPG != 0, true, strReportPDFPath,
                strReportJPGPath, true};
    case OutputGroup::BarcodeSheet: break;
    }
    return {true, false, false, false, QString(), QString(), true};
}

// The configured folders do not exist on a new install: they are made on the first export.
QString ExportPath(const QString &folder, const QString &name)
{
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to create the folder ") + folder);
    return QDir(folder).filePath(name);
}

std::unique_ptr<reporting::Layout> CreateBound(const ReportJob &job)
{
    std::unique_ptr<reporting::Layout> layout = job.Create();
    if (!layout) throw vb::Error(vb::errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    if (!job.Query.isEmpty()) {
        layout->DAODataControl1.DatabaseName = strDBFile;
        layout->DAODataControl1.SetRecordSource(job.Query, job.Parameters);
    }
    // A listing without a selection (the open repair orders) has no selection line either.
    if (job.Group == OutputGroup::ListingReport && !job.Filter.isEmpty())
        layout->Ctl<reporting::Label>(QStringLiteral("lblFilter")).SetCaption(job.Filter);
    if (job.AfterBind) job.AfterBind(*layout);
    return layout;
}

// Shows the layout in the preview window and asks whether to go on. The window owns the instance
// until it unloads.
bool PreviewAndAsk(const ReportJob &job, std::optional<Hourglass> &busy)
{
    auto *preview = forms::Forms::Get<frmPreview>();
    struct UnloadAfter {
        frmPreview *p;
        ~UnloadAfter()
        {
            p->SetPrintJob(nullptr);
            if (p->IsLoaded()) IgnoreErrors([&] { p->Unload(); });
        }
    } unloadAfter{preview};
    preview->SetReportSource(CreateBound(job));
    preview->SetPrintJob(&job);
    if (!job.PreviewCaption.isEmpty()) preview->SetCaption(job.PreviewCaption);
    reporting::ViewerTools &tools = preview->arv1->Tools();
    if (reporting::ViewerTool *last = tools.Item(tools.Count() - 1)) last->SetToolTipText(QStringLiteral("Close Report"));
    busy.reset();
    preview->Show(forms::vbModal);
    const QString question = job.Group == OutputGroup::ListingReport
                                 ? QStringLiteral("Would you like to print or convert this report to a csv file?")
                                 : QStringLiteral("Would you like to print this report?");
    return vb::MsgBox(question, vb::vbYesNo, QStringLiteral("Print Preview Option")) == vb::vbYes;
}

QString ErrorNameOf(const ReportJob &job) { return job.ErrorName.isEmpty() ? job.Name : job.ErrorName; }
QString ErrorTitleOf(const ReportJob &job) { return job.ErrorTitle.isEmpty() ? kInternalError : job.ErrorTitle; }
QString FailureText(const ReportJob &job, const QString &description)
{
    return job.ErrorPrefix.isEmpty() ? vb::ErrorInText(ErrorNameOf(job), description) : job.ErrorPrefix + description;
}

struct PrintOutcome {
    bool ok = true;        // printed, cancelled in the dialog, or the failure is the caller's to tell
    bool printed = false;  // the pages reached a printer
    bool missing = false;  // there was no printer
    QString missingText;   // its failure, to be told once the files are written (TellMissingPrinter)
};

// The printer output of a run's pages. A missing printer is told after the files (its text waits
// in the outcome), or kept for the caller of a bill's copies while a MissingPrinterJob lives
// (keepForBill); any other failure is told at once.
PrintOutcome PrintPages(const ReportJob &job, const reporting::Document &pages, reporting::PrinterSettings &printer,
                        bool dialog, bool keepForBill)
{
    PrintOutcome outcome;
    bool cancelled = false;
    outcome.ok = Attempt([&] { cancelled = !reporting::PrintDocument(pages, printer, dialog); },
                         [&](const Failure &f) {
                             const QString text = FailureText(job, f.Description);
                             if (f.Number != kPrinterError) {
                                 ReportError(text, ErrorTitleOf(job));
                                 return;
                             }
                             outcome.missing = true;
                             if (keepForBill && MissingPrinterJob::current && job.Group == OutputGroup::RepairOrderDocument) {
                                 // One box for all copies of the bill, after the last one.
                                 LogError(text);
                                 if (MissingPrinterJob::current->Text.isEmpty()) MissingPrinterJob::current->Text = text;
                             } else {
                                 outcome.missingText = text;
                             }
                         });
    if (!outcome.ok && outcome.missing &&
        (job.LogMissingPrinter || (keepForBill && MissingPrinterJob::current && job.Group == OutputGroup::RepairOrderDocument)))
        outcome.ok = true;
    outcome.printed = !outcome.missing && outcome.ok && !cancelled;
    return outcome;
}

// A document or picture of a run written by the program's replace rule: into its work file beside
// `path` ("<name>.part"), then synced and renamed over the name in one step, so a name in the
// folder always stands for a whole file, whatever stops the run (an earlier file of the same name
// stays whole until then). The name; a failure raises, leaving no work file behind.
QString PublishWhole(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    const QString work = PartFileName(path);
    struct RemoveWork {
        const QString &work;
        bool done = false;
        ~RemoveWork()
        {
            if (!done) QFile::remove(work);
        }
    } cleanup{work};
    QFile device(work);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to write ") + QDir::toNativeSeparators(path) +
                                QStringLiteral(" (") + device.errorString() + QLatin1Char(')'));
    fill(device);
    device.close();
    if (device.error() != QFileDevice::NoError)
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path) +
                                QStringLiteral(" (") + device.errorString() + QLatin1Char(')'));
    QString why;
    if (!ReplaceFileDurably(work, path, &why)) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + why);
    cleanup.done = true;
    return path;
}

// The PDF and JPEG copies of a run's pages as the group's settings say; answers the files
// written (the JPEG by its first page). A folder that cannot be made or a file that cannot be
// written raises.
QStringList WriteFiles(const ReportJob &job, const GroupSettings &out, const reporting::Document &pages,
                       const QString &caption, const QString &stamp)
{
    auto fileName = [&](const QString &extension) {
        return SafeFileName(job.FilePrefix + (out.oneTimeStamp ? stamp : TimeStampText()) + extension);
    };
    QStringList written;
    if (pages.Count() == 0) return written;
    if (out.pdf) {
        const QString path = ExportPath(out.pdfFolder, fileName(QStringLiteral(".pdf")));
        written << PublishWhole(path, [&](QIODevice &d) { reporting::ExportPdf(pages, d, path, caption); });
    }
    if (out.jpeg) {
        const QString path = ExportPath(out.jpegFolder, fileName(QStringLiteral(".jpg")));
        for (int i = 0; i < pages.Count(); ++i) {
            const QString name = reporting::JpegPageName(path, i);
            const QString used = PublishWhole(name, [&](QIODevice &d) { reporting::WriteJpegPage(pages, i, d, name); });
            if (i == 0) written << used;
        }
    }
    return written;
}

// The status bar's last "written to" text: the next run clears it, so it never speaks of an
// earlier run.
QString statusTold;

toolbar::Pane *StatusPane()
{
    toolbar::StatusBar *bar = MainStatusBar();
    return bar ? bar->Panes(QStringLiteral("PERCENT")) : nullptr;
}

void ClearFilesTold()
{
    if (statusTold.isEmpty()) return;
    IgnoreErrors([&] {
        if (toolbar::Pane *pane = StatusPane())
            if (pane->Text() == statusTold) pane->SetText(QString());
    });
    statusTold.clear();
}

// After a print that failed (no printer, or one that refused the pages): the status bar and the
// log keep where the pages went instead.
void TellFilesInstead(const ReportJob &job, const QStringList &files)
{
    if (files.isEmpty()) return;
    const QString text = ErrorNameOf(job) + QStringLiteral(" - not printed; written to ") +
                         QDir::toNativeSeparators(files.join(QStringLiteral(" and ")));
    LogHistory(text);
    IgnoreErrors([&] {
        if (toolbar::Pane *pane = StatusPane()) {
            pane->SetText(text);
            statusTold = text;
        }
    });
}

// The box of a print that found no printer, after the files: its own text, and the files written
// instead. A job that only logs a missing printer shows the box only when there are files to name.
void TellMissingPrinter(const ReportJob &job, const PrintOutcome &outcome, const QStringList &files)
{
    if (!outcome.missing || outcome.missingText.isEmpty()) return;
    const QString text = WithFilesInstead(outcome.missingText, files);
    if (job.LogMissingPrinter && files.isEmpty()) LogError(text);
    else ReportError(text, ErrorTitleOf(job));
}

ReportRunTimes lastTimes;

qint64 CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

const ReportRunTimes &LastReportRunTimes() { return lastTimes; }

MissingPrinterJob *MissingPrinterJob::current = nullptr;

MissingPrinterJob::MissingPrinterJob() : outer_(current) { current = this; }

MissingPrinterJob::~MissingPrinterJob() { current = outer_; }

QString MissingPrinterJob::TextWithFiles() const { return WithFilesInstead(Text, Files); }

QString WithFilesInstead(const QString &text, const QStringList &files)
{
    if (files.isEmpty()) return text;
    QStringList names;
    for (const QString &f : files) names << QDir::toNativeSeparators(f);
    return text + QStringLiteral("\n\nThe pages were written to file instead:\n") + names.join(QLatin1Char('\n'));
}

bool RunReport(const ReportJob &job, uint8_t preview, uint8_t printDialog)
{
    std::optional<Hourglass> busy;
    bool result = false;
    lastTimes = ReportRunTimes();
    ClearFilesTold();
    Attempt(
        [&] {
            busy.emplace();
            LogExtended(job.Query.isEmpty() ? QStringLiteral("Running ") + job.Name
                                            : QStringLiteral("Running ") + job.Name + QStringLiteral(" with SQL: ") + job.Query);
            if (preview != 0 && !PreviewAndAsk(job, busy)) {
                busy.reset();
                return;
            }
            if (!busy) busy.emplace();
            QElapsedTimer clock;
            clock.start();
            const qint64 cpuStart = CpuNs();
            const std::unique_ptr<reporting::Layout> layout = CreateBound(job);
            const GroupSettings out = SettingsOf(job.Group);
            const QString stamp = TimeStampText();
            // One run of the new instance: the printer and both files get the same pages.
            layout->Run();
            lastTimes.PagesNs = clock.nsecsElapsed();
            lastTimes.PagesCpuNs = CpuNs() - cpuStart;
            const reporting::Document &pages = layout->Pages();
            bool printed = true, failed = false;
            PrintOutcome outcome;
            if (out.printer) {
                layout->Printer.Copies = 1;
                if (layout->Printer.DocumentName.isEmpty()) layout->Printer.DocumentName = job.Name;
                // Without a printer the files are still wanted: the run goes on, and the failure is
                // told with the files written instead.
                outcome = PrintPages(job, pages, layout->Printer, printDialog != 0, true);
                printed = outcome.ok;
                failed = outcome.missing || !outcome.ok;
            }
            QStringList files;
            try {
                files = WriteFiles(job, out, pages, layout->Caption, stamp);
            } catch (...) {
                // The missing printer is told before the failure of the files.
                TellMissingPrinter(job, outcome, {});
                throw;
            }
            TellMissingPrinter(job, outcome, files);
            if (failed) TellFilesInstead(job, files);
            if (outcome.missing && MissingPrinterJob::current && job.Group == OutputGroup::RepairOrderDocument)
                MissingPrinterJob::current->Files << files;
            if (out.csv) {
                if (const dao::Recordset *rows = layout->DAODataControl1.Recordset())
                    printed = ExportReportCSV(*rows, job.FilePrefix + stamp) && printed;
            }
            lastTimes.OutputsNs = clock.nsecsElapsed() - lastTimes.PagesNs;
            lastTimes.OutputsCpuNs = CpuNs() - cpuStart - lastTimes.PagesCpuNs;
            busy.reset();
            result = printed;
        },
        [&](const QString &description) {
            busy.reset();
            ReportError(FailureText(job, description), ErrorTitleOf(job));
        });
    return result;
}

bool PrintPreviewedPages(const ReportJob &job, const reporting::Document &pages, reporting::PrinterSettings &printer)
{
    bool out = false;
    ClearFilesTold();
    Attempt(
        [&] {
            if (printer.DocumentName.isEmpty()) printer.DocumentName = job.Name;
            const PrintOutcome printed = PrintPages(job, pages, printer, true, false);
            if (printed.printed) out = true;
            if (!printed.missing) return;
            // The pages still go where the run would write them.
            Hourglass busy;
            QStringList files;
            try {
                files = WriteFiles(job, SettingsOf(job.Group), pages, printer.DocumentName, TimeStampText());
            } catch (...) {
                TellMissingPrinter(job, printed, {});
                throw;
            }
            TellMissingPrinter(job, printed, files);
            TellFilesInstead(job, files);
            out = !files.isEmpty();
        },
        [&](const QString &description) { ReportError(FailureText(job, description), ErrorTitleOf(job)); });
    return out;
}

QString TimeStampText() { return sys::Now().toString(QStringLiteral("yyyyMMddHHmmss")); }

QString RecordsetToCSV(const dao::Recordset &rows, bool withHeader) { return reporting::RowsToCsv(rows, withHeader); }

bool ExportReportCSV(const dao::Recordset &rows, const QString &defaultName)
{
    QString path = frmReports::SaveCommonDialog(defaultName);
    if (path.isEmpty()) return true;
    return Trap(QStringLiteral("ExportReportCSV"), kInternalError,
                [&] {
                    const QString text = RecordsetToCSV(rows, true) + QStringLiteral("\r\n");
                    if (!path.contains(QStringLiteral(".csv"))) path += QStringLiteral(".csv");
                    // Written whole or not at all, by the program's replace rule: a failed write
                    // leaves any earlier file of the chosen name as it was.
                    QString why;
                    if (!WriteFileDurably(path, text.toUtf8(), &why))
                        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") + why + ')');
                    return true;
                },
                false);
}

bool PrintPDFFile(const QString &name)
{
    return Trap(QStringLiteral("PrintPDFFile"), kInternalError,
                [&] {
                    Hourglass busy;
                    ShowShippedPDF(name);
                    return true;
                },
                false);
}

void AppendWhereCondition(QString &clause, QString &condition)
{
    condition = condition.trimmed();
    if (condition.isEmpty()) return;
    clause += clause.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    clause += condition;
}

QString DateRangeText(const vb::Variant &start, const vb::Variant &end)
{
    return QStringLiteral("Date Range: ") + vb::Format(start, QStringLiteral("m/d/yyyy")) + QStringLiteral(" - ") +
           vb::Format(end, QStringLiteral("m/d/yyyy"));
}

} // namespace tb
