// The common run of a print procedure on a small listing: the preview and its question, the
// printer, the PDF and JPEG files in folders made on the way, the CSV copy, and the failures.
#include "ReportWindowsFixture.h"

#include "core/ModSettings.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportControls.h"
#include "reports/ModReport.h"
#include "reports/frmPreview.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// A listing of the vendors: the selection line in its page header, one line per row. Its error
// event reports as every layout does.
class arTestListing : public reporting::Layout {
public:
    // Counts itself in through the pointer and out again in the destructor, which lets a test see
    // whether a run has let go of its layout.
    explicit arTestListing(int *alive) : Layout(QStringLiteral("arTestListing")), alive_(alive)
    {
        ++*alive_;
        namespace r = reporting;
        r::Section &ph = AddSection(r::SectionKind::PageHeader, "PageHeader");
        ph.SetHeight(600);
        ph.Add<r::Label>("lblFilter").SetGeometry(90, 90, 6000, 270);
        r::Section &d = AddSection(r::SectionKind::Detail, "Detail");
        d.SetHeight(300);
        auto &id = d.Add<r::TextBox>("txtVendorID");
        id.SetGeometry(90, 0, 2000, 270);
        // The data field is the column name, so the job's query has to return VendorID and
        // VendorName for the lines to fill.
        id.SetDataField("VendorID");
        auto &name = d.Add<r::TextBox>("txtVendorName");
        name.SetGeometry(2200, 0, 4000, 270);
        name.SetDataField("VendorName");
    }
    ~arTestListing() override { --*alive_; }

protected:
    void ActiveReport_Error(int Number, const QString &Description, int, const QString &, const QString &, int,
                            bool &) override
    {
        const QString text = "Reporting Error in " + Name() + " - " + QString::number(Number) + " - " + Description;
        // The log line is written before the box and carries the query as well, which the user is
        // not shown. The test of a refused query relies on this ending.
        LogError(text + " - RecordSource: " + DAODataControl1.RecordSource);
        vb::MsgBox(text, vb::vbExclamation, "Reporting Error");
    }

private:
    // Not owned: it points at the fixture's counter, which has to outlive the layout.
    int *alive_;
};

class CommonRunTest : public test::ReportWindowsFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the changes made here lie wholly inside
        // its lifetime.
        ReportWindowsFixture::SetUp();
        // The switches and paths are globals shared with other tests, so their values are kept and
        // put back in TearDown.
        saved = {bytReportHardCopy, bytReportToPDF, bytReportToJPG};
        savedPaths = {strReportPDFPath, strReportJPGPath};
        bytReportHardCopy = bytReportToPDF = bytReportToJPG = 1;
        // Neither folder exists at this point. Tests that expect no files check that "exports" was
        // never made.
        strReportPDFPath = Out("exports/pdf");
        strReportJPGPath = Out("exports/jpg");
        // Takes the place of the real printer dialog: it counts how often it is asked and answers
        // as the test has set.
        reporting::SetPrintDialogHandler([this](QPrinter &) {
            ++dialogs;
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        // The handler refers to this fixture, so it must be gone before the fixture is.
        reporting::SetPrintDialogHandler({});
        bytReportHardCopy = saved[0]; bytReportToPDF = saved[1]; bytReportToJPG = saved[2];
        strReportPDFPath = savedPaths[0]; strReportJPGPath = savedPaths[1];
        ReportWindowsFixture::TearDown();
    }
    QString Out(const QString &name) { return database.Folder().File(name); }

    // A job that prints to the given file, or to a real printer when given QString(). Tests change
    // single fields of it to reach the other paths.
    ReportJob Job(const QString &printTo)
    {
        ReportJob job;
        job.Name = "PrintTestListing";
        // Runs once for each layout the run asks for, so created tells a reused preview from a
        // second build. printTo is captured by value, because the job outlives this call.
        job.Create = [this, printTo] {
            ++created;
            auto l = std::make_unique<arTestListing>(&alive);
            // With a file name set the printout goes to that file, so the tests need no printer
            // for it.
            l->Printer.OutputFileName = printTo;
            return std::unique_ptr<reporting::Layout>(std::move(l));
        };
        // The value is bound to the placeholder. Leaving out PRIMARY gives the two rows, ACME and
        // BESTCO, that the CSV check expects.
        job.Query = "SELECT VendorID, VendorName FROM Ze18Vendor WHERE VendorID <> ? ORDER BY VendorID";
        job.Parameters = {QString("PRIMARY")};
        job.Group = OutputGroup::ListingReport;
        job.FilePrefix = "Test_Listing_";
        job.Filter = DateRangeText(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
        return job;
    }
    // The preview as a user closes it: by its "Close" tool.
    void ExpectPreviewClosedByTool()
    {
        modals.Expect("frmPreview", [](Form *w) {
            auto *p = static_cast<frmPreview *>(w);
            reporting::ViewerTools &tools = p->arv1->Tools();
            // Close is the last tool, after those the viewer brings itself, so it is found from
            // the end and not by a fixed number.
            reporting::ViewerTool *last = tools.Item(tools.Count() - 1);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->Caption(), "Close");
            EXPECT_EQ(last->ToolTipText(), "Close Report");
            p->arv1->ClickTool(tools.Count() - 1);
        });
    }

    std::array<uint8_t, 3> saved{};
    std::array<QString, 2> savedPaths;
    // Layouts living now, layouts made so far, and printer dialogs asked for.
    int alive = 0, created = 0, dialogs = 0;
    // False plays a Cancel in the printer dialog.
    bool dialogAnswer = true;
    // The fixture's clock as it appears in file names: 15 March 2024, 14:30:05.
    const QString stamp = "20240315143005";
};

TEST_F(CommonRunTest, NoAfterThePreviewPrintsAndWritesNothing)
{
    // The preview comes before the question, and both answers must be queued before RunReport,
    // which returns only after them.
    ExpectPreviewClosedByTool();
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    // The two numbers are the preview and the printer dialog, as in the catalogue's selection. A
    // No makes the run answer False.
    EXPECT_FALSE(RunReport(Job(Out("printed.pdf")), 1, 1));
    // The box must really offer a choice: with an OK button only, the queued No could not come
    // from a user.
    EXPECT_EQ(prompts.History().back().style, vb::vbYesNo);
    EXPECT_FALSE(QFile::exists(Out("printed.pdf")));
    EXPECT_FALSE(QDir(Out("exports")).exists());
    EXPECT_EQ(dialogs, 0);
    // The run has released the layout that the preview showed.
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(log->Errors.isEmpty());
}

TEST_F(CommonRunTest, YesPrintsWritesStampedFilesInNewFoldersAndOffersTheCsv)
{
    ExpectPreviewClosedByTool();
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
    // Typed without an extension; the file read back below is r.csv.
    prompts.ExpectSaveFile("Save As", Out("r"));
    const uint8_t extended = bytExtendedLog;
    // The line with the SQL belongs to the extended log, so it is switched on for this one run and
    // restored right after it.
    bytExtendedLog = 1;
    const ReportJob job = Job(Out("printed.pdf"));
    EXPECT_TRUE(RunReport(job, 1, 1));
    bytExtendedLog = extended;
    // The logged query keeps its placeholder: no value is ever pasted into the text.
    EXPECT_TRUE(LogMessages().contains("Running PrintTestListing with SQL: " + job.Query));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QFile::exists(Out("printed.pdf")));
    EXPECT_TRUE(QFile::exists(strReportPDFPath + "/Test_Listing_" + stamp + ".pdf"));
    EXPECT_TRUE(QFile::exists(strReportJPGPath + "/Test_Listing_" + stamp + ".jpg"));
    // A heading line, then the rows. The name with a comma is quoted, lines end in CR LF, and an
    // empty line closes the file.
    EXPECT_EQ(QString::fromUtf8(database.Folder().Read("r.csv")),
              "VendorID,VendorName\r\nACME,Acme Supply\r\nBESTCO,\"Best, and Co\"\r\n\r\n");
    EXPECT_EQ(created, 1) << "the Yes writes the pages the preview built, not a second run";
    EXPECT_EQ(alive, 0);
}

// The preview holds the pages the user saw: a row added while it was up is not in the outputs
// of its Yes, which are written from those pages.
TEST_F(CommonRunTest, YesWritesThePagesThePreviewShowed)
{
    // Leaves the PDF as the single output, whose text can be read back.
    bytReportHardCopy = bytReportToJPG = 0;
    modals.Expect("frmPreview", [this](Form *w) {
        // The new row passes the job's condition, so a second run of the query would bring it into
        // the PDF.
        database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ZEBRA', 'Added meanwhile')");
        w->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbYes);
    // Cancelling the CSV does not spoil the run, which still answers True.
    prompts.ExpectSaveFile("Save As", QString());
    EXPECT_TRUE(RunReport(Job(QString()), 1, 1));
    const QString pdf = test::PdfText(strReportPDFPath + "/Test_Listing_" + stamp + ".pdf");
    EXPECT_TRUE(pdf.contains("Acme Supply")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("Added meanwhile")) << pdf.toStdString();
    // The text check shows that the rows are the old ones; this shows that no other layout was
    // made to write them.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(CommonRunTest, TheCsvNameGetsItsExtensionUnlessItHoldsOneAndACancelWritesNothing)
{
    bytReportHardCopy = bytReportToPDF = bytReportToJPG = 0;   // the CSV is offered all the same
    // The name is searched for ".csv" anywhere and in that case only: "b.CSV" gets a further .csv,
    // while "c.csv.txt" stays as typed. The last case is a cancel.
    const struct { const char *typed, *written; } cases[] = {
        {"a", "a.csv"}, {"b.CSV", "b.CSV.csv"}, {"c.csv.txt", "c.csv.txt"}, {"", nullptr}};
    for (const auto &c : cases) {
        // An empty typed name is turned into QString(), the answer of a cancelled dialog.
        prompts.ExpectSaveFile("Save As", *c.typed ? Out(c.typed) : QString());
        EXPECT_TRUE(RunReport(Job(Out("printed.pdf")), 0, 1)) << c.typed;
        if (c.written) {
            EXPECT_TRUE(QFile::exists(Out(c.written))) << c.typed;
        }
    }
    // Four runs, three files: the cancelled one left nothing, under any name with .csv in it.
    EXPECT_EQ(QDir(database.Folder().Path()).entryList({"*.csv*"}, QDir::Files).size(), 3);
    // The job names a print file, but with the hard copy switched off neither it nor the printer
    // dialog comes into play.
    EXPECT_FALSE(QFile::exists(Out("printed.pdf")));
    EXPECT_FALSE(QDir(Out("exports")).exists());
    EXPECT_EQ(dialogs, 0);
}

TEST_F(CommonRunTest, ACsvThatCannotBeWrittenIsReportedAndTheRunAnswersFalse)
{
    bytReportHardCopy = bytReportToPDF = bytReportToJPG = 0;
    // The folders for PDF and JPEG are made on the way; the one chosen for a CSV is not, so this
    // path makes the writing fail.
    prompts.ExpectSaveFile("Save As", Out("no/such/folder/r.csv"));
    // Only the start is compared, as the rest is the reason given for the failure.
    prompts.ExpectMsgBox("Internal Error", "Error in ExportReportCSV - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(RunReport(Job(QString()), 0, 1));
    EXPECT_FALSE(QFile::exists(Out("no/such/folder/r.csv")));
}

TEST_F(CommonRunTest, AFolderThatCannotBeMadeEndsTheRunAfterThePrintout)
{
    // A plain file cannot have a folder below it, so making "blocker/pdf" is bound to fail.
    database.Folder().Write("blocker", "a file where the folder should go");
    strReportPDFPath = Out("blocker/pdf");
    prompts.ExpectMsgBox("Internal Error", "Error in PrintTestListing - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(RunReport(Job(Out("printed.pdf")), 0, 1));
    // The printout comes before the files and is not taken back when a later step fails.
    EXPECT_TRUE(QFile::exists(Out("printed.pdf")));
    // The JPEG step follows the PDF step, so the failure there ends the run before this folder is
    // made.
    EXPECT_FALSE(QDir(strReportJPGPath).exists());
    EXPECT_EQ(alive, 0);
}

TEST_F(CommonRunTest, ARefusedQueryIsReportedByTheLayoutThenByTheRun)
{
    ReportJob job = Job(Out("printed.pdf"));
    // The placeholder stays, so the job's one parameter still fits and the missing table is what
    // the database refuses.
    job.Query = "SELECT VendorID FROM NoSuchTable WHERE VendorID = ?";
    // Two boxes for one failure, in this order: the layout's own error event, then the run that
    // gets the error from it.
    prompts.ExpectMsgBox("Reporting Error", "Reporting Error in arTestListing - ", vb::vbOK, test::Match::Contains);
    prompts.ExpectMsgBox("Internal Error", "Error in PrintTestListing - ", vb::vbOK, test::Match::Contains);
    EXPECT_FALSE(RunReport(job, 0, 1));
    const QStringList errors = test::LogRecorder::Messages(log->Errors);
    ASSERT_FALSE(errors.isEmpty());
    // The first error line is the layout's, ending with the query as written, placeholder
    // included.
    EXPECT_TRUE(errors.front().endsWith(" - RecordSource: " + job.Query)) << errors.front().toStdString();
    EXPECT_TRUE(errors.back().startsWith("Error in PrintTestListing - "));
    EXPECT_FALSE(QFile::exists(Out("printed.pdf")));
}

TEST_F(CommonRunTest, WithoutAPrinterTheErrorIsToldAndTheFilesStillFollow)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    prompts.ExpectMsgBox("Internal Error", "Error in PrintTestListing - Printer error", vb::vbOK, test::Match::Contains);
    prompts.ExpectSaveFile("Save As", QString());
    // No preview and no printer dialog, so the run goes straight to the printer. The failed print
    // makes it answer False, although the files are written and the CSV is offered.
    EXPECT_FALSE(RunReport(Job(QString()), 0, 0));
    EXPECT_TRUE(QFile::exists(strReportPDFPath + "/Test_Listing_" + stamp + ".pdf"));
    EXPECT_TRUE(QFile::exists(strReportJPGPath + "/Test_Listing_" + stamp + ".jpg"));
    EXPECT_EQ(LogMessages().filter("PrintTestListing - not printed; written to").size(), 1);
}

// A Cancel in the printer dialog ends the run as a No after the preview does: no file, no CSV
// offered, no box and no log line; the run answers False.
TEST_F(CommonRunTest, APrinterDialogCancelEndsTheRunAsNoDoes)
{
    dialogAnswer = false;
    // The same outcome is wanted straight from the printer dialog and after a preview.
    for (const uint8_t preview : {0, 1}) {
        SCOPED_TRACE(preview);
        dialogs = 0;
        if (preview) {
            ExpectPreviewClosedByTool();
            // Answered Yes, so that it is the printer dialog and not this question that ends the
            // run.
            prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?",
                                 vb::vbYes);
        }
        // Taken before each pass, because the log keeps growing through a test; an equal size
        // afterwards means that no line was added.
        const int historyBefore = int(log->History.size());
        EXPECT_FALSE(RunReport(Job(Out("printed.pdf")), preview, 1));
        // Checked within the loop, so a prompt left over from one pass cannot be used up by the
        // next.
        prompts.Verify();
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(QFile::exists(Out("printed.pdf")));
        EXPECT_FALSE(QDir(Out("exports")).exists());
        EXPECT_EQ(int(log->History.size()), historyBefore);
        EXPECT_TRUE(log->Errors.isEmpty());
        EXPECT_EQ(alive, 0);
    }
}

TEST_F(CommonRunTest, ThePreviewStaysForPagingAndPrintingAndItsCloseBoxEndsIt)
{
    // The print started from the preview is cancelled, so it leaves no file behind and the window
    // can be watched afterwards.
    dialogAnswer = false;
    modals.Expect("frmPreview", [this](Form *w) {
        auto *p = static_cast<frmPreview *>(w);
        EXPECT_EQ(p->Caption(), "Print Preview");
        reporting::ViewerTools &tools = p->arv1->Tools();
        // Tools are addressed by position, so hidden ones still count: Print stays number 2 and
        // Next Page number 13.
        for (int i : {0, 1, 4, 5, 6, 7}) EXPECT_FALSE(tools.Item(i)->Visible()) << i;
        for (int i : {2, 3, 8, 13}) EXPECT_TRUE(tools.Item(i)->Visible()) << i;
        EXPECT_EQ(tools.Item(tools.Count() - 2)->Type(), reporting::ToolType::Separator);
        p->arv1->ClickTool(13);   // Next Page
        p->arv1->ClickTool(2);    // Print, its dialog cancelled
        // A cancelled print does not close the preview, and the layout behind it is still alive.
        EXPECT_TRUE(p->IsShownModal());
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(alive, 1);
        // The window's own close box must lead to the same question as the Close tool.
        p->close();
    });
    prompts.ExpectMsgBox("Print Preview Option", "Would you like to print or convert this report to a csv file?", vb::vbNo);
    EXPECT_FALSE(RunReport(Job(Out("printed.pdf")), 1, 1));
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(Forms::IsLoaded("frmPreview"));
}

// The preview's Print tool on a machine without a printer runs the run's print step: the group's
// files are written instead and the failure is told as the run tells it, in one box that names
// those files (a job that only logs a missing printer shows it too, since there are files), the
// preview stays open, and Close still ends it.
TEST_F(CommonRunTest, ThePreviewsPrintToolWithoutAPrinterTellsItWritesTheFilesAndGoesOn)
{
    // Each print a minute after the last (the same failure within the minute would only be counted
    // as a repeat), so each case's files carry its own time.
    const struct {
        const char *name;
        OutputGroup group;
        bool logOnly;
        const char *prefix;
        // The clock starts at 14:30:05 and moves on a minute before each case, which gives
        // 14:31:05, 14:32:05 and 14:33:05.
        QString stamp;
    } cases[] = {
        {"listing report", OutputGroup::ListingReport, false, "Test_Listing_", "20240315143105"},
        {"count document", OutputGroup::CountReturnDocument, false, "Physical_Inv_", "20240315143205"},
        {"active list", OutputGroup::CountReturnDocument, true, "Active RO List_", "20240315143305"},
    };
    // An empty answer means that there is no printer, so the test behaves alike on machines that
    // have one.
    reporting::SetPrinterStandIn([](const reporting::PrinterSettings &) { return QString(); });
    // c refers to the element itself, so &c - cases is its index. The log holds each error twice,
    // hence 2, 4 and 6 lines after the three cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock.Advance(60000);
        // Removes the files of the case before, so those found later come from this one.
        QDir(strReportPDFPath).removeRecursively();
        QDir(strReportJPGPath).removeRecursively();
        ReportJob job = Job(QString());
        job.Group = c.group;
        job.FilePrefix = c.prefix;
        job.LogMissingPrinter = c.logOnly;
        const int errorsBefore = int(log->Errors.size());
        modals.Expect("frmPreview", [&](Form *w) {
            auto *p = static_cast<frmPreview *>(w);
            // Queued from inside the preview, just before the click that raises it. The message is
            // compared in full, so both file names have to be right.
            prompts.ExpectMsgBox("Internal Error",
                                 "Error in PrintTestListing - Printer error: no printer is installed.\n\n"
                                 "The pages were written to file instead:\n" +
                                     QDir::toNativeSeparators(strReportPDFPath + "/" + c.prefix + c.stamp + ".pdf") + "\n" +
                                     QDir::toNativeSeparators(strReportJPGPath + "/" + c.prefix + c.stamp + ".jpg"));
            p->arv1->ClickTool(2);
            prompts.Verify();
            EXPECT_TRUE(p->IsShownModal());
            // The print step counts as done even though the pages went to files.
            EXPECT_TRUE(p->Printed());
            EXPECT_TRUE(QFile::exists(strReportPDFPath + "/" + c.prefix + c.stamp + ".pdf"));
            EXPECT_TRUE(QFile::exists(strReportJPGPath + "/" + c.prefix + c.stamp + ".jpg"));
            // The log (and the status bar) say where the pages went instead.
            EXPECT_EQ(LogMessages()
                          .filter("PrintTestListing - not printed; written to " +
                                  QDir::toNativeSeparators(strReportPDFPath + "/" + c.prefix + c.stamp + ".pdf") + " and " +
                                  QDir::toNativeSeparators(strReportJPGPath + "/" + c.prefix + c.stamp + ".jpg"))
                          .size(),
                      1)
                << LogMessages().join("\n").toStdString();
            // Without a printer there is nothing to choose, so the printer dialog is not shown.
            EXPECT_EQ(dialogs, 0);
            prompts.ExpectMsgBox("Print Preview Option", "Would you like", vb::vbNo, test::Match::Contains);
            p->arv1->ClickTool(p->arv1->Tools().Count() - 1);
        });
        // The print from the preview does not settle the result: the No to the question still
        // makes the run answer False.
        EXPECT_FALSE(RunReport(job, 1, 1));
        EXPECT_FALSE(Forms::IsLoaded("frmPreview"));
        EXPECT_EQ(alive, 0);
        // One print, one error line, also for the job that only logs a missing printer.
        EXPECT_EQ(int(log->Errors.size()), errorsBefore + 1);
        // Each error line is in the history and in the error view.
        EXPECT_EQ(LogMessages().filter("Error in PrintTestListing - Printer error: no printer is installed.").size(),
                  2 * (&c - cases + 1))
            << LogMessages().join("\n").toStdString();
    }
    reporting::SetPrinterStandIn({});
}

// The active repair-order lists without a printer: the files follow and the box names them;
// with no files to name the failure is only logged.
TEST_F(CommonRunTest, AJobThatOnlyLogsAMissingPrinterShowsItOnlyWithTheFilesWrittenInstead)
{
    reporting::SetPrinterStandIn([](const reporting::PrinterSettings &) { return QString(); });
    ReportJob job = Job(QString());
    job.Group = OutputGroup::CountReturnDocument;
    job.LogMissingPrinter = true;
    const QString pdf = strReportPDFPath + "/Test_Listing_" + stamp + ".pdf";
    prompts.ExpectMsgBox("Internal Error", "Error in PrintTestListing - Printer error: no printer is installed.\n\n"
                                           "The pages were written to file instead:\n" + QDir::toNativeSeparators(pdf),
                         vb::vbOK, test::Match::Contains);
    // With LogMissingPrinter set a missing printer is no failure of the run, so it answers True,
    // where the listing job answers False.
    EXPECT_TRUE(RunReport(job, 0, 1));
    prompts.Verify();
    EXPECT_TRUE(QFile::exists(pdf));
    // Without files there is nothing for the box to name, so no prompt is queued for the second
    // run.
    bytReportToPDF = bytReportToJPG = 0;
    EXPECT_TRUE(RunReport(job, 0, 1));
    reporting::SetPrinterStandIn({});
    // Two runs with one error each, and each error stands in the log twice.
    EXPECT_EQ(LogMessages().filter("Error in PrintTestListing - Printer error: no printer is installed.").size(), 4);
}

TEST(ReportHelpers, FileNamesTimeStampsConditionsAndRanges)
{
    // Nine characters that a Windows file name may not hold each become an underscore; the letters
    // between them stay.
    EXPECT_EQ(SafeFileName("A/B\\C|D?E*F<G>H\"I:J"), "A_B_C_D_E_F_G_H_I_J");
    EXPECT_EQ(SafeFileName("ABC"), "ABC");
    sys::FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9)));
    // The clock is a local object behind a global pointer, so the pointer is cleared again before
    // the test goes on.
    sys::SetClock(&clock);
    // Year to second without separators and padded with zeros, so that names with this stamp sort
    // by time.
    EXPECT_EQ(TimeStampText(), "20240105140509");
    sys::SetClock(nullptr);

    QString clause, condition = "  Status = 0 ";
    // Both arguments are changed: the condition is trimmed in place, and the clause gets WHERE if
    // it was empty.
    AppendWhereCondition(clause, condition);
    EXPECT_EQ(clause, " WHERE Status = 0");
    EXPECT_EQ(condition, "Status = 0");
    condition = "  ";
    // A blank condition leaves the clause alone, so callers need not test for one and no dangling
    // AND appears.
    AppendWhereCondition(clause, condition);
    EXPECT_EQ(clause, " WHERE Status = 0");
    condition = "OnHandQty > 0";
    // The clause has content now, so this condition is joined with AND.
    AppendWhereCondition(clause, condition);
    EXPECT_EQ(clause, " WHERE Status = 0 AND OnHandQty > 0");

    // The times are dropped: the last second of 3/31 is shown as that day alone.
    EXPECT_EQ(DateRangeText(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))),
              "Date Range: 3/1/2024 - 3/31/2024");
}

} // namespace
