// A handheld sync started while a database tool replaces the database: every replacing tool times
// every moment of it (before its backup, during it, between the backup and the replace, during
// the replace). The sync is the built sync manager running the built conduit, on a handheld that
// holds one count. Whatever the moment, the count is never gone while the sync says "no errors
// detected": it ran wholly before the tool (in the tool's backup), or it was kept off the file
// and is still on the handheld, or it went into the tool's result after the tool had reopened it.
#include "support/LifecycleFixture.h"

#include "platform/vb/ErrorText.h"
#include "core/ModDBFileLock.h"
#include "core/zModSafeFile.h"
#include "db_tools/ModDBTools.h"
#include "db_tools/ModMigrateLite.h"
#include "db_tools/frmRestore.h"
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "support/LiteFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <functional>

namespace tb::test {
namespace {

const QString kLauncher = QStringLiteral(TB_BINARY_DIR "/bin/TB_HotSync");
const QString kConduit = QStringLiteral(TB_BINARY_DIR "/bin/TB_Conduit");
const QString kUser = QStringLiteral("Shop 1");
const QString kProduct = QStringLiteral("Prod1");     // also in what Create Test Data makes

// Yes and OK to every question, ten products for Create Test Data, the database as the restore's
// target, the Lite file for the migration.
class AnswerYes : public vb::PromptHandler {
public:
    AnswerYes() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~AnswerYes() override { vb::SetPromptHandler(previous_); }
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        Shown << title + QStringLiteral(": ") + prompt;
        return (style & 0xF) == vb::vbYesNo || (style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *) override { return QStringLiteral("10"); }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return openFile; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return strDBFile; }
    QString FolderName(const QString &, const QString &) override { return QString(); }
    QStringList Shown;
    QString openFile;

private:
    vb::PromptHandler *previous_;
};

enum class Moment { BeforeBackup, DuringBackup, BetweenBackupAndReplace, DuringReplace };
const char *Name(Moment m)
{
    switch (m) {
    case Moment::BeforeBackup: return "before the backup";
    case Moment::DuringBackup: return "during the backup";
    case Moment::BetweenBackupAndReplace: return "between the backup and the replace";
    case Moment::DuringReplace: return "during the replace";
    }
    return "";
}

class SyncDuringToolsTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
        RawSql(strDBFile, QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty, Status) VALUES "
                                         "('Prod1', 'Test one', 3, 0); "
                                         "INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tom');"));
        conduitLog = folder.File(QStringLiteral("conduit.log"));
        folder.Write(QStringLiteral("tallybay.ini"),
                     "[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n[Files]\r\nLogFile=" +
                         conduitLog.toUtf8() + "\r\nDatabaseFile=" + strDBFile.toUtf8() + "\r\n[Log]\r\nExtended=1\r\n");
        const QString conduit = folder.File(QStringLiteral("TB_Conduit"));
        ASSERT_TRUE(QFile::copy(kConduit, conduit));
        QFile::setPermissions(conduit, QFile::permissions(kConduit));
        root = folder.File(QStringLiteral("HotSync"));
        QDir().mkpath(root);
        hotsync::HotSyncRoot(root).MakeUserFolders(kUser);
        userID = hotsync::UserRegistry(hotsync::HotSyncRoot(root).RegistryFile()).Register(kUser);
        // A restore puts back a backup made before the tool; the migration reads a Lite file.
        ASSERT_TRUE(OpenDB(true));
        ASSERT_TRUE(BackupDB(strDBFile, restorable));
        ASSERT_TRUE(OpenDB(true));
        clock.Advance(60000);
        litePath = folder.File(QStringLiteral("Lite/TBLite.mdb"));
        QDir().mkpath(folder.File(QStringLiteral("Lite")));
        LiteFixture lite(litePath);
        lite.Insert(QStringLiteral("Ze18Technician"), {QStringLiteral("TechID"), QStringLiteral("TechName")}, {{"T1", "Tom"}});
        lite.Insert(QStringLiteral("Ze18Product"), {QStringLiteral("ProductID"), QStringLiteral("ProductName")},
                    {{"Prod1", "Test one"}});
    }
    void TearDown() override
    {
        FileStepHook = {};
        BeforeReplaceHook = {};
        forms::Forms::SetModalObserver({});
        if (sync.state() != QProcess::NotRunning) {
            sync.kill();
            sync.waitForFinished(10000);
        }
        LifecycleFixture::TearDown();
    }

    hotsync::HotSyncRun Run() const { return {kUser, userID, root, 1, QStringLiteral("t")}; }
    QString HandheldCounts() const
    {
        return hotsync::HotSyncRoot(root).DeviceFolder(kUser) + QStringLiteral("/Ze18Physical.pdb");
    }
    // The handheld holds one count of 7 of the product.
    void PutCountOnHandheld()
    {
        QByteArray rec = kProduct.toLatin1() + '\0';
        const float qty = 7.0f;
        uint32_t bits;
        std::memcpy(&bits, &qty, 4);
        char b[4];
        qToBigEndian(bits, b);
        rec.append(b, 4);
        rec += QByteArray("T1") + '\0' + QByteArray("shelf") + '\0';
        hotsync::HotSyncDB db(Run(), QStringLiteral("Ze18"));
        auto adapter = db.Create(QStringLiteral("Ze18Physical"));
        adapter->Write(0, 0, 0, rec);
        adapter->Close();
    }
    int Occurrences(const QString &file, const QString &needle) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(QString::fromUtf8(f.readAll()).count(needle)) : 0;
    }

    // Starts the sync and lets it meet the tool: it runs wholly when it gets the file, or the tool
    // goes on once it is seen waiting for the file (the conduit has said it opens the database and
    // holds none of it for a while).
    void StartSyncNow()
    {
        if (syncStarted) return;
        syncStarted = true;
        const int opensBefore = Occurrences(conduitLog, QStringLiteral("Opening the database file"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TB_HOTSYNC_RUN"));
        sync.setProcessEnvironment(env);
        sync.start(kLauncher, {kUser, QStringLiteral("--root"), root, QStringLiteral("--conduit"), folder.File(QStringLiteral("TB_Conduit"))});
        ASSERT_TRUE(sync.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        qint64 waitingSince = -1;
        while (t.elapsed() < 30000) {
            if (sync.state() == QProcess::NotRunning) return;
            if (HandheldSyncRunningOn(strDBFile)) {
                sync.waitForFinished(60000);     // it has the file: it runs wholly here
                return;
            }
            if (Occurrences(conduitLog, QStringLiteral("Opening the database file")) > opensBefore) {
                if (waitingSince < 0) waitingSince = t.elapsed();
                else if (t.elapsed() - waitingSince > 700) return;      // it waits for the tool
            }
            QThread::msleep(20);
        }
        ADD_FAILURE() << "the sync neither ran nor waited for the file";
    }

    // The moment's hook: the sync starts at the first file step of that moment.
    void HookAt(Moment moment)
    {
        const QString backupFolder = QFileInfo(strBackupFolder).absoluteFilePath();
        auto isDatabaseBackup = [this](const QString &path) {
            return QFileInfo(path).absolutePath() == QFileInfo(strBackupFolder + QStringLiteral("x")).absolutePath() &&
                   path.contains(QStringLiteral(".mdb_backup"));
        };
        backupDone = false;
        FileStepHook = [=, this](const char *step, const QString &path) {
            const QString s = QString::fromLatin1(step);
            if (moment == Moment::BeforeBackup && s == QLatin1String("create") && isDatabaseBackup(path)) StartSyncNow();
            if (moment == Moment::DuringBackup && s == QLatin1String("publish") && isDatabaseBackup(path)) StartSyncNow();
            if (moment == Moment::BetweenBackupAndReplace && backupDone && !isDatabaseBackup(path)) StartSyncNow();
            if (s == QLatin1String("publish") && isDatabaseBackup(path)) backupDone = true;
        };
        BeforeReplaceHook = [=, this](const QString &to) {
            if (ReplaceTarget(to) != ReplaceTarget(strDBFile)) return;
            if (moment == Moment::DuringReplace || moment == Moment::BetweenBackupAndReplace) StartSyncNow();
        };
        (void)backupFolder;
    }

    // The count's adjustments in a database file; -1 when the file cannot be read.
    static int64_t CountsIn(const QString &path)
    {
        int64_t n = -1;
        IgnoreErrors([&] {
            n = Value(path, QStringLiteral("SELECT COUNT(*) FROM Ze18Adjustment WHERE AdjType = 4 AND ProductID = ?"), {kProduct})
                    .ToLong();
        });
        return n;
    }

    QString conduitLog, root, restorable, litePath;
    int32_t userID = 0;
    QProcess sync;
    bool syncStarted = false;
    bool backupDone = false;
};

TEST_F(SyncDuringToolsTest, EveryReplacingToolKeepsASyncThatStartsAtAnyMoment)
{
    AnswerYes answers;
    answers.openFile = litePath;
    const struct {
        const char *name;
        std::function<void()> run;
    } tools[] = {
        {"Delete All Data", mnuDeleteAllData_Click},
        {"Create Test Data", mnuCreateTestData_Click},
        {"Repair", mnuRepairDB_Click},
        {"Recover", mnuRecoverDB_Click},
        {"Restore",
         [&] {
             forms::Forms::SetModalObserver([&](forms::Form *f) {
                 auto *w = qobject_cast<frmRestore *>(f);
                 if (!w) return;
                 for (int r = 1; r < w->grdData->Rows(); ++r)
                     if (w->grdData->TextMatrix(r, 3) == restorable) w->grdData->Select(r, 0);
                 w->RestoreNow();
                 if (w->IsLoaded()) w->Unload();
             });
             mnuRestoreDB_Click();
             forms::Forms::SetModalObserver({});
         }},
        {"migration", mnuMigrateLite_Click},
    };
    const Moment moments[] = {Moment::BeforeBackup, Moment::DuringBackup, Moment::BetweenBackupAndReplace, Moment::DuringReplace};
    const QByteArray original = FileBytes(strDBFile);
    for (const auto &tool : tools) {
        for (const Moment moment : moments) {
            const std::string trace = std::string(tool.name) + ", sync started " + Name(moment);
            SCOPED_TRACE(trace);
            // Each run from the same shop database, open, with the count on the handheld; its
            // backups a minute apart, so none takes another's name.
            clock.Advance(60000);
            CloseDB();
            {
                QFile f(strDBFile);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(original);
            }
            ASSERT_TRUE(OpenDB(true));
            PutCountOnHandheld();
            const QStringList backupsBefore = BackupFolderFiles();
            const int finishedBefore = Occurrences(hotsync::HotSyncRoot(root).LogFile(kUser),
                                                   QStringLiteral("no errors detected"));
            syncStarted = false;
            HookAt(moment);
            tool.run();
            FileStepHook = {};
            BeforeReplaceHook = {};
            ASSERT_TRUE(syncStarted) << "the tool never reached that moment";
            if (sync.state() != QProcess::NotRunning) {
                ASSERT_TRUE(sync.waitForFinished(60000));
            }
            // The tool is done: the database is open (the migration ends the program instead).
            if (QString::fromLatin1(tool.name) != QLatin1String("migration")) {
                EXPECT_TRUE(blnDBOpen);
            }
            CloseDB();

            bool inBackup = false;
            for (const QString &name : BackupFolderFiles())
                if (!backupsBefore.contains(name) && name.endsWith(QLatin1String(".mdb_backup")))
                    inBackup = inBackup || CountsIn(strBackupFolder + name) > 0;
            const bool inResult = CountsIn(strDBFile) > 0;
            const bool onHandheld = QFile::exists(HandheldCounts());
            const bool saidNoErrors = Occurrences(hotsync::HotSyncRoot(root).LogFile(kUser),
                                                  QStringLiteral("no errors detected")) > finishedBefore;
            EXPECT_TRUE(inBackup || inResult || onHandheld || !saidNoErrors)
                << "the sync said no errors detected and its count is gone\n"
                << answers.Shown.join(QLatin1Char('\n')).toStdString();
            QFile::remove(HandheldCounts());
            answers.Shown.clear();
        }
    }
}

} // namespace
} // namespace tb::test
