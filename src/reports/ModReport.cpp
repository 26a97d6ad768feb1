#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModLog.h"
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
#include <QElapsedTimer>
#include <QSaveFile>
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

struct PrintOutcome {
    bool ok = true;        // printed, cancelled in the dialog, or the failure is the caller's to tell
    bool printed = false;  // the pages reached a printer
    bool missing = false;  // there was no printer
};

// The printer output of a run's pages. A missing printer is told as the run's failure, only
// logged for a job that asks so (the active repair-order lists), or kept for the caller of a
// bill's copies while a MissingPrinterJob lives (keepForBill); any other failure is told.
PrintOutcome PrintPages(const ReportJob &job, const reporting::Document &pages, reporting::PrinterSettings &printer,
                        bool dialog, bool keepForBill)
{
    PrintOutcome outcome;
    bool cancelled = false;
    outcome.ok = Attempt([&] { cancelled = !reporting::PrintDocument(pages, printer, dialog); },
                         [&](const Failure &f) {
                             const QString text = vb::ErrorInText(ErrorNameOf(job), f.Description);
                             if (f.Number != kPrinterError) {
                                 ReportError(text, kInternalError);
                                 return;
                             }
                             outcome.missing = true;
                             if (job.LogMissingPrinter) {
                                 LogError(text);
                             } else if (keepForBill && MissingPrinterJob::current &&
                                        job.Group == OutputGroup::RepairOrderDocument) {
                                 // One box for all copies of the bill, after the last one.
                                 LogError(text);
                                 if (MissingPrinterJob::current->Text.isEmpty()) MissingPrinterJob::current->Text = text;
                             } else {
                                 ReportError(text, kInternalError);
                             }
                         });
    if (!outcome.ok && outcome.missing &&
        (job.LogMissingPrinter || (keepForBill && MissingPrinterJob::current && job.Group == OutputGroup::RepairOrderDocument)))
        outcome.ok = true;
    outcome.printed = !outcome.missing && outcome.ok && !cancelled;
    return outcome;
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
    if (out.pdf) {
        const QString path = ExportPath(out.pdfFolder, fileName(QStringLiteral(".pdf")));
        reporting::ExportPdf(pages, path, caption);
        written << path;
    }
    if (out.jpeg) {
        const QString path = ExportPath(out.jpegFolder, fileName(QStringLiteral(".jpg")));
        reporting::ExportJpeg(pages, path);
        written << path;
    }
    return written;
}

// After a print that failed (no printer, or one that refused the pages): the user reads in the status bar, and the log keeps, where
// the pages went instead (the message box of the failure says only that the print failed).
void TellFilesInstead(const ReportJob &job, const QStringList &files)
{
    if (files.isEmpty()) return;
    const QString text = ErrorNameOf(job) + QStringLiteral(" - not printed; written to ") +
                         QDir::toNativeSeparators(files.join(QStringLiteral(" and ")));
    LogHistory(text);
    IgnoreErrors([&] {
        if (toolbar::StatusBar *bar = MainStatusBar())
            if (toolbar::Pane *pane = bar->Panes(QStringLiteral("PERCENT"))) pane->SetText(text);
    });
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

bool RunReport(const ReportJob &job, uint8_t preview, uint8_t printDialog)
{
    std::optional<Hourglass> busy;
    bool result = false;
    lastTimes = ReportRunTimes();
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
            if (out.printer) {
                layout->Printer.Copies = 1;
                if (layout->Printer.DocumentName.isEmpty()) layout->Printer.DocumentName = job.Name;
                // Without a printer the files are still wanted: the error is told and the run goes on.
                const PrintOutcome outcome = PrintPages(job, pages, layout->Printer, printDialog != 0, true);
                printed = outcome.ok;
                failed = outcome.missing || !outcome.ok;
            }
            const QStringList files = WriteFiles(job, out, pages, layout->Caption, stamp);
            if (failed) TellFilesInstead(job, files);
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
            ReportError(vb::ErrorInText(ErrorNameOf(job), description), kInternalError);
        });
    return result;
}

bool PrintPreviewedPages(const ReportJob &job, const reporting::Document &pages, reporting::PrinterSettings &printer)
{
    bool out = false;
    Attempt(
        [&] {
            if (printer.DocumentName.isEmpty()) printer.DocumentName = job.Name;
            const PrintOutcome printed = PrintPages(job, pages, printer, true, false);
            if (printed.printed) out = true;
            if (!printed.missing) return;
            // The pages still go where the run would write them.
            Hourglass busy;
            const QStringList files = WriteFiles(job, SettingsOf(job.Group), pages, printer.DocumentName, TimeStampText());
            TellFilesInstead(job, files);
            out = !files.isEmpty();
        },
        [&](const QString &description) { ReportError(vb::ErrorInText(ErrorNameOf(job), description), kInternalError); });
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
                    // Written whole or not at all: a failed write leaves any earlier file as it was.
                    QSaveFile file(path);
                    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
                        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") +
                                                file.errorString() + ')');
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
