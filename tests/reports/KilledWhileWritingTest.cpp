// A workstation killed at any file step while a repair order's copy prints and writes its PDF and
// JPEG, and while its CCC export pair is written: every document under its own name is whole (a
// PDF the tools read, a JPEG that loads, never an empty file), and the ".csv" CCC ONE picks up is
// never there without its ".txt".
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "core/OutputWorkFiles.h"
#include "core/zModSafeFile.h"
#include "repair_orders/ccc/ModCCC.h"
#include "reports/ModReport.h"
#include "support/ChildProcess.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>

using namespace tb;

namespace {

const char *const kKillFolder = "TB_KILLED_PRINT_FOLDER";
const char *const kKillStep = "TB_KILLED_PRINT_STEP";

class KilledWhileWritingTest : public test::PrintingShopFixture {};

// The copies' folders and the program folder (its journals) of a workstation in `folder`.
void UseFolders(const QString &folder)
{
    strROPDFPath = folder + "/pdf";
    strROJPGPath = folder + "/jpg";
    strAppPath = folder + "/";
}

// The child's side: prints the job-cost copy of bill 1001/7 with its files and writes its CCC
// pair into the parent's folder, killed at its n-th file step; FINISHED when it ends before.
TEST_F(KilledWhileWritingTest, Child)
{
    if (!test::IsChild(kKillFolder)) GTEST_SKIP() << "runs only as the child of AtEveryFileStep";
    UseFolders(test::ChildValue(kKillFolder));
    bytUseCCC = 1;
    const test::KillAtFileStep kill(test::ChildValue(kKillStep).toInt());
    EXPECT_TRUE(PrintRepairOrderJobCost("1001", 7, 0, 0));
    ExportROToCCC("1001", 7, "State Farm");
    std::cout << "FINISHED after " << kill.Steps() << " steps" << std::endl;
}

TEST_F(KilledWhileWritingTest, AtEveryFileStepLeavesOnlyWholeDocumentsAndWholePairs)
{
    bool finished = false;
    QStringList killedAt;
    for (int step = 1; step < 40 && !finished; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir temp;
        const auto folderFile = [&](const QString &name) { return temp.filePath(name); };
        const test::ChildRun child =
            test::RunChild("KilledWhileWritingTest.Child", {{kKillFolder, temp.path()}, {kKillStep, QString::number(step)}});
        ASSERT_TRUE(child.started);
        const std::string &output = child.output;
        finished = child.finished;
        killedAt << child.killedAt;
        if (finished) {
            EXPECT_NE(output.find("FINISHED"), std::string::npos) << output;
        }
        QStringList documents;
        for (const char *sub : {"pdf", "jpg", "CCC"})
            for (const QFileInfo &f : QDir(folderFile(QString::fromLatin1(sub))).entryInfoList(QDir::Files)) {
                if (IsPartFileName(f.fileName()) || f.fileName().contains(".tmp") || f.fileName().startsWith('.')) continue;
                documents << f.fileName();
                EXPECT_GT(f.size(), 0) << f.fileName().toStdString() << " is empty after " << output;
                if (f.suffix() == "pdf") {
                    EXPECT_FALSE(test::PdfPageSizes(f.filePath()).isEmpty()) << f.fileName().toStdString() << " is not whole";
                }
                if (f.suffix() == "jpg") {
                    EXPECT_FALSE(QImage(f.filePath()).isNull()) << f.fileName().toStdString() << " is not whole";
                }
            }
        const QString pair = "S1_7-1001";
        if (documents.contains(pair + ".csv")) {
            EXPECT_TRUE(documents.contains(pair + ".txt")) << "the .csv stands without its .txt after " << output;
        }
        if (finished) {
            EXPECT_TRUE(documents.contains(pair + ".csv") && documents.contains(pair + ".txt")) << documents.join(", ").toStdString();
            EXPECT_EQ(documents.filter(".pdf").size(), 1) << documents.join(", ").toStdString();
        }
    }
    EXPECT_TRUE(finished) << "the run has more file steps than the test tries";
    // The kills fell inside the writing of each kind of file, not only around it.
    for (const char *kind : {".pdf", ".jpg", ".csv", ".txt"})
        EXPECT_FALSE(killedAt.filter(kind).isEmpty()) << kind << " never written by file steps: "
                                                       << killedAt.join("; ").toStdString();
}

const char *const kSetFolder = "TB_KILLED_PAGES_FOLDER";
const char *const kSetStep = "TB_KILLED_PAGES_STEP";

// The child's side: the job-cost copy of a bill long enough for several pages, as PDF and JPEG,
// killed at its n-th file step.
TEST_F(KilledWhileWritingTest, PagesChild)
{
    if (!test::IsChild(kSetFolder)) GTEST_SKIP() << "runs only as the child of AtEveryStepOfTheOutputs";
    UseFolders(test::ChildValue(kSetFolder));
    for (int i = 0; i < 140; ++i) AddROLine("1001", 7, "10", 1 + i, 10.5, 15.75, true, "Hood");
    const test::KillAtFileStep kill(test::ChildValue(kSetStep).toInt());
    EXPECT_TRUE(PrintRepairOrderJobCost("1001", 7, 0, 0));
    std::cout << "FINISHED after " << kill.Steps() << " steps" << std::endl;
}

// Killed at each file step of a copy with its PDF and its JPEG pages, then started again: each
// folder holds that run's copy whole under its final name, or nothing of it - never the first
// pages of the pictures without the rest, never a work file.
TEST_F(KilledWhileWritingTest, AtEveryStepOfTheOutputsEachFolderHoldsAWholeCopyOrNone)
{
    const QString savedApp = strAppPath, savedPdf = strROPDFPath, savedJpg = strROJPGPath;
    const auto run = [&](const QString &folder, int step) {
        const test::ChildRun child = test::RunChild("KilledWhileWritingTest.PagesChild", {{kSetFolder, folder}, {kSetStep, QString::number(step)}});
        EXPECT_TRUE(child.started);
        // The next start, on the killed workstation's folders.
        UseFolders(folder);
        RemoveLeftOutputWorkFiles();
        return child;
    };
    const auto files = [](const QString &folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(QRegularExpression(QStringLiteral("^[^.]")));
    };
    QTemporaryDir whole;
    const test::ChildRun finished = run(whole.path(), 100000);
    ASSERT_TRUE(finished.finished) << finished.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(finished.output, m, std::regex("FINISHED after ([0-9]+) steps"))) << finished.output;
    const int steps = std::stoi(m[1]);
    const QStringList pages = files(whole.filePath("jpg"));
    ASSERT_GE(pages.size(), 3) << "the copy needs several pages";
    ASSERT_EQ(files(whole.filePath("pdf")).size(), 1);
    const auto sameSet = [&](const QStringList &got) {
        // Names carry the time of the run: compared by their page suffixes.
        QStringList a, b;
        for (const QString &n : got) a << QString(n).remove(QRegularExpression(QStringLiteral("^.*?(?=(_[0-9]+)?\\.jpg$)")));
        for (const QString &n : pages) b << QString(n).remove(QRegularExpression(QStringLiteral("^.*?(?=(_[0-9]+)?\\.jpg$)")));
        a.sort();
        b.sort();
        return a == b;
    };
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir temp;
        const test::ChildRun child = run(temp.path(), step);
        const QStringList jpg = files(temp.filePath("jpg")), pdf = files(temp.filePath("pdf"));
        EXPECT_TRUE(jpg.isEmpty() || sameSet(jpg)) << jpg.join(", ").toStdString() << " after " << child.killedAt.toStdString();
        for (const QString &n : jpg) EXPECT_FALSE(QImage(temp.filePath("jpg/" + n)).isNull()) << n.toStdString();
        EXPECT_LE(pdf.size(), 1);
        for (const QString &n : pdf) EXPECT_FALSE(test::PdfPageSizes(temp.filePath("pdf/" + n)).isEmpty()) << n.toStdString();
        // Nothing of the run's work is left in the folders.
        for (const char *sub : {"pdf", "jpg"})
            for (const QString &n : QDir(temp.filePath(QString::fromLatin1(sub))).entryList(QDir::Files | QDir::Hidden))
                EXPECT_TRUE(!IsOutputWorkFileName(n) && !n.contains(QStringLiteral(".tmp"))) << n.toStdString();
        // The PDF is whole before the pictures begin: a kill among them keeps it.
        if (child.killedAt.contains(QStringLiteral(".jpg"))) {
            EXPECT_EQ(pdf.size(), 1) << child.killedAt.toStdString();
        }
    }
    strAppPath = savedApp;
    strROPDFPath = savedPdf;
    strROJPGPath = savedJpg;
}

} // namespace
