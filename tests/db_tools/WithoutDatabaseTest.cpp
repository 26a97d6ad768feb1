// When the database cannot be opened (again): after a tool one plain box says so, and without a
// database the windows and the technician check say "The database is not open" with the reason,
// never a failed query's "Object invalid or no longer set" nor a valid technician refused.
#include "support/LifecycleFixture.h"

#include "core/zModSafeFile.h"
#include "db_tools/ModDBTools.h"
#include "platform/forms/Form.h"
#include "shell/ModLaunchers.h"

#include <QRegularExpression>
#include <functional>

namespace tb::test {
namespace {

// Every box shown, "title: text"; Yes and OK to all.
class Boxes : public vb::PromptHandler {
public:
    Boxes() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~Boxes() override { vb::SetPromptHandler(previous_); }
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        Shown << title + QStringLiteral(": ") + prompt;
        return (style & 0xF) == vb::vbYesNo || (style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *) override { return QString(); }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }
    QStringList Titled(const QString &title) const { return Shown.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral(": "))); }
    QStringList Shown;

private:
    vb::PromptHandler *previous_;
};

class WithoutDatabaseTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        MakeCurrentDatabase();
        RawSql(strDBFile, QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T0', 'Tom');"));
    }
    void TearDown() override
    {
        FileStepHook = {};
        forms::Forms::Reset();
        LifecycleFixture::TearDown();
    }
    // What a user meets next without the database: a work area and a technician's log-in.
    void ExpectWindowsSayItIsNotOpen(Boxes &boxes, const QString &reason)
    {
        ASSERT_FALSE(blnDBOpen);
        const QString text = QStringLiteral("Database Not Open: The database is not open: ") + reason;
        boxes.Shown.clear();
        ShowProductMaintenance();
        ShowPhysical();
        EXPECT_EQ(boxes.Shown.size(), 2) << boxes.Shown.join(QLatin1Char('\n')).toStdString();
        for (const QString &box : boxes.Shown) EXPECT_TRUE(box.startsWith(text)) << box.toStdString();
        EXPECT_FALSE(forms::Forms::IsLoaded(QStringLiteral("frmProductMaintenance")));
        boxes.Shown.clear();
        EXPECT_FALSE(ValidateTechLogin(QStringLiteral("T0")));
        ASSERT_EQ(boxes.Shown.size(), 1);
        EXPECT_TRUE(boxes.Shown[0].startsWith(text)) << boxes.Shown[0].toStdString();
        EXPECT_FALSE(boxes.Shown[0].contains(QStringLiteral("not valid")));
        for (const QString &line : LogLines()) EXPECT_FALSE(line.contains(QStringLiteral("Object invalid"))) << line.toStdString();
    }
};

// The file is spoiled while the tool has it closed: the reopen fails, and says so once.
TEST_F(WithoutDatabaseTest, AReopenThatFailsAfterAToolSaysSoInOneBox)
{
    ASSERT_TRUE(OpenDB(true));
    Boxes boxes;
    FileStepHook = [&](const char *step, const QString &path) {
        if (QByteArray(step) != "publish" || !path.contains(QStringLiteral(".mdb_backup"))) return;
        QFile f(strDBFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray(8192, 'x'));
    };
    mnuBackupDB_Click();
    FileStepHook = {};
    const QStringList failed = boxes.Titled(QStringLiteral("Database Not Open"));
    ASSERT_EQ(failed.size(), 1) << boxes.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral("Database Not Open: The database could not be opened again: Unable to open "
                                                     "the database.")))
        << failed[0].toStdString();
    EXPECT_TRUE(failed[0].endsWith(QStringLiteral(".  Close Tallybay and start it again."))) << failed[0].toStdString();
    // The open's own box is not shown beside it.
    EXPECT_TRUE(boxes.Titled(QStringLiteral("Database Error")).isEmpty()) << boxes.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(services.unloads.size() >= 2) << "the windows opened meanwhile are closed again";
    ExpectWindowsSayItIsNotOpen(boxes, QStringLiteral("Unable to open the database."));
}

// A start without the empty template goes on without a database (as it always did), and what
// needs the database says why it is not open.
TEST_F(WithoutDatabaseTest, AStartWithoutTheTemplateSaysTheDatabaseIsNotOpen)
{
    const struct {
        const char *name;
        bool database;
        const char *reason;
    } starts[] = {
        {"with its database", true, "The empty database file "},
        {"without a database", false, "Unable to copy the empty database file to "},
    };
    for (const auto &start : starts) {
        SCOPED_TRACE(start.name);
        CloseDB();
        ResetLifecycleState();
        QFile::remove(EmptyTemplatePath());
        if (!start.database) QFile::remove(strDBFile);
        Boxes boxes;
        EXPECT_FALSE(OpenDB(true));      // the start's step; its result is not tested there
        ExpectWindowsSayItIsNotOpen(boxes, QString::fromLatin1(start.reason));
    }
}

} // namespace
} // namespace tb::test
