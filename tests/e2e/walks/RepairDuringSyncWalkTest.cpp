// Tools > Repair Database while the handheld sync has the database: the repair is refused at once
// with a box that names the sync, the program painted all along, and the database still open
// after it (a work area opens as usual).
#include "Walk.h"

#include "core/ModDBFileLock.h"

#include <QElapsedTimer>
#include <QThread>

namespace tb::test {
namespace {

class RepairDuringSyncWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1024, 768}); }
};

TEST_F(RepairDuringSyncWalk, TheRepairIsRefusedAtOnceNamingTheSyncAndTheDatabaseStaysOpen)
{
    AddProduct({QStringLiteral("P1"), QStringLiteral("Primer"), QStringLiteral("111"), QString()});
    Start();
    // The sync has the database as the conduit has it: its use and its mark.
    HandheldSyncUse sync;
    ASSERT_TRUE(sync.Take(database->Path(), 0));

    const qsizetype backupsAtStart = Log().count(QStringLiteral("Starting Database Backup"));
    Menu(QStringLiteral("Alt+t"), {QStringLiteral("a")});
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Repair?"), 20000)) << Log().toStdString();
    X().Key(QStringLiteral("Return"));

    // Until the refusal stands on the screen the program's windows are painted.
    int shots = 0;
    std::optional<XSession::Window> refusal;
    QElapsedTimer waited;
    waited.start();
    while (!(refusal = X().FindWindow(QStringLiteral("Compact Failed"))) && waited.elapsed() < 30000) {
        if (const auto main = X().FindWindow(QStringLiteral("Tallybay Pro"))) {
            EXPECT_LT(BlackShare(X().Grab(), main->client), 0.2) << "the main window is unpainted";
        }
        if (shots++ % 5 == 0) Shot(QStringLiteral("repair-during-sync-%1").arg(shots, 3, 10, QLatin1Char('0')));
        QThread::msleep(100);
    }
    ASSERT_TRUE(refusal) << Log().toStdString();
    Shot(QStringLiteral("repair-during-sync-refused"));
    EXPECT_TRUE(Log().contains(QStringLiteral("The handheld sync is using it now.  Close Tallybay on the other "
                                              "workstations and stop the handheld sync, then try again.")))
        << Log().toStdString();
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Compact Failed"), 20000));
    // The command's closing wait: its status window stands a few seconds more, and a key sent
    // before it goes is input during a command, which is dropped. The map may not show it yet
    // when the box has just gone.
    Poll([](const ControlMap &m) { return m.FindWindow(QStringLiteral("frmStatus")) != nullptr; }, 5000);
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmStatus")));

    // Nothing was closed or replaced: the count opens on the open database, once the keyboard is
    // back in the main menu (on a busy machine the window manager hands it back late).
    ASSERT_NO_FATAL_FAILURE(SettleInMainMenu());
    OpenPhysicalCount();
    Shot(QStringLiteral("repair-during-sync-after"));
    EXPECT_FALSE(Log().contains(QStringLiteral("could not be opened again"))) << Log().toStdString();
    EXPECT_EQ(Log().count(QStringLiteral("Starting Database Backup")), backupsAtStart) << "no backup was begun";
    sync.Release();
}

} // namespace
} // namespace tb::test
