// The two active repair-order lists the main menu prints: the CCC list through the scratch
// database, the open list from the program database; preview, question and copies.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Recordset.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportViewer.h"
#include "repair_orders/ccc/ModCCC.h"
#include "reports/frmPreview.h"
#include "shell/ModActiveROLists.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "support/PdfPages.h"
#include <QDir>
#include <QRegularExpression>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

QByteArray ListLine(const QByteArray &id, const QByteArray &model)
{
    return "0|" + id + "|Acme Ins|a|b|c|VIN|2019|Ford|" + model + "|Pickup|d|e|f|T|S|g|1|2\r\n";
}

// The repair-order IDs of a list's text, in the order printed.
QStringList IDsIn(const QString &text)
{
    QStringList ids;
    for (const auto &m : QRegularExpression(QStringLiteral("\\b(A10|A9|B1|Q5|P7)\\b")).globalMatch(text))
        ids << m.captured(1);
    return ids;
}

class CCCListTest : public ROEditTest {
protected:
    void SetUp() override
    {
        ROEditTest::SetUp();
        clock.Set(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
        saved_ = {bytROHardCopy, bytROToPDF, bytROToJPG, bytUseCCC};
        savedPdf_ = strROPDFPath;
        savedJpg_ = strROJPGPath;
        bytROHardCopy = bytROToJPG = 0;
        bytROToPDF = 1;
        bytUseCCC = 0;   // the lists import whatever the option says
        strROPDFPath = database.Folder().File(QStringLiteral("Invoices"));
        strROJPGPath = database.Folder().File(QStringLiteral("Invoices JPG"));
        RegisterWindows();
        // The file lists B1 twice and its IDs unsorted.
        database.Folder().Write(QStringLiteral("CCC/rolist.csv"),
                                "x|roid|ins|a|b|c|vin|year|make|model\r\n" + ListLine("A9", "F150") +
                                    ListLine("B1", "Ranger") + ListLine("A10", "Focus") + ListLine("B1", "Ranger"));
    }
    void TearDown() override
    {
        ROEditTest::TearDown();
        ResetStartupState();
        bytROHardCopy = saved_[0], bytROToPDF = saved_[1], bytROToJPG = saved_[2], bytUseCCC = saved_[3];
        strROPDFPath = savedPdf_;
        strROJPGPath = savedJpg_;
    }
    // The preview as the user closes it; its pages' text is kept (and its picture, under `shot`,
    // with TB_SHOT_DIR).
    void ExpectPreview(const char *shot = nullptr)
    {
        modals.Expect("frmPreview", [this, shot](Form *f) {
            auto *p = static_cast<frmPreview *>(f);
            if (shot) {
                p->resize(1000, 760);
                EXPECT_EQ(LayoutFaults(p).join("; ").toStdString(), "");
                Shot(p, QString::fromLatin1(shot));
            }
            reporting::ViewerTools &tools = p->arv1->Tools();
            EXPECT_EQ(tools.Item(tools.Count() - 1)->Caption(), "Close");
            EXPECT_EQ(tools.Item(tools.Count() - 1)->ToolTipText(), "Close Report");
            previewText.clear();
            for (const reporting::Page &page : p->ReportSource()->Pages().Pages) previewText += page.Text();
            p->close();
        });
    }
    void Answer(int answer)
    {
        prompts.ExpectMsgBox(QStringLiteral("Print Preview Option"), QStringLiteral("Would you like to print this report?"), answer);
    }
    int MirrorRows()
    {
        dao::Database db = dao::OpenDatabase(CCCScratchPath());
        return db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Table1")).Fields(0).Value().ToLong();
    }
    QStringList Copies() const
    {
        QStringList out;
        for (const QString &folder : {strROPDFPath, strROJPGPath}) out += QDir(folder).entryList(QDir::Files);
        return out;
    }

    QString previewText;

private:
    std::array<uint8_t, 4> saved_{};
    QString savedPdf_, savedJpg_;
};

// From the main menu's two buttons: the CCC list, then the open list, each to its PDF copy.
TEST_F(CCCListTest, MenuButtonsPrintBothListsToTheirCopies)
{
    AddHeader(QStringLiteral("Q5"), 0, 1);    // a quote: bill 0 too
    AddHeader(QStringLiteral("P7"), 12, 99);  // printed: on neither list
    bytUseCCC = 1;   // the menu offers the CCC list only with the option on
    Forms::Get<frmMain>()->Show();
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    bytUseCCC = 0;

    ExpectPreview("active-ccc-list-preview");
    Answer(vb::vbYes);
    test::Click(menu->cmdPrintCCCRO);
    modals.Verify();
    EXPECT_TRUE(previewText.contains("Active CCC RO's"));
    EXPECT_EQ(IDsIn(previewText), (QStringList{"A10", "A9", "B1", "B1"}));
    const QString cccPdf = strROPDFPath + QStringLiteral("/Active RO List_20240315143005.pdf");
    ASSERT_TRUE(QFile::exists(cccPdf)) << Copies().join(", ").toStdString();
    const QString cccText = PdfText(cccPdf);
    EXPECT_TRUE(cccText.contains("Active CCC RO's"));
    EXPECT_EQ(IDsIn(cccText), (QStringList{"A10", "A9", "B1", "B1"})) << cccText.toStdString();
    EXPECT_EQ(MirrorRows(), 0) << "emptied after the output";
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "CarModel", {"A10"}).ToString(), "Focus") << "imported first";

    clock.Set(QDateTime(QDate(2024, 3, 15), QTime(14, 31, 0)));
    ExpectPreview();
    Answer(vb::vbYes);
    test::Click(menu->cmdPrintOpenRO);
    modals.Verify();
    const QString openText = PdfText(strROPDFPath + QStringLiteral("/Active RO List_20240315143100.pdf"));
    EXPECT_TRUE(openText.contains("Active RO's"));
    EXPECT_FALSE(openText.contains("CCC")) << "the layout's own title again";
    EXPECT_EQ(IDsIn(openText), (QStringList{"A10", "A9", "B1", "Q5"}));
    EXPECT_TRUE(log->Errors.isEmpty()) << log->Errors.join('\n').toStdString();
}

// No output unless the user answers Yes with an output on; the scratch table ends empty either way.
TEST_F(CCCListTest, NoOrNoOutputsWriteNothing)
{
    const struct {
        const char *name;
        int answer;
        uint8_t pdf, jpeg;
    } cases[] = {{"No with copies on", vb::vbNo, 1, 1}, {"Yes with every output off", vb::vbYes, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bytROToPDF = c.pdf;
        bytROToJPG = c.jpeg;
        ExpectPreview();
        Answer(c.answer);
        PrintActiveCCCROList();
        modals.Verify();
        prompts.Verify();
        EXPECT_EQ(IDsIn(previewText).size(), 4);
        EXPECT_EQ(MirrorRows(), 0);
        EXPECT_TRUE(Copies().isEmpty()) << Copies().join(", ").toStdString();
    }
}

TEST_F(CCCListTest, JpegCopyTakesItsOwnName)
{
    bytROToPDF = 0;
    bytROToJPG = 1;
    ExpectPreview();
    Answer(vb::vbYes);
    PrintActiveOpenROList();
    modals.Verify();
    EXPECT_EQ(Copies(), QStringList{"Active RO List_20240315143005.jpg"});
    EXPECT_FALSE(database.Folder().Exists(QStringLiteral("ccc.mdb"))) << "the open list makes no scratch file";
}

// A scratch file that is no database: its steps fail and are logged, the import still runs; the
// layout and the report run tell that they cannot read it, and the last emptying is still tried.
TEST_F(CCCListTest, AFailingStepIsLoggedAndTheNextRuns)
{
    database.Folder().Write(QStringLiteral("ccc.mdb"), "not a database");
    prompts.ExpectMsgBox(QStringLiteral("Reporting Error"), QStringLiteral("Unrecognized database format"), vb::vbOK,
                         Match::Contains);
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in PrintActiveCCCROList - "), vb::vbOK,
                         Match::Contains);
    PrintActiveCCCROList();
    EXPECT_EQ(GetDBField("Ze18ROHeader", "ROID = ?", "CarModel", {"A10"}).ToString(), "Focus");
    // Both emptyings and the run fail with one text: the log writes it once and counts the two
    // repeats (written out when the held repeats are let go).
    FlushRepeatedLogLines();
    const QStringList errors = LogRecorder::Messages(log->Errors).filter(QRegularExpression("^Error in PrintActiveCCCROList - "));
    ASSERT_EQ(errors.size(), 2) << "both emptyings and the run: " << log->Errors.join('\n').toStdString();
    EXPECT_EQ(errors[1], errors[0] + QStringLiteral(" (repeated 2 more times)"));
    EXPECT_EQ(database.Folder().Read(QStringLiteral("ccc.mdb")), "not a database");
}

} // namespace
} // namespace tb::test
