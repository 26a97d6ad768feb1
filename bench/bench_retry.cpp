// The retry rule against a write lock that another connection holds and never lets go, on the
// real clock: each try waits once, the rule's two seconds with the connection's short busy wait
// counted in, so ten retries take about 20 s before the routine gives up.
// - the desktop's RetryDB around one booking statement (aim: 11 tries, 19-22 s);
// - the conduit's upload of a handheld count table (aim: 11 tries of the upload, 19-22 s).
// Counters: tries, seconds. The program waits for real (about 40 s in all), so CI, which builds
// the benchmarks but does not run them, is not slowed.
#include "BenchProgram.h"
#include "conduit/ConduitServices.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHandheldSettings.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modUpload.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Database.h"
#include "platform/dao/Workspace.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/ProgramFolder.h"
#include "schema/Schema.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>

using namespace tb;

namespace {

const QString kUser = QStringLiteral("Bench");

// A shop database with one product, and another connection that holds its write lock.
struct LockedShop {
    QTemporaryDir dir;
    QString path;
    sqlite3 *holder = nullptr;
    LockedShop()
    {
        bench::UseProgramFolder(dir.path());
        path = strDBFile;
        {
            dao::Database db = dao::CreateDatabase(path);
            schema::ApplySchema(db);
            db.Execute(QStringLiteral("INSERT INTO Ze18Version (DBVersion, DateUpdated) VALUES (?, ?)"),
                       {schema::kDBVersion, QDateTime::currentDateTime()});
            db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty) VALUES ('P1', 'Primer', 5)"));
        }
        sqlite3_open(path.toUtf8().constData(), &holder);
        sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~LockedShop()
    {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    hotsync::HotSyncRun Run() { return {kUser, 1, dir.filePath(QStringLiteral("HotSync")), 1, QStringLiteral("t")}; }
};

int CountBegins(unsigned, void *tries, void *, void *sql)
{
    if (std::strncmp(static_cast<const char *>(sql), "BEGIN IMMEDIATE", 15) == 0) ++*static_cast<int *>(tries);
    return 0;
}

void BM_DesktopRetryRuleOnAHeldLock(benchmark::State &state)
{
    int tries = 0;
    double seconds = 0;
    for (auto _ : state) {
        LockedShop shop;
        wsMain = &dao::DefaultWorkspace();
        dbMain = wsMain->OpenDatabase(shop.path);
        blnDBOpen = true;
        ResetDBErrorHandler();
        tries = 0;
        QElapsedTimer t;
        t.start();
        try {
            RetryDB(QStringLiteral("bench"), [&] {
                ++tries;
                dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET OnHandQty = 6 WHERE ProductID = 'P1'"));
            });
        } catch (const dao::Error &) {
            // Given up, as it must while the lock is held.
        }
        seconds = t.elapsed() / 1000.0;
        dbMain.Close();
        dbMain = dao::Database();
        blnDBOpen = false;
    }
    state.counters["tries"] = tries;
    state.counters["seconds"] = seconds;
}

void BM_ConduitUploadOnAHeldLock(benchmark::State &state)
{
    int tries = 0;
    double seconds = 0;
    for (auto _ : state) {
        LockedShop shop;
        sys::SetProgramFolder(shop.dir.path());
        InstallConduitServices();
        InstallConduitLogWriters();
        InstallConduitRetryRule();
        ResetConduitDBErrorHandler();
        SetHotSyncSession([&shop] { return shop.Run(); });
        hotsync::HotSyncRoot(shop.Run().Root).MakeUserFolders(kUser);
        hotsync::UserRegistry(hotsync::HotSyncRoot(shop.Run().Root).RegistryFile()).Register(kUser);
        ResetConduitHotSyncDB();
        strHotSyncUser = kUser;
        strCreatorID = QStringLiteral("Ze18");
        lngCreatorID = CreatorIDToLong(strCreatorID);
        {
            // One count on the handheld: product, quantity (big-endian Single), technician, comment.
            QByteArray count = QByteArrayLiteral("P1");
            count += '\0';
            const float qty = 7;
            uint32_t bits;
            std::memcpy(&bits, &qty, 4);
            char b[4];
            qToBigEndian(bits, b);
            count.append(b, 4);
            count += QByteArrayLiteral("T1");
            count += '\0';
            count += '\0';
            hotsync::HotSyncDB db(shop.Run(), QStringLiteral("Ze18"));
            auto adapter = db.Create(QStringLiteral("Ze18Physical"));
            adapter->Write(0, 0, 0, count);
            adapter->Close();
        }
        ConduitOpenDB();
        tries = 0;
        // Each try of the upload begins its transaction first, and meets the lock there.
        sqlite3_trace_v2(dbMain.Handle(), SQLITE_TRACE_STMT, &CountBegins, &tries);
        QElapsedTimer t;
        t.start();
        UploadPhysical();
        seconds = t.elapsed() / 1000.0;
        sqlite3_trace_v2(dbMain.Handle(), 0, nullptr, nullptr);
        ConduitCloseDB();
        SetHotSyncSession({});
        ResetConduitHotSyncDB();
        SetRetryRule({});
    }
    state.counters["tries"] = tries;
    state.counters["seconds"] = seconds;
}

} // namespace

BENCHMARK(BM_DesktopRetryRuleOnAHeldLock)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ConduitUploadOnAHeldLock)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
