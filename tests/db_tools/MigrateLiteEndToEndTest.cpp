// The Lite migration as a shop user meets it: the real start-up, the Tools menu of the main window,
// the boxes of the command, the end of the program and the next start on the migrated database.
#include "core/AppServices.h"
#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "db_tools/ModMigrateLite.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menus.h"
#include "platform/system/Clock.h"
#include "platform/system/zModRegistry.h"
#include "schema/Schema.h"
#include "shell/ModStartup.h"
#include "shell/ShellServices.h"
#include "shell/frmMain.h"
#include "support/FormTestHelpers.h"
#include "support/LiteFixture.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <functional>

namespace tb::test {
namespace {

using forms::Forms;

// The program's own services; the end of the process is counted instead of ending the test.
class CountingShellServices : public ShellServices {
public:
    // A finished migration has to arrive here exactly once and a failed one never, so the tests
    // compare the count with 1 and with 0. Because this returns, the command runs on to its end
    // and the test can go on afterwards.
    void EndProcess(int) override { ++ends; }
    int ends = 0;
};

// Runs the real start-up inside a temporary program folder. The clock, the services, the registry
// file and TMPDIR are process-wide, so SetUp has to install them before SubMain is called and
// TearDown has to take them back, or the next test would start with this one's state.
class MigrateLiteEndToEndTest : public FormsTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);   // the waits of start-up and backup pass at once
        qputenv("TMPDIR", folder.Path().toLocal8Bit());
        // The template comes from the build's own bin folder, under the name the schema gives it,
        // so the database is made from the schema built together with this test.
        QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/") + schema::TemplateFileName(), folder.File(schema::TemplateFileName()));
        // The licence is agreed beforehand, since the tests script no box for it and start-up runs
        // before the first expected one.
        folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=1\r\n");
        SetRegistryFileForTests(folder.File(QStringLiteral("registry.ini")));
        SetCommandLine(QString());
        // Only the address is handed over. TearDown therefore installs nullptr before this member
        // is destroyed with the fixture.
        InstallAppServices(&services);
    }
    void TearDown() override
    {
        // The database is closed first and the forms go next, while services and clock are still
        // installed. The clock is given back last, so that the earlier steps still run on the fake
        // one.
        CloseDB();
        FormsTest::TearDown();
        ResetAll();
        InstallAppServices(nullptr);
        SetRegistryFileForTests(QString());
        qunsetenv("TMPDIR");
        sys::SetClock(nullptr);
    }
    // Puts the program's global state back to that of a fresh process. The first test also calls
    // it half-way to play the second start, so it leaves the services, the registry file, the
    // clock and TMPDIR alone: the second start must find the same folder and settings.
    void ResetAll()
    {
        SetLogSink(nullptr);
        SetStatusSink(nullptr);
        ResetStartupState();
        ResetCommandLine();
        ResetLifecycleState();
        ResetLogState();
        ResetSettings();
        ResetModMainState();
    }
    QString Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
    frmMain *Main() { return Forms::Get<frmMain>(); }

    // A Lite database of two products and one order of two lines.
    QString MakeLite()
    {
        QDir().mkpath(folder.File(QStringLiteral("Lite")));
        const QString path = folder.File(QStringLiteral("Lite/TBLite.mdb"));
        LiteFixture lite(path);
        // The two pack-size cases: a ReorderQty of 6 arrives as VendorUSize 6, while 0 arrives as
        // 1.
        lite.Insert(QStringLiteral("Ze18Product"), {QStringLiteral("ProductID"), QStringLiteral("ProductName"), QStringLiteral("ReorderQty")},
                    {{"L1", "Lite Primer", 6.0f}, {"L2", "Lite Clear", 0.0f}});
        lite.Insert(QStringLiteral("Ze18POHeader"), {QStringLiteral("POID"), QStringLiteral("VendorID"), QStringLiteral("Status")},
                    {{"PO7", "ACME", int32_t(10)}});
        lite.Insert(QStringLiteral("Ze18PODetail"), {QStringLiteral("PODetailID"), QStringLiteral("POID"), QStringLiteral("ProductID")},
                    {{int32_t(5), "PO7", "L2"}, {int32_t(4), "PO7", "L1"}});
        return path;
    }
    // The user's answers up to the start of the work, then `last`, the box that ends the command.
    void PickMigrate(const QString &lite, const std::function<void()> &last)
    {
        // The answers are queued before the menu entry is triggered, because Trigger runs the
        // whole command and the boxes take them in this order. The empty text with Match::Contains
        // accepts whatever the exit box says.
        prompts.ExpectMsgBox(QStringLiteral("Migrate?"), QStringLiteral("Do you want to migrate data now?"), vb::vbYes, Match::Contains)
            .ExpectOpenFile(QStringLiteral("Select File"), lite)
            .ExpectMsgBox(QStringLiteral("Exit Sidewheel"), QString(), vb::vbOK, Match::Contains);
        // Called at this point so that its box is queued behind the three above.
        last();
        forms::MenuItem *migrate = Main()->Menu(QStringLiteral("mnuMigrateDatabase"));
        // A fatal check in a helper leaves only the helper. The test goes on, and the boxes that
        // were queued but not shown are left for its Verify call.
        ASSERT_NE(migrate, nullptr);
        EXPECT_EQ(migrate->Caption(), QStringLiteral("&Migrate Database"));
        forms::MenuItem *entry = Main()->Menu(QStringLiteral("mnuMigrateLite"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Caption(), QStringLiteral("Migrate from Tallybay &Lite"));
        entry->Trigger();
    }

    TempProgramFolder folder;
    CountingShellServices services;
    sys::FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
};

TEST_F(MigrateLiteEndToEndTest, FromTheToolsMenuToTheNextStartOnTheMigratedDatabase)
{
    ASSERT_TRUE(SubMain());
    // This row exists only in the old database. Its absence from the product list at the end shows
    // that the database was replaced and not added to.
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName) VALUES (?, ?)"),
                   {QStringLiteral("OLD1"), QStringLiteral("Entered before the migration")});
    const QString lite = MakeLite();
    PickMigrate(lite, [&] {
        prompts.ExpectMsgBox(QStringLiteral("Restart Sidewheel"), QStringLiteral("Migration Completed."), vb::vbOK,
                             Match::Contains);
    });
    prompts.Verify();
    EXPECT_EQ(services.ends, 1);

    // Started again: the migrated database opens as it is, with no update.
    CloseDB();
    // The windows of the first run are torn down before the state is reset, as at the end of a
    // process. The fixture's TearDown makes the same calls again after the test, so they have to
    // bear being run twice.
    FormsTest::TearDown();
    ResetAll();
    ASSERT_TRUE(SubMain());
    EXPECT_FALSE(Log().contains(QStringLiteral("database needs to be updated")));
    dao::Recordset rs = dbMain.OpenRecordset(
        QStringLiteral("SELECT ProductID, VendorUSize FROM Ze18Product ORDER BY ProductID"));
    QStringList products;
    for (; !rs.EOF(); rs.MoveNext()) products << rs.Fields(0).Value().ToString() + QLatin1Char('=') + rs.Fields(1).Value().ToString();
    rs.Close();
    // The whole list is compared: OLD1 must be missing, L1 keeps its 6 and L2's 0 has become 1.
    EXPECT_EQ(products, (QStringList{QStringLiteral("L1=6"), QStringLiteral("L2=1")}));
    dao::Recordset lines = dbMain.OpenRecordset(QStringLiteral("SELECT ProductID, LineNumber FROM Ze18PODetail ORDER BY LineNumber"));
    // Stops here if no line was migrated, since the next check reads a field of the first row.
    ASSERT_FALSE(lines.EOF());
    EXPECT_EQ(lines.Fields(0).Value().ToString(), QStringLiteral("L1"));
    lines.Close();
}

// The status window while the failure is on screen: its log shows where the migration stopped.
// With TB_PICTURE_DIR set (a run under a real display) the window is saved there as a picture.
TEST_F(MigrateLiteEndToEndTest, AFailedMigrationShowsItsLogInTheStatusWindow)
{
    ASSERT_TRUE(SubMain());
    QDir().mkpath(folder.File(QStringLiteral("Lite")));
    const QString lite = folder.File(QStringLiteral("Lite/TBLite.mdb"));
    LiteFixture again(lite);
    again.Insert(QStringLiteral("Ze18Product"), {QStringLiteral("ProductID"), QStringLiteral("ProductName")},
                 {{"L1", "Lite Primer"}, {"L2", "Lite Clear"}});
    again.Insert(QStringLiteral("Ze18POHeader"), {QStringLiteral("POID"), QStringLiteral("VendorID")}, {{"PO7", "ACME"}});
    // The second product ID has 30 characters, too many for the column. Read by product, L1 is row
    // 1 and this line is row 2, which is the row the failure box has to name.
    again.Insert(QStringLiteral("Ze18PODetail"), {QStringLiteral("PODetailID"), QStringLiteral("POID"), QStringLiteral("ProductID")},
                 {{int32_t(4), "PO7", "L1"}, {int32_t(5), "PO7", "L2-THIS-PRODUCT-ID-IS-TOO-LONG"}});
    QString shown;
    // The last argument runs while the failure box is up. The status window has to be looked at
    // then, because the user reads its log behind the box.
    PickMigrate(lite, [&] { prompts.ExpectMsgBox(QStringLiteral("Migration Failed"), QStringLiteral("The migration stopped at Ze18PODetail row 2: "),
                         vb::vbOK, Match::Contains, [&] {
                             forms::Form *status = Forms::Find(QStringLiteral("frmStatus"));
                             // A failure here leaves only the callback. The text then stays empty,
                             // so the checks of the log lines below fail too.
                             ASSERT_NE(status, nullptr);
                             EXPECT_TRUE(status->isVisible());
                             StatusSink *sink = CurrentStatusSink();
                             ASSERT_NE(sink, nullptr);
                             // Kept in a variable outside the callback, so that the checks after
                             // the command see the log as it stood at the failure.
                             shown = sink->LogText();
                             const QByteArray dir = qgetenv("TB_PICTURE_DIR");
                             if (!dir.isEmpty())
                                 status->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/migration_status.png"));
                         }); });
    prompts.Verify();
    EXPECT_EQ(services.ends, 0);
    // The command had closed the database for the work, so it must have been opened again after
    // the failure.
    EXPECT_TRUE(blnDBOpen);
    for (const char *line : {"Opening/creating the Pro Database", "Migrating from Ze18Product to Ze18Product",
                             "Migrating from Ze18PODetail to Ze18PODetail", "Migration failed - nothing was changed"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(line))) << line;
    // The old database is deleted only after the last table is copied. A failure in Ze18PODetail
    // must come before that line.
    EXPECT_FALSE(shown.contains(QStringLiteral("Deleting the Pro database")));
}

} // namespace
} // namespace tb::test
