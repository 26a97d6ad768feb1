// Every tool that closes the database closes the working windows with it. A window holding work
// not yet saved (a scanned line, an order being written) is asked first, with its own question:
// No and Cancel keep the window and its work and the tool does not run; Yes closes it and the
// tool runs. Each window that can hold unsaved work times every database-closing tool.
#include "support/LifecycleFixture.h"

#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"
#include "db_tools/ModDBTools.h"
#include "db_tools/ModMigrateLite.h"
#include "db_tools/frmRestore.h"
#include "purchasing/frmPOCreate.h"
#include "platform/forms/Form.h"
#include "support/LiteFixture.h"
#include "winbase/ModMainForms.h"

#include <functional>

namespace tb::test {
namespace {

// The window's question answered as the case says; Yes and OK to everything else.
class Answers : public vb::PromptHandler {
public:
    Answers() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~Answers() override { vb::SetPromptHandler(previous_); }
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        Shown << title;
        if (title == windowQuestion) {
            // In front of the window it is about.
            askedInFront = forms::Forms::ActiveForm() == window;
            return windowAnswer;
        }
        (void)prompt;
        return (style & 0xF) == vb::vbYesNo || (style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *) override { return QStringLiteral("3"); }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return openFile; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }

    QString windowQuestion;
    int windowAnswer = vb::vbNo;
    forms::Form *window = nullptr;
    bool askedInFront = false;
    QStringList Shown;
    QString openFile;

private:
    vb::PromptHandler *previous_;
};

// A scan list shown with one line of P1.
forms::Form *ScanList(ScanListWindow *w)
{
    w->Show();
    if (!w->AddProduct(QStringLiteral("P1"), QString(), false, false)) return nullptr;
    return w;
}
bool HasLine(forms::Form *f) { return static_cast<ScanListWindow *>(f)->grdData->Rows() == 2; }

class ToolsAskWindowsTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
        ASSERT_TRUE(OpenDB(true));
        // The windows close and ask for real, as in the program.
        services.onUnload = [](const QString &keep) { UnloadAllForms(keep); };
        services.askWindows = [] { return AskWindowsToLetWorkGo(); };
        litePath = folder.File(QStringLiteral("Lite/TBLite.mdb"));
        QDir().mkpath(folder.File(QStringLiteral("Lite")));
        LiteFixture lite(litePath);
        lite.Insert(QStringLiteral("Ze18Product"), {QStringLiteral("ProductID"), QStringLiteral("ProductName")}, {{"P1", "Primer"}});
        original = FileBytes(strDBFile);
    }
    void TearDown() override
    {
        forms::Forms::SetModalObserver({});
        forms::Forms::Reset();
        LifecycleFixture::TearDown();
    }
    QString litePath;
    QByteArray original;
};

TEST_F(ToolsAskWindowsTest, AWindowWithUnsavedWorkIsAskedFirstAndNoKeepsItAndStopsTheTool)
{
    Answers answers;
    answers.openFile = litePath;
    // Each window with its unsaved work, its question and what shows the work is still there.
    const struct {
        const char *name;
        const char *question;
        std::function<forms::Form *()> open;        // loaded, shown and holding unsaved work
        std::function<bool(forms::Form *)> kept;
    } windows[] = {
        {"physical count", "Exit Now?", [] { return ScanList(forms::Forms::Get<frmPhysical>()); }, HasLine},
        {"return to inventory", "Exit Now?", [] { return ScanList(forms::Forms::Get<frmReturnToInventory>()); }, HasLine},
        {"return to vendor", "Exit Now?", [] { return ScanList(forms::Forms::Get<frmReturnToVendor>()); }, HasLine},
        {"purchase-order editor", "Cancel Now?",
         [] {
             auto *w = forms::Forms::Get<frmPOCreate>();
             w->Show();
             w->txtPOID->SetText(QStringLiteral("PO77"));
             return static_cast<forms::Form *>(w);
         },
         [](forms::Form *f) {
             auto *w = static_cast<frmPOCreate *>(f);
             return w->Changed() && w->txtPOID->Text() == QLatin1String("PO77");
         }},
    };
    bool restoreShown = false;
    const struct {
        const char *name;
        std::function<void()> run;
    } tools[] = {
        {"Quick Backup", mnuBackupDB_Click},
        {"Repair", mnuRepairDB_Click},
        {"Recover", mnuRecoverDB_Click},
        {"Restore",
         [&] {
             forms::Forms::SetModalObserver([&](forms::Form *f) {
                 if (auto *w = qobject_cast<frmRestore *>(f)) {
                     restoreShown = true;
                     w->Unload();
                 }
             });
             mnuRestoreDB_Click();
             forms::Forms::SetModalObserver({});
         }},
        {"Delete All Data", mnuDeleteAllData_Click},
        {"Create Test Data", mnuCreateTestData_Click},
        {"migration", mnuMigrateLite_Click},
        {"scheduled backup", [] { ScheduledBackup(120); }},
    };
    for (const auto &window : windows) {
        for (const auto &tool : tools) {
            for (const int answer : {vb::vbNo, vb::vbCancel, vb::vbYes}) {
                const std::string trace = std::string(window.name) + ", " + tool.name + ", answered " +
                                          (answer == vb::vbYes ? "Yes" : answer == vb::vbNo ? "No" : "Cancel");
                SCOPED_TRACE(trace);
                // The same shop each time; its backups, and the scheduled one's last run, far apart.
                clock.Advance(200LL * 3600 * 1000);
                CloseDB();
                {
                    QFile f(strDBFile);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    f.write(original);
                }
                ASSERT_TRUE(OpenDB(true));
                forms::Form *w = window.open();
                ASSERT_TRUE(w && window.kept(w));
                answers.window = w;
                answers.windowQuestion = QString::fromLatin1(window.question);
                answers.windowAnswer = answer;
                answers.askedInFront = false;
                answers.Shown.clear();
                restoreShown = false;
                const QStringList backupsBefore = BackupFolderFiles();
                const int unloadsBefore = static_cast<int>(services.unloads.size());

                tool.run();

                const bool asked = answers.Shown.contains(answers.windowQuestion);
                EXPECT_TRUE(asked) << answers.Shown.join(QStringLiteral(", ")).toStdString();
                EXPECT_TRUE(answers.askedInFront);
                const bool ran = BackupFolderFiles() != backupsBefore || restoreShown;
                if (answer == vb::vbYes) {
                    EXPECT_TRUE(ran);
                    EXPECT_FALSE(w->IsLoaded()) << "the window closed with the database";
                } else {
                    EXPECT_FALSE(ran) << "the tool ran although the window kept its work";
                    EXPECT_EQ(static_cast<int>(services.unloads.size()), unloadsBefore) << "nothing closes";
                    ASSERT_TRUE(w->IsLoaded());
                    EXPECT_TRUE(window.kept(w)) << "the work is kept";
                    EXPECT_TRUE(blnDBOpen);
                    // The question was asked once, before anything of the tool's work.
                    EXPECT_EQ(answers.Shown.count(answers.windowQuestion), 1);
                }
                if (w->IsLoaded()) w->Unload();
            }
        }
    }
}

// A window with nothing unsaved is not asked: it closes with the database as before.
TEST_F(ToolsAskWindowsTest, AnEmptyWindowClosesWithoutAQuestion)
{
    Answers answers;
    answers.windowQuestion = QStringLiteral("Exit Now?");
    frmPhysical *w = forms::Forms::Get<frmPhysical>();
    w->Show();
    mnuBackupDB_Click();
    EXPECT_FALSE(answers.Shown.contains(QStringLiteral("Exit Now?")));
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(BackupFolderFiles().filter(QStringLiteral(".mdb_backup")).size(), 1);
}

} // namespace
} // namespace tb::test
