// A workstation killed at any file step while a repair order's copy prints and writes its PDF and
// JPEG, and while its CCC export pair is written: every document under its own name is whole (a
// PDF the tools read, a JPEG that loads, never an empty file), and the ".csv" CCC ONE picks up is
// never there without its ".txt".
#include "PrintingShopFixture.h"

#include "core/ModSettings.h"
#include "core/zModSafeFile.h"
#include "repair_orders/ccc/ModCCC.h"
#include "reports/ModReport.h"
#include "support/ChildProcess.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace tb;

namespace {

const char *const kKillFolder = "TB_KILLED_PRINT_FOLDER";
const char *const kKillStep = "TB_KILLED_PRINT_STEP";

class KilledWhileWritingTest : public test::PrintingShopFixture {};

// The child's side: prints the job-cost copy of bill 1001/7 with its files and writes its CCC
// pair into the parent's folder, killed at its n-th file step; FINISHED when it ends before.
TEST_F(KilledWhileWritingTest, Child)
{
    if (!test::IsChild(kKillFolder)) GTEST_SKIP() << "runs only as the child of AtEveryFileStep";
    const QString folder = test::ChildValue(kKillFolder);
    strROPDFPath = folder + "/pdf";
    strROJPGPath = folder + "/jpg";
    strAppPath = folder + "/";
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

} // namespace
