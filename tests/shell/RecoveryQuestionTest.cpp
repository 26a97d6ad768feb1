// The recovery's question on the real message box, as the user sees it: the rows each table got
// back against what the damaged file or the last backup holds, before "accept the recovered data?".
// With TB_SHOT_DIR set the box is saved there as a picture.
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModDBUpdate.h"
#include "core/ModSettings.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <sqlite3.h>

namespace tb::test {
namespace {

class RecoveryQuestionTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        strAppPath = folder.Path() + QStringLiteral("/");
        strDBFile = folder.File(QStringLiteral("TalBay.mdb"));
        strBackupFolder = folder.File(QStringLiteral("Backups/"));
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
        strINIFile = folder.File(QStringLiteral("tallybay.ini"));
        strProgramName = QStringLiteral("Tallybay");
    }
    // Runs the Recover command on the real message boxes: the question is read off the screen (and
    // saved as `shot` in TB_SHOT_DIR when that is set) and every box answered with its first button.
    static QString RecoverOnTheScreen(const QString &shot)
    {
        vb::PromptHandler *scripted = vb::CurrentPromptHandler();
        forms::Prompts real;
        vb::SetPromptHandler(&real);
        QString question;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            const QString text = box->text();
            if (box->buttons().isEmpty()) return;
            if (box->windowTitle() == QLatin1String("Accept Recovery?")) {
                question = text;
                box->adjustSize();
                const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
                if (!dir.isEmpty()) box->grab().save(QDir(dir).filePath(shot));
            }
            // The first button is Yes (or the lone OK).
            box->buttons().first()->click();
        });
        poll.start();
        RecoverDatabase();
        poll.stop();
        vb::SetPromptHandler(scripted);
        CloseDB();
        return question;
    }
    static void Sql(const QString &path, const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_F(RecoveryQuestionTest, TheQuestionShowsEachTablesCountsOnTheScreen)
{
    ASSERT_TRUE(QFile::copy(folder.File(schema::TemplateFileName()), strDBFile));
    QFile::setPermissions(strDBFile, QFile::ReadOwner | QFile::WriteOwner);
    Sql(strDBFile, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO Ze18Product (ProductID, ProductName) SELECT 'X' || i, 'Item ' || i || ' body filler' FROM n;"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                   "INSERT INTO Ze18Class (ClassID, ClassName) SELECT i, 'Class ' || i FROM n;");
    QString backup;
    ASSERT_TRUE(BackupDB(strDBFile, backup));
    // One leaf page of the product table overwritten with junk, as a failing disk does.
    QFile f(strDBFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int size = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    std::vector<int> pages;
    for (int p = 2; p * size <= bytes.size(); ++p)
        if (uint8_t(bytes[(p - 1) * size]) == 0x0D && bytes.mid((p - 1) * size, size).contains("body filler")) pages.push_back(p);
    ASSERT_GT(pages.size(), 4u);
    f.seek(qint64(pages[pages.size() / 2] - 1) * size);
    f.write(QByteArray(size, char(0x5A)));
    f.close();

    const QString question = RecoverOnTheScreen(QStringLiteral("recovery-question.png"));
    ASSERT_FALSE(question.isEmpty());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(strDBFile.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Ze18Product", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int recovered = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_GT(recovered, 2800);
    EXPECT_LT(recovered, 3000);
    const QLocale english(QLocale::English);
    EXPECT_TRUE(question.contains(QStringLiteral("Ze18Product: ") + english.toString(recovered) + QStringLiteral(" of 3,000")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Ze18Class: 40 of 40"))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("Do you want to accept the recovered data?"))) << question.toStdString();
}

// A file cut where its ledger starts: not one ledger row can be read. The question on the screen
// still lists the ledger, with its 0, and says it comes back empty.
TEST_F(RecoveryQuestionTest, ATableThatComesBackEmptyIsSaidSoOnTheScreen)
{
    ASSERT_TRUE(QFile::copy(folder.File(schema::TemplateFileName()), strDBFile));
    QFile::setPermissions(strDBFile, QFile::ReadOwner | QFile::WriteOwner);
    Sql(strDBFile, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO Ze18Product (ProductID, ProductName) SELECT 'X' || i, 'Item ' || i || ' body filler' FROM n;");
    QFile f(strDBFile);
    const qint64 before = f.size();
    Sql(strDBFile, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                   "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjQty) SELECT 1, 'X' || (i % 3000 + 1), i FROM n;");
    ASSERT_TRUE(f.resize(before));

    const QString question = RecoverOnTheScreen(QStringLiteral("recovery-question-empty-table.png"));
    EXPECT_TRUE(question.contains(QStringLiteral("Ze18Adjustment: 0 (the damaged file cannot count its rows and no backup holds "
                                                 "them) - this table comes back EMPTY")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Ze18Product: 3,000 of 3,000"))) << question.toStdString();
    // The log the "Finished" box points to says the same, and what the user answered.
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("    Ze18Adjustment: 0 (the damaged file cannot count its rows and no backup "
                                            "holds them) - this table comes back EMPTY")))
        << log.toStdString();
    // The ledger held 20 000 rows on pages that are gone: none could be read, it was not empty.
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    qsizetype ledger = -1;
    for (qsizetype i = 0; i < lines.size() && ledger < 0; ++i)
        if (lines[i].endsWith(QLatin1String("Recovering data from Ze18Adjustment"))) ledger = i;
    ASSERT_GE(ledger, 0);
    QString said;     // the ledger's count line, after its damage lines
    for (qsizetype i = ledger + 1; i < lines.size() && said.isEmpty(); ++i)
        if (lines[i].contains(QLatin1String("   0 rows"))) said = lines[i];
    EXPECT_TRUE(said.endsWith(QLatin1String("   0 rows could be read from the damaged source table"))) << said.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Do you want to accept the recovered data? - the user answered Yes")));
}

} // namespace
} // namespace tb::test
