#include "reports/ModReport.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModLog.h"
#include "core/OutputWorkFiles.h"
#include "core/RunJournal.h"
#include "core/zModSafeFile.h"
#include "core/zModStatus.h"
#include "platform/forms/Form.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportControls.h"
#include "platform/reporting/RunProgress.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"
#include "platform/system/ProgramFolder.h"
#include "platform/toolbar/StatusBar.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "reports/frmPreview.h"
#include "reports/frmReports.h"
#include "reports/ReportProgress.h"
#include "winbase/ModMainForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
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
    QString why;
    if (!sys::MakePath(folder, &why)) {
        const QString blocked = sys::FolderNotWritableText(folder);
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to create the folder ") + folder +
                                                   QStringLiteral(" - ") + (blocked.isEmpty() ? why : blocked));
    }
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
// until it unloads and then hands it, with the pages it showed, to `shown`: a Yes writes those
// pages, a No lets them go with the run.
bool PreviewAndAsk(const ReportJob &job, std::optional<Hourglass> &busy, std::unique_ptr<reporting::Layout> &shown)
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
    {
        // The pages of a long preview are counted in the status window, which shows no more once
        // the preview opens; a stop there ends the run as No does.
        ReportProgress progress;
        preview->SetReportSource(CreateBound(job));
    }
    preview->KeepReportSourceIn(&shown);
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
    bool cancelled = false; // the user cancelled the printer dialog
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
    bool cancelled = false, stopped = false;
    outcome.ok = Attempt(
        [&] {
            try {
                cancelled = !reporting::PrintDocument(pages, printer, dialog);
            } catch (const reporting::RunStopped &) {
                stopped = true;   // the user's, not a failure: on to the run
            }
        },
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
    if (stopped) throw reporting::RunStopped{};
    outcome.cancelled = cancelled;
    if (!outcome.ok && outcome.missing &&
        (job.LogMissingPrinter || (keepForBill && MissingPrinterJob::current && job.Group == OutputGroup::RepairOrderDocument)))
        outcome.ok = true;
    outcome.printed = !outcome.missing && outcome.ok && !cancelled;
    return outcome;
}

// The documents and pictures of a run written by the program's replace rule: each into its work
// file beside its name ("<name>.part"), and once whole, synced and renamed over its name in one
// step, so a name in the folder always stands for a whole file, whatever stops the run (an earlier
// file of the same name stays whole until then). A PDF is one staged file, published as soon as
// it is whole; the JPEG pages of one output are one set, published together once the last is
// whole (PublishAsOneSet). Files not published when the object goes are removed. A failure raises.
// While the run stages files in a folder it holds that folder in use (OutputFolderInUse), so the
// start of another workstation leaves its work files alone.
class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;
    ~StagedFiles()
    {
        for (size_t i = published_; i < files_.size(); ++i) QFile::remove(files_[i].work);
    }

    void Write(const QString &path, const std::function<void(QIODevice &)> &fill)
    {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders_.contains(folder)) {
            folders_ << folder;
            inUse_.push_back(std::make_unique<OutputFolderInUse>(folder));
        }
        files_.push_back({PartFileName(path), path});
        QFile device(files_.back().work);
        QString why;
        if (!sys::OpenFile(device, QIODevice::WriteOnly | QIODevice::Truncate, &why)) {
            const QString blocked = sys::FolderNotWritableText(folder);
            throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: unable to write ") +
                                                       QDir::toNativeSeparators(path) + QStringLiteral(" (") +
                                                       (blocked.isEmpty() ? why : blocked) + QLatin1Char(')'));
        }
        fill(device);
        device.close();
        if (device.error() != QFileDevice::NoError)
            throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path) +
                                                       QStringLiteral(" (") + device.errorString() + QLatin1Char(')'));
        files_.back().whole = true;
    }

    // Renames the whole files into place, in the order they were written.
    void Publish()
    {
        for (; published_ < files_.size() && files_[published_].whole; ++published_) {
            QString why;
            if (!ReplaceFileDurably(files_[published_].work, files_[published_].path, &why))
                throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + why);
        }
    }
    // Publishes every file as one set: the journal names the set before the first rename, so a
    // kill among the renames leaves it, and the next start removes the part of the set that made
    // it (RemoveLeftOutputWorkFiles). A rename that fails takes the renamed ones back out.
    void PublishAsOneSet()
    {
        RunJournal journal(kJpegSetJournal);
        QJsonArray names;
        for (const File &f : files_) names << f.path;
        journal.Add({{QStringLiteral("pages"), names}});
        try {
            Publish();
        } catch (...) {
            Unpublish();
            throw;
        }
    }
    // Takes the published files back out of their folder (a run the user stopped).
    void Unpublish()
    {
        for (size_t i = 0; i < published_; ++i) QFile::remove(files_[i].path);
        published_ = 0;
        for (File &f : files_) f.whole = false;
    }

private:
    struct File {
        QString work, path;
        bool whole = false;
    };
    std::vector<File> files_;
    size_t published_ = 0;
    QStringList folders_;
    std::vector<std::unique_ptr<OutputFolderInUse>> inUse_;
};

// The PDF and JPEG copies of a run's pages as the group's settings say; answers the files
// written (the JPEG by its first page). A folder that cannot be made or a file that cannot be
// written raises; a run stopped on the way (reporting::RunStopped) leaves none of them.
QStringList WriteFiles(const ReportJob &job, const GroupSettings &out, const reporting::Document &pages,
                       const QString &caption, const QString &stamp, ReportProgress *progress = nullptr)
{
    auto fileName = [&](const QString &extension) {
        return SafeFileName(job.FilePrefix + (out.oneTimeStamp ? stamp : TimeStampText()) + extension);
    };
    QStringList written;
    if (pages.Count() == 0) return written;
    StagedFiles pdf;
    try {
        if (out.pdf) {
            if (progress) progress->Writing(ReportProgress::Output::Pdf);
            const QString path = ExportPath(out.pdfFolder, fileName(QStringLiteral(".pdf")));
            pdf.Write(path, [&](QIODevice &d) { reporting::ExportPdf(pages, d, path, caption); });
            // Whole now: it does not wait for the pictures, which a crash could still cut.
            pdf.Publish();
            written << path;
        }
        if (out.jpeg) {
            if (progress) progress->Writing(ReportProgress::Output::Jpeg);
            const QString path = ExportPath(out.jpegFolder, fileName(QStringLiteral(".jpg")));
            StagedFiles jpeg;
            for (int i = 0; i < pages.Count(); ++i) {
                const QString name = reporting::JpegPageName(path, i);
                jpeg.Write(name, [&](QIODevice &d) { reporting::WriteJpegPage(pages, i, d, name); });
                reporting::TellPageWritten(i + 1, pages.Count());
            }
            jpeg.PublishAsOneSet();
            written << path;
        }
    } catch (const reporting::RunStopped &) {
        // The user stopped the run: none of its files stay.
        pdf.Unpublish();
        throw;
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

namespace {

// The body of RunReport: the preview and its question, one run of the layout and its outputs.
// A stop by the user passes on as reporting::RunStopped.
void RunAndOutput(const ReportJob &job, uint8_t preview, uint8_t printDialog, std::optional<Hourglass> &busy,
                  bool &result)
{
    busy.emplace();
    LogExtended(job.Query.isEmpty() ? QStringLiteral("Running ") + job.Name
                                    : QStringLiteral("Running ") + job.Name + QStringLiteral(" with SQL: ") + job.Query);
    // The pages the preview showed, which a Yes writes as they are.
    std::unique_ptr<reporting::Layout> layout;
    if (preview != 0 && !PreviewAndAsk(job, busy, layout)) {
        busy.reset();
        return;
    }
    if (!busy) busy.emplace();
    // The pages built and written are counted in the status window when the run is long, and
    // its Cancel stops the run between two pages.
    ReportProgress progress;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = CpuNs();
    const GroupSettings out = SettingsOf(job.Group);
    const QString stamp = TimeStampText();
    // One run of one instance: the printer and both files get the same pages.
    if (!layout) {
        layout = CreateBound(job);
        layout->Run();
    }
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
        progress.Writing(ReportProgress::Output::Printer);
        outcome = PrintPages(job, pages, layout->Printer, printDialog != 0, true);
        // The user's Cancel in the printer dialog ends the run as a No after the preview does:
        // no file, no CSV offered, nothing said.
        if (outcome.cancelled) {
            busy.reset();
            return;
        }
        printed = outcome.ok;
        failed = outcome.missing || !outcome.ok;
    }
    QStringList files;
    try {
        files = WriteFiles(job, out, pages, layout->Caption, stamp, &progress);
    } catch (const reporting::RunStopped &) {
        throw;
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
}

// A run the user stopped: no box, one line in the log.
void TellCancelled(const ReportJob &job)
{
    LogHistory(ErrorNameOf(job) + QStringLiteral(" - cancelled by the user: nothing more was printed and no file was written"));
}

} // namespace

bool RunReport(const ReportJob &job, uint8_t preview, uint8_t printDialog)
{
    std::optional<Hourglass> busy;
    bool result = false;
    lastTimes = ReportRunTimes();
    // The heap a run before this one freed is still there: this run's pages take it.
    reporting::KeepFreedMemory();
    ClearFilesTold();
    Attempt(
        [&] {
            try {
                RunAndOutput(job, preview, printDialog, busy, result);
            } catch (const reporting::RunStopped &) {
                busy.reset();
                TellCancelled(job);
            }
        },
        [&](const QString &description) {
            busy.reset();
            ReportError(FailureText(job, description), ErrorTitleOf(job));
        });
    // The run's pages are gone with its layout; their memory goes back to the system once the
    // program is idle.
    reporting::GiveBackFreedMemoryWhenIdle();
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
                    // The copy goes where the user chose: a kill while it is written leaves its
                    // work file there, which the next start finds through this journal.
                    RunJournal journal(kCsvJournal);
                    journal.Add({{QStringLiteral("path"), ReplaceTarget(QFileInfo(path).absoluteFilePath())}});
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
