// What a killed run leaves of its work: the journal of work under way as the next start reads it,
// and the work files of the printed outputs that the next start removes, leaving alone what is
// the user's own and what a running program is still writing.
#include "core/ModDBFileLock.h"
#include "core/ModSettings.h"
#include "core/OutputWorkFiles.h"
#include "core/RunJournal.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tb;

namespace {

class LeftOutputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {strAppPath, strROPDFPath, strROJPGPath, strPOPDFPath, strPOJPGPath, strReportPDFPath, strReportJPGPath};
        strAppPath = folder.Path() + "/";
        strROPDFPath = folder.File("Invoices");
        strROJPGPath = folder.File("Invoices/jpg");
        strPOPDFPath = strPOJPGPath = folder.File("Purchase Orders");
        strReportPDFPath = strReportJPGPath = folder.File("Reports");
    }
    void TearDown() override
    {
        strAppPath = saved_[0], strROPDFPath = saved_[1], strROJPGPath = saved_[2], strPOPDFPath = saved_[3];
        strPOJPGPath = saved_[4], strReportPDFPath = saved_[5], strReportJPGPath = saved_[6];
    }
    // A journal as a killed run leaves it: nobody holds it.
    void LeaveJournal(const QString &name, const QByteArray &lines) { folder.Write("Journal/" + name, lines); }

    test::TempProgramFolder folder;
    test::TestLog log{folder.File("tallybay.log")};

private:
    std::vector<QString> saved_;
};

TEST_F(LeftOutputsTest, AJournalIsReadOnlyOnceItsRunIsGoneAndALineTheKillCutIsLeftOut)
{
    {
        RunJournal running("bill");
        running.Add({{"roid", "A100"}, {"bill", 0}});
        running.Add({{"closed", 58}});
        EXPECT_EQ(QDir(JournalFolder()).entryList(QDir::Files).size(), 1);
        EXPECT_TRUE(LeftJournals("bill").empty()) << "a running program's journal is left alone";
    }
    EXPECT_TRUE(QDir(JournalFolder()).entryList(QDir::Files).isEmpty()) << "the journal goes with its work";

    LeaveJournal("bill-1-1.jsonl", "{\"roid\":\"A100\",\"bill\":0}\n{\"closed\":58}\n{\"clo");
    LeaveJournal("csv-1-2.jsonl", "{\"path\":\"/x.csv\"}\n");
    std::vector<LeftJournal> left = LeftJournals("bill");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].entries.size(), 2);
    EXPECT_EQ(left[0].entries[0].value("roid").toString(), "A100");
    EXPECT_EQ(left[0].entries[1].value("closed").toInt(), 58);
    EXPECT_TRUE(LeftJournals("bill").empty()) << "one start at a time reads a journal";
    RemoveLeftJournal(left[0]);
    EXPECT_EQ(QDir(JournalFolder()).entryList(QDir::Files), QStringList({"csv-1-2.jsonl"}));
}

TEST_F(LeftOutputsTest, AJournalThatCannotBeWrittenIsToldAndTheWorkGoesOn)
{
    folder.Write("Journal", "a file where the folder should be");
    RunJournal journal("bill");
    journal.Add({{"roid", "A100"}});
    journal.Add({{"closed", 58}});
    ASSERT_EQ(log.Warnings.size(), 1) << "told once";
    EXPECT_TRUE(log.Warnings[0].contains("could not be recorded in case the program stops"));
}

// Only the work files of outputs go; the documents themselves, the user's own files and whatever a
// running program is writing stay.
TEST_F(LeftOutputsTest, TheNextStartRemovesTheWorkFilesOfOutputsAndNothingElse)
{
    const struct {
        const char *file;
        bool removed;
    } cases[] = {
        {"Invoices/1001_7_JobCost_20240105140509.pdf.part", true},
        {"Invoices/1001_7_JobCost_20240105140509.pdf", false},
        {"Invoices/jpg/1001_7_JobCost_20240105140509.jpg.part", true},
        {"Invoices/jpg/1001_7_JobCost_20240105140509_2.jpg.part", true},
        {"Invoices/notes.part", false},
        {"Invoices/budget.xls.tmp1a", false},
        {"Purchase Orders/PO-55_20240105140509.pdf.part", true},
        {"Reports/RO_Profit_By_ID_20240105140509.csv.tmp3fa9c01b", true},
        {"Reports/RO_Profit_By_ID_20240105140509.csv", false},
        {"Reports/draft.csv.tmpZZ", false},
        {"CCC/S1_7-1001.csv.tmp9c", true},
        {"CCC/S1_7-1001.txt.tmp9d", true},
        {"CCC/S1_7-1001.txt", false},
        {"Elsewhere/mine.csv.tmp77", true},       // journaled below
        {"Elsewhere/mine.csv", false},
        {"Elsewhere/yours.csv.tmp77", false},     // not this program's: nobody journaled it
    };
    for (const auto &c : cases) folder.Write(c.file, "bytes");
    // A work file a running program writes holds its use lock.
    folder.Write("Invoices/being_written.pdf.part", "bytes");
    const int held = ::open(QFile::encodeName(folder.File("Invoices/being_written.pdf.part")).constData(), O_RDWR);
    ASSERT_TRUE(HoldForUse(held));
    LeaveJournal("csv-1-1.jsonl", "{\"path\":\"" + folder.File("Elsewhere/mine.csv").toUtf8() + "\"}\n");

    RemoveLeftOutputWorkFiles();
    for (const auto &c : cases) EXPECT_EQ(folder.Exists(c.file), !c.removed) << c.file;
    EXPECT_TRUE(folder.Exists("Invoices/being_written.pdf.part"));
    ::close(held);
    EXPECT_TRUE(LeftJournals(kCsvJournal).empty());
    const QStringList lines = test::LogRecorder::Messages(log.History);
    EXPECT_EQ(lines.filter("unfinished output file(s) left in").size(), 6) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.filter("Removed 1 unfinished output file(s) left in " + QDir::toNativeSeparators(folder.File("Invoices"))).size(), 1);
    EXPECT_EQ(lines.filter("Removed 2 unfinished output file(s) left in " + QDir::toNativeSeparators(folder.File("CCC"))).size(), 1);
}

// Another workstation staging a run's files in a shared folder holds the folder in use: the
// start passes by that folder until the run is over.
TEST_F(LeftOutputsTest, AFolderARunIsStagingFilesInIsLeftAlone)
{
    folder.Write("Invoices/1001_7_20240105140509.pdf.part", "bytes");
    {
        const OutputFolderInUse staging(folder.File("Invoices"));
        RemoveLeftOutputWorkFiles();
        EXPECT_TRUE(folder.Exists("Invoices/1001_7_20240105140509.pdf.part"));
    }
    RemoveLeftOutputWorkFiles();
    EXPECT_FALSE(folder.Exists("Invoices/1001_7_20240105140509.pdf.part"));
}

} // namespace
