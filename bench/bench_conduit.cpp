// The handheld conduit on a generated 100 000-product shop, on the fake clock, each interleaved with
// plain SQLite doing the same work (the floor; PairedRuns.h), the median ratio printed as x_plain:
// - the product download with 65 535 products active, next to reading the same rows and columns
//   and writing the same record bytes to a file (aim: within 2x);
// - a whole sync of 10 000 handheld records (4 000 purchase-order lines on 400 orders with their
//   headers, 3 000 repair-order lines on 300 orders with theirs, 2 300 counts of different
//   products), next to the same rows written, and the reads the sync cannot do without made
//   (PlainSync says which), by plain prepared statements in one transaction (aim: within 2x).
#include "PairedRuns.h"
#include "ShopDbGenerator.h"
#include "conduit/ConduitServices.h"
#include "conduit/modConduitDB.h"
#include "platform/vb/VbDate.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitMain.h"
#include "conduit/modDownload.h"
#include "conduit/modHandheldSettings.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modInstallQueue.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/dao/Workspace.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/CodePage1252.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <bit>
#include <sqlite3.h>

using namespace tb;

namespace {

const QString kUser = QStringLiteral("Bench");

struct Shop {
    QTemporaryDir dir;
    QString path;
    QString location;
    sys::FakeClock clock{QDateTime(QDate(2031, 6, 15), QTime(10, 0, 0))};
    Shop()
    {
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        bench::GenerateShopDatabase(path);
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "UPDATE Ze18Product SET Status = CASE WHEN rowid <= 65535 THEN 0 ELSE 99 END", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        sys::SetClock(&clock);
        sys::SetProgramFolder(dir.path());
        QFile ini(dir.filePath(QStringLiteral("tallybay.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Files]\r\nLogFile=" + dir.filePath(QStringLiteral("tallybay.log")).toUtf8() + "\r\nDatabaseFile=" + path.toUtf8() +
                  "\r\n[Program]\r\nName=Tallybay\r\nCreatorID=Ze18\r\nPCPDAFile=Tallybay.prc\r\n[PalmSync]\r\nNoPRC=1\r\n");
        ini.close();
        InstallConduitServices();
        InstallConduitLogWriters();
        InstallConduitRetryRule();
        SetHotSyncSession([this] { return Run(); });
        hotsync::HotSyncRoot(Run().Root).MakeUserFolders(kUser);
        hotsync::UserRegistry(hotsync::HotSyncRoot(Run().Root).RegistryFile()).Register(kUser);
        strAppPath = dir.path() + QLatin1Char('/');
        strDBFile = path;
        strLogFile = dir.filePath(QStringLiteral("tallybay.log"));
        strCreatorID = QStringLiteral("Ze18");
        lngCreatorID = CreatorIDToLong(strCreatorID);
        ConduitOpenDB();
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT UseLocationID FROM Ze18UseLocation ORDER BY UseLocationID"));
        location = rs.Fields(0).Value().ToString();
    }
    hotsync::HotSyncRun Run() { return {kUser, 1, dir.filePath(QStringLiteral("HotSync")), 1, QStringLiteral("t")}; }
    // The globals a sync sets, for the download run alone.
    void SyncValues()
    {
        strHotSyncUser = kUser;
        strUserLogFile = dir.filePath(QStringLiteral("PDA Bench.log"));
        strPalmInstallFolder = dir.filePath(QStringLiteral("PalmInstall/"));
        QDir().mkpath(strPalmInstallFolder);
        QFile::remove(strUserLogFile);
    }
};

Shop &TheShop()
{
    static Shop shop;
    return shop;
}

// --- The download -----------------------------------------------------------------------------

void AppendText(QByteArray &out, const unsigned char *text)
{
    if (text) out += vb::ToWindows1252(QString::fromUtf8(reinterpret_cast<const char *>(text)));
    out += '\0';
}
void AppendWord(QByteArray &out, uint32_t w)
{
    char b[4];
    qToBigEndian(w, b);
    out.append(b, 4);
}

// The same rows and columns read and the same record bytes written to a file, the seconds it took.
double PlainDownload(benchmark::State &state)
{
    Shop &shop = TheShop();
    sqlite3 *db = dbMain.Handle();
    const QString file = shop.dir.filePath(QStringLiteral("plain.pdb"));
    int rows = 0;
    const double s = bench::Seconds([&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ProductID, Barcode, ProductName, ReorderUnit, ReorderQty, VendorID, Manufacturer, Cost, "
                               "ListCost, ClassID, Billable FROM Ze18Product WHERE Status = 0 ORDER BY ProductID", -1, &st, nullptr);
        QByteArray out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c : {0, 1, 2, 3}) AppendText(out, sqlite3_column_text(st, c));
            AppendWord(out, std::bit_cast<uint32_t>(float(sqlite3_column_double(st, 4))));
            AppendText(out, sqlite3_column_text(st, 5));
            AppendText(out, sqlite3_column_text(st, 6));
            AppendWord(out, std::bit_cast<uint32_t>(float(sqlite3_column_double(st, 7))));
            AppendWord(out, std::bit_cast<uint32_t>(float(sqlite3_column_double(st, 8))));
            AppendWord(out, uint32_t(sqlite3_column_int(st, 9)));
            out += char(sqlite3_column_int(st, 10) != 0);
            ++rows;
        }
        sqlite3_finalize(st);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(out);
        f.close();
    });
    if (rows != 65535) state.SkipWithError("the shop must have 65 535 active products");
    return s;
}

void BM_DownloadProducts(benchmark::State &state)
{
    Shop &shop = TheShop();
    shop.SyncValues();
    bench::RunPaired(state, "Conduit download of the products", [&] { return PlainDownload(state); }, [&] {
        ClearCompressionQueue();
        const double s = bench::Seconds([] { DownloadProducts(); });
        if (CompressionQueue().size() != 1) state.SkipWithError("the product file was not queued");
        return s;
    });
}
BENCHMARK(BM_DownloadProducts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// --- The whole sync ---------------------------------------------------------------------------

constexpr int kPOs = 400, kPOLines = 10, kROs = 300, kROLines = 10, kCounts = 2300;

class Rec {
public:
    Rec &Str(const QString &s) { bytes_ += vb::ToWindows1252(s); bytes_ += '\0'; return *this; }
    Rec &Long(int32_t v) { AppendWord(bytes_, uint32_t(v)); return *this; }
    Rec &Single(float f) { AppendWord(bytes_, std::bit_cast<uint32_t>(f)); return *this; }
    Rec &Byte(uint8_t v) { bytes_ += char(v); return *this; }
    Rec &Date(const QDateTime &t) { AppendWord(bytes_, hotsync::PdbSeconds(t)); return *this; }
    operator QByteArray() const { return bytes_; }
private:
    QByteArray bytes_;
};

QString PO(int round, int n) { return QStringLiteral("P%1-%2").arg(round).arg(n); }
QString RO(int round, int n) { return QStringLiteral("R%1-%2").arg(round).arg(n); }
QString Product(int n) { return bench::GeneratedProductID(n); }

// The handheld's five tables for one round (each round its own order numbers).
void HandheldTables(Shop &shop, int round)
{
    hotsync::HotSyncDB db(shop.Run(), QStringLiteral("Ze18"));
    auto table = [&](const char *name, auto &&fill) {
        try { db.Delete(QString::fromLatin1(name)); } catch (...) {}
        auto a = db.Create(QString::fromLatin1(name));
        fill(*a);
        a->Close();
    };
    const QDateTime when(QDate(2031, 6, 14), QTime(9, 0));
    table("Ze18PODetail", [&](hotsync::RecordAdapter &a) {
        for (int o = 0; o < kPOs; ++o)
            for (int l = 0; l < kPOLines; ++l)
                a.Write(0, 0, 0, Rec().Long(0).Str(PO(round, o)).Str(Product(o * kPOLines + l)).Single(2).Single(1.5f).Single(3)
                                     .Str(QStringLiteral("EA")).Single(1).Byte(0));
    });
    table("Ze18POHeader", [&](hotsync::RecordAdapter &a) {
        for (int o = 0; o < kPOs; ++o) a.Write(0, 0, 0, Rec().Str(PO(round, o)).Date(when).Str(QStringLiteral("T1")).Str(QStringLiteral("V1")));
    });
    table("Ze18RODetail", [&](hotsync::RecordAdapter &a) {
        for (int o = 0; o < kROs; ++o)
            for (int l = 0; l < kROLines; ++l)
                a.Write(0, 0, 0, Rec().Long(0).Str(RO(round, o)).Str(Product(10000 + o * kROLines + l)).Str(QStringLiteral("T1"))
                                     .Single(1).Single(1.5f).Single(3).Byte(1).Str(shop.location));
    });
    table("Ze18ROHeader", [&](hotsync::RecordAdapter &a) {
        for (int o = 0; o < kROs; ++o) a.Write(0, 0, 0, Rec().Str(RO(round, o)).Date(when));
    });
    table("Ze18Physical", [&](hotsync::RecordAdapter &a) {
        for (int c = 0; c < kCounts; ++c)
            a.Write(0, 0, 0, Rec().Str(Product(20000 + c)).Single(float(10 + round)).Str(QStringLiteral("T1")).Str(QStringLiteral("shelf")));
    });
}

std::string g_plainError;

struct Stmt {
    sqlite3_stmt *st = nullptr;
    int at = 0;
    Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt &T(const QString &s) { const QByteArray b = s.toUtf8(); sqlite3_bind_text(st, ++at, b.constData(), int(b.size()), SQLITE_TRANSIENT); return *this; }
    Stmt &I(int64_t v) { sqlite3_bind_int64(st, ++at, v); return *this; }
    Stmt &R(double v) { sqlite3_bind_double(st, ++at, v); return *this; }
    bool Run()
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) g_plainError = sqlite3_errmsg(sqlite3_db_handle(st));
        sqlite3_reset(st);
        at = 0;
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
};

// A step of a read that must give a row or none; true when it gave one, its text column `c` read.
bool Found(Stmt &q, int c = 0)
{
    const int rc = sqlite3_step(q.st);
    if (rc == SQLITE_ROW) sqlite3_column_text(q.st, c);
    else if (rc != SQLITE_DONE) g_plainError = sqlite3_errmsg(sqlite3_db_handle(q.st));
    sqlite3_reset(q.st);
    q.at = 0;
    return rc == SQLITE_ROW;
}

// The digest a mark keeps of its record's bytes (here of the row's own values).
QString Digest(const QString &of)
{
    return QString::fromLatin1(QCryptographicHash::hash(of.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The rows of a sync written, and the reads the sync cannot do without made, by plain prepared
// statements in one transaction: per table the marks of earlier syncs and the highest line
// counter; per line its product (the line stores the name, an unknown product is refused) and an
// existing line of that product on the order (a repeated line adds to it); per order its header
// (once: a header the desktop has ordered refuses its lines; a header already stored is passed
// over); per count its product's on-hand and name. Each mark keeps its record's digest.
bool PlainSync(sqlite3 *db, int round)
{
    // A day after the sync's own times: its count bookings (one per product, type and time) never
    // meet these.
    const QString now = QDateTime(QDate(2031, 6, 16), QTime(10, 0)).addSecs(60 * round).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        Stmt marks(db, "SELECT RecordUID, RecordDigest, DateUploaded FROM Ze18HandheldUpload WHERE HotSyncUser = ? AND "
                       "TableName = ? AND DBCreated = ?");
        Stmt mark(db, "INSERT INTO Ze18HandheldUpload (HotSyncUser, TableName, DBCreated, RecordUID, DateUploaded, RecordDigest) "
                      "VALUES (?, ?, ?, ?, ?, ?)");
        Stmt name(db, "SELECT ProductName FROM Ze18Product WHERE ProductID = ?");
        Stmt poStatus(db, "SELECT Status FROM Ze18POHeader WHERE POID = ?");
        Stmt poLine(db, "SELECT QtyOrdered, QtyBackOrder FROM Ze18PODetail WHERE POID = ? AND ProductID = ?");
        Stmt roHeader(db, "SELECT ROID FROM Ze18ROHeader WHERE ROID = ? AND BillID = 0");
        Stmt roLine(db, "SELECT RODetailID, Qty FROM Ze18RODetail WHERE BillID = 0 AND ROID = ? AND ProductID = ? AND UseLocationID = ?");
        Stmt poMax(db, "SELECT Max(PODetailID) FROM Ze18PODetail");
        Stmt roMax(db, "SELECT Max(RODetailID) FROM Ze18RODetail");
        Stmt poh(db, "INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, DateUploaded, TechID) VALUES (?, 'V1', ?, 0, ?, 'T1')");
        Stmt pod(db, "INSERT INTO Ze18PODetail (PODetailID, POID, LineNumber, VendorID, ProductID, ProductName, QtyOrdered, "
                     "ProductUnitCost, ProductCost, ProductUnitList, ProductList, ProductReorderUnit, ProductReorderQty, DateUploaded) "
                     "VALUES (?, ?, ?, 'V1', ?, 'Product', 2, 1.5, 3, 3, 6, 'EA', 1, ?)");
        Stmt roh(db, "INSERT INTO Ze18ROHeader (BillID, ROID, RODate, Status, DateUpdated) VALUES (0, ?, ?, 0, ?)");
        Stmt rod(db, "INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, LineNumber, ProductID, ProductName, UseLocationID, TechID, "
                     "Qty, ProductCost, ProductList, Billable, DateUpdated) VALUES (?, 0, ?, ?, ?, 'Product', ?, 'T1', 1, 1.5, 3, -1, ?)");
        Stmt onHand(db, "SELECT OnHandQty, ProductName FROM Ze18Product WHERE ProductID = ?");
        Stmt setOnHand(db, "UPDATE Ze18Product SET OnHandQty = ?, DateUpdated = ? WHERE ProductID = ?");
        Stmt adj(db, "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, OldQty, NewQty, TechID, Comment) "
                     "VALUES (4, ?, ?, ?, ?, ?, 'T1', 'shelf')");
        auto earlierMarks = [&](const char *table) {
            marks.T(QStringLiteral("Plain")).T(QString::fromLatin1(table)).R(round);
            while (Found(marks)) {}
        };
        auto highest = [&](Stmt &q) {
            const int rc = sqlite3_step(q.st);
            const int64_t max = rc == SQLITE_ROW ? sqlite3_column_int64(q.st, 0) : 0;
            sqlite3_reset(q.st);
            return max;
        };
        auto marked = [&](const char *table, int uid, const QString &of) {
            return mark.T(QStringLiteral("Plain")).T(QString::fromLatin1(table)).R(round).I(uid).T(now).T(Digest(of)).Run();
        };
        int uid = 0;
        earlierMarks("Ze18PODetail");
        const int64_t poBase = highest(poMax);
        for (int o = 0; o < kPOs; ++o) {
            const QString po = PO(round, o) + QStringLiteral("x");
            Found(poStatus.T(po));
            for (int l = 0; l < kPOLines; ++l) {
                const QString product = Product(o * kPOLines + l);
                ok &= Found(name.T(product));
                Found(poLine.T(po).T(product));
                ok &= pod.I(poBase + o * kPOLines + l + 1).T(po).I(l + 1).T(product).T(now).Run();
                ok &= marked("Ze18PODetail", ++uid, po + product);
            }
        }
        earlierMarks("Ze18POHeader");
        for (int o = 0; o < kPOs; ++o) {
            const QString po = PO(round, o) + QStringLiteral("x");
            if (!Found(poStatus.T(po))) ok &= poh.T(po).T(now).T(now).Run();
            ok &= marked("Ze18POHeader", ++uid, po);
        }
        earlierMarks("Ze18RODetail");
        const int64_t roBase = highest(roMax);
        for (int o = 0; o < kROs; ++o)
            for (int l = 0; l < kROLines; ++l) {
                const QString ro = RO(round, o) + QStringLiteral("x");
                const QString product = Product(10000 + o * kROLines + l);
                ok &= Found(name.T(product));
                Found(roLine.T(ro).T(product).T(TheShop().location));
                ok &= rod.I(roBase + o * kROLines + l + 1).T(ro).I(l + 1).T(product).T(TheShop().location).T(now).Run();
                ok &= marked("Ze18RODetail", ++uid, ro + product);
            }
        earlierMarks("Ze18ROHeader");
        for (int o = 0; o < kROs; ++o) {
            const QString ro = RO(round, o) + QStringLiteral("x");
            if (!Found(roHeader.T(ro))) ok &= roh.T(ro).T(now).T(now).Run();
            ok &= marked("Ze18ROHeader", ++uid, ro);
        }
        earlierMarks("Ze18Physical");
        for (int c = 0; c < kCounts; ++c) {
            onHand.T(Product(20000 + c));
            const int rc = sqlite3_step(onHand.st);
            const double old = rc == SQLITE_ROW ? sqlite3_column_double(onHand.st, 0) : 0;
            if (rc == SQLITE_ROW) sqlite3_column_text(onHand.st, 1);
            sqlite3_reset(onHand.st);
            onHand.at = 0;
            ok &= rc == SQLITE_ROW;
            ok &= setOnHand.R(10 + round).T(now).T(Product(20000 + c)).Run();
            ok &= adj.T(Product(20000 + c)).T(now).R(10 + round - old).R(old).R(10 + round).Run();
            ok &= marked("Ze18Physical", ++uid, Product(20000 + c));
        }
    }
    ok &= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

void BM_RunConduitSync10000(benchmark::State &state)
{
    Shop &shop = TheShop();
    static int plainRound = 0;  // every repetition writes rows of its own
    static int round = 100;     // every repetition its own orders
    bench::RunPaired(
        state, "Conduit sync of 10 000 records",
        [&] {
            bool ok = true;
            const double s = bench::Seconds([&] { ok = PlainSync(dbMain.Handle(), ++plainRound); });
            if (!ok) state.SkipWithError(g_plainError.c_str());
            return s;
        },
        [&] {
            shop.clock.Advance(60000);      // a new handheld copy of each table: a later creation time
            HandheldTables(shop, ++round);
            const int before = dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18HandheldUpload")).Fields(0).Value().ToLong();
            ConduitExit code = exitSynced;
            const double s = bench::Seconds([&] { code = RunConduitSync(); });
            ConduitOpenDB();
            const int after = dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18HandheldUpload")).Fields(0).Value().ToLong();
            if (code != exitSynced || after - before != 10000 || lngErrorCount != 0) {
                g_plainError = QStringLiteral("the sync took %1 of 10000 records, %2 errors").arg(after - before).arg(lngErrorCount).toStdString();
                state.SkipWithError(g_plainError.c_str());
            }
            return s;
        });
}
BENCHMARK(BM_RunConduitSync10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

// The conduit program reads the machine's time zone once at its start; so does its benchmark.
int main(int argc, char **argv)
{
    tb::vb::PinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
