// A shop folder that two Linux accounts share, both with the usual umask 022: what the first makes
// there new (the backup folder and its first backup, a bill's PDF and JPEG copies with their
// folders, a report's first JPEG, the CCC export, the sync root with a handheld user, a queued
// install, the log) takes the shop folder's bits, so the other account then does each of them
// again. A shop folder kept private (755) keeps them private, and the other account's refusals
// name the folder or file it may not write. A sync of the first account killed in the middle of
// its install leaves nothing that stops the other account's next sync.
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "repair_orders/ccc/ModCCCExport.h"
#include "report_layouts/arRepairOrder.h"
#include "reports/ModReport.h"
#include "support/ChildProcess.h"
#include "support/TestServices.h"
#include "winbase/DocumentPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;

namespace {
// Named as well: the test program is built as one unit with its neighbours.
namespace shared_new_files {

constexpr const char *kShop = "TB_NEWFILES_SHOP";
constexpr const char *kScratch = "TB_NEWFILES_SCRATCH";
constexpr const char *kRole = "TB_NEWFILES_ROLE";   // "first", "other", "killed sync", "sync"

const QString kLauncher = QStringLiteral(TB_BINARY_DIR "/bin/TB_HotSync");
const QString kKillableLauncher = QStringLiteral(TB_BINARY_DIR "/tests/tb_hotsync_killable");
const QString kStandIn = QStringLiteral(TB_BINARY_DIR "/tests/tb_conduit_standin");

void Say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One step of the child's work, between markers the parent reads it by.
void Step(const QString &name, const std::function<bool()> &work)
{
    Say(QStringLiteral("BEGIN ") + name);
    bool done = false;
    try {
        done = work();
    } catch (const std::exception &e) {
        Say(QStringLiteral("raised: ") + QString::fromUtf8(e.what()));
    }
    Say((done ? QStringLiteral("DID ") : QStringLiteral("FAILED ")) + name);
    Say(QStringLiteral("END ") + name);
}

// TB_HotSync as the handheld wizard and a sync run it; its words go to the output.
bool HotSync(const QString &program, const QStringList &args, const QString &scratch, const QStringList &env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TB_STANDIN_REPORT"), scratch + QStringLiteral("/standin-") + QString::number(::getuid()));
    for (const QString &pair : env) e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) return false;
    const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (!said.isEmpty()) Say(said);
    Say(QStringLiteral("exit ") + QString::number(p.exitCode()) +
        (p.exitStatus() == QProcess::CrashExit ? QStringLiteral(" (killed)") : QString()));
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool AnyFile(const QString &folder, const QString &pattern)
{
    return !QDir(folder).entryList({pattern}, QDir::Files).isEmpty();
}

// Each account's work on the shop, as the program does it.
TEST(SharedShopNewFilesChild, DoesTheShopsWork)
{
    if (!test::IsChild(kShop)) GTEST_SKIP() << "runs only as a child of SharedShopNewFiles";
    ::umask(022);
    const QString shop = test::ChildValue(kShop);
    const QString scratch = test::ChildValue(kScratch);
    const QString role = test::ChildValue(kRole);
    test::UseProgramFolder(shop);
    test::EchoPrompts prompts;
    test::RecordingServices services;
    const QString root = shop + QStringLiteral("/HotSync");
    const QStringList atRoot{QStringLiteral("--root"), root, QStringLiteral("--conduit"), kStandIn};

    if (role == QLatin1String("killed sync")) {
        // Killed just after the first rename of an install, with the lock held and its marks left.
        Step(QStringLiteral("killed sync"), [&] {
            HotSync(kLauncher,
                    {QStringLiteral("--queue"), QStringLiteral("HH1"), scratch + QStringLiteral("/TBLoad.prc"),
                     QStringLiteral("--root"), root},
                    scratch);
            HotSync(kKillableLauncher, QStringList{QStringLiteral("HH1")} + atRoot, scratch,
                    {QStringLiteral("TB_HOTSYNC_KILL_AT=rename Ze18Class.pdb")});
            return true;
        });
        return;
    }
    if (role == QLatin1String("sync")) {
        Step(QStringLiteral("sync"),
             [&] { return HotSync(kLauncher, QStringList{QStringLiteral("HH1")} + atRoot, scratch); });
        return;
    }

    const bool first = role == QLatin1String("first");
    const QString ro = first ? QStringLiteral("PA1") : QStringLiteral("PB1");
    bytROSuplement = 1;
    bytROShop = bytROJobCost = 0;
    bytROHardCopy = bytReportHardCopy = bytReportToPDF = 0;
    bytROToPDF = bytROToJPG = bytReportToJPG = 1;
    strROPDFPath = shop + QStringLiteral("/Invoices");
    strROJPGPath = shop + QStringLiteral("/Invoice Pictures");
    strReportJPGPath = shop + QStringLiteral("/Reports");
    udtShopInfo = ShopInfo{QStringLiteral("1234"),    QStringLiteral("Bay Body"), QStringLiteral("1 Main St"),
                           QStringLiteral("Tacoma"),  QStringLiteral("WA"),       QStringLiteral("98402"),
                           QStringLiteral("555-0100")};
    strFacilityID = QStringLiteral("0");
    bytUseCCC = 1;

    // The log first: its first line that cannot be written is the one that says so.
    Step(QStringLiteral("log"), [&] {
        const QString line = QStringLiteral("The ") + role + QStringLiteral(" account is at work");
        LogHistory(line);
        QFile log(strLogFile);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(line.toUtf8());
    });
    ASSERT_TRUE(OpenDB(true));
    Step(QStringLiteral("bill copies"), [&] {
        // The check the editor and the list make before the close.
        if (RefuseCloseWithoutCopyFolders(QStringLiteral("Repair Order ") + ro)) return false;
        return PrintRepairOrders(ro, 1, 0, 0, false) && AnyFile(strROPDFPath, ro + QStringLiteral("_1_*.pdf")) &&
               AnyFile(strROJPGPath, ro + QStringLiteral("_1_*.jpg"));
    });
    Step(QStringLiteral("report picture"), [&] {
        ReportJob job;
        job.Name = QStringLiteral("PrintSharedShop");
        job.Create = MakeLayout<arRepairOrderSupplement>();
        job.Query = RepairOrderBillQuery();
        job.Parameters = {ro, int32_t(1)};
        job.FilePrefix = QStringLiteral("Shared_") + ro + QLatin1Char('_');
        return RunReport(job, 0, 0) && AnyFile(strReportJPGPath, job.FilePrefix + QLatin1Char('*'));
    });
    Step(QStringLiteral("CCC export"), [&] {
        ExportROToCCC(ro, 1, QStringLiteral("Acme Ins"));
        return QFileInfo::exists(shop + QStringLiteral("/CCC/1234_1-") + ro + QStringLiteral(".csv"));
    });
    CloseDB();
    Step(QStringLiteral("backup"), [&] {
        QString copy;
        return BackupDB(strDBFile, copy) && QFileInfo::exists(copy);
    });
    const QString user = first ? QStringLiteral("HH1") : QStringLiteral("HH2");
    Step(QStringLiteral("handheld set-up"), [&] {
        return HotSync(kLauncher, {QStringLiteral("--setup"), user, QStringLiteral("--root"), root}, scratch);
    });
    Step(QStringLiteral("queued install"), [&] {
        return HotSync(kLauncher,
                       {QStringLiteral("--queue"), QStringLiteral("HH1"),
                        scratch + QStringLiteral("/Prog-") + role + QStringLiteral(".prc"), QStringLiteral("--root"),
                        root},
                       scratch);
    });
    Step(QStringLiteral("sync"),
         [&] { return HotSync(kLauncher, QStringList{QStringLiteral("HH1")} + atRoot, scratch); });
}

const char *const kSteps[] = {"log",    "bill copies",     "report picture", "CCC export",
                              "backup", "handheld set-up", "queued install", "sync"};

// What the child said between the markers of one step.
std::string StepOutput(const std::string &output, const std::string &step)
{
    const size_t from = output.find("BEGIN " + step + "\n");
    const size_t to = output.find("END " + step + "\n");
    return from == std::string::npos || to == std::string::npos ? std::string() : output.substr(from, to - from);
}

class SharedShopNewFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = test::OtherAccount("tbshopfirst");
        other = test::OtherAccount("tbshopother");
        if (!first.usable || !other.usable) GTEST_SKIP() << (first.usable ? other.why : first.why).toStdString();
        QByteArray name = "/dev/shm/tb-newfiles-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        base = QString::fromLatin1(name);
        ::chmod(name.constData(), 0755);
        shop = base + QStringLiteral("/shop");
        scratch = base + QStringLiteral("/scratch");
    }
    void TearDown() override
    {
        if (!base.isEmpty()) QDir(base).removeRecursively();
    }

    static void Own(const QString &path, const test::Account &account, mode_t mode)
    {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), account.uid, account.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    // The shop folder (the first account's, with the given bits) with its database, template and
    // settings, each 0666 as a shared shop keeps them; the files to queue and the handheld archive
    // in a scratch folder of the test's own.
    void MakeShop(mode_t shopBits)
    {
        QDir(base).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shop));
        ASSERT_TRUE(QDir().mkpath(scratch));
        ::chmod(QFile::encodeName(base).constData(), 0755);
        ::chmod(QFile::encodeName(scratch).constData(), 0777);
        Own(shop, first, shopBits);
        const QString templ = QStringLiteral(TB_BINARY_DIR "/bin/TalBay.mdb_empty");
        ASSERT_TRUE(QFile::copy(templ, File(QStringLiteral("TalBay.mdb_empty"))));
        ASSERT_TRUE(QFile::copy(templ, File(QStringLiteral("TalBay.mdb"))));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(File(QStringLiteral("TalBay.mdb"))).constData(), &db), SQLITE_OK);
        for (const char *ro : {"PA1", "PB1"}) {
            const QByteArray sql =
                QByteArray("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status, InsuranceName) VALUES ('") + ro +
                "', 1, '2026-12-18 08:00:00', 99, 'Acme Ins'); "
                "INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, ProductCost, "
                "ProductList, Billable) VALUES ((SELECT COALESCE(MAX(RODetailID), 0) + 1 FROM Ze18RODetail), '" +
                ro + "', 1, 'P1', 'Primer', 1, 4, 10, -1)";
            ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
        QFile ini(File(QStringLiteral("tallybay.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Program]\r\nName=Tallybay\r\n");
        ini.close();
        for (const char *f : {"TalBay.mdb", "TalBay.mdb_empty", "tallybay.ini"})
            Own(File(QString::fromLatin1(f)), first, 0666);
        for (const char *role : {"first", "other"}) {
            QFile prog(scratch + QStringLiteral("/Prog-") + QLatin1String(role) + QStringLiteral(".prc"));
            ASSERT_TRUE(prog.open(QIODevice::WriteOnly));
            prog.write(QByteArray("handheld program of the ") + role + " account");
            prog.close();
            ::chmod(QFile::encodeName(prog.fileName()).constData(), 0644);
        }
        // An archive of two lists, installed as one set (a journal, then one rename each).
        for (const char *list : {"Ze18Class.pdb", "Ze18Vendor.pdb"}) {
            QFile f(scratch + QLatin1Char('/') + QLatin1String(list));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(list);
        }
        hotsync::ArchiveBuilder archive;
        archive.Create(scratch + QStringLiteral("/TBLoad.prc"), QStringLiteral("Dragonball"), QStringLiteral("TBLoad"),
                       QStringLiteral("1.0.0.0"), QStringLiteral("ASFX"));
        archive.Add(scratch + QStringLiteral("/Ze18Class.pdb"));
        archive.Add(scratch + QStringLiteral("/Ze18Vendor.pdb"));
        archive.Build();
        ::chmod(QFile::encodeName(scratch + QStringLiteral("/TBLoad.prc")).constData(), 0644);
    }
    std::string Run(const test::Account &account, const char *role)
    {
        const test::ChildEnvironment env{{QString::fromLatin1(kShop), shop},
                                         {QString::fromLatin1(kScratch), scratch},
                                         {QString::fromLatin1(kRole), QString::fromLatin1(role)}};
        const test::ChildRun run =
            test::RunChildAs(account, scratch, QStringLiteral("SharedShopNewFilesChild.DoesTheShopsWork"), env);
        EXPECT_TRUE(run.started);
        return run.output;
    }
    QString File(const QString &name) const { return shop + QLatin1Char('/') + name; }
    static mode_t Bits(const QString &path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Every folder and file the accounts made in the shop whose bits are not the expected ones.
    QStringList WrongBits(mode_t folders, mode_t files) const
    {
        QStringList wrong;
        QDirIterator it(shop, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            if (QFileInfo(path).path() == shop &&
                (name == QLatin1String("TalBay.mdb") || name == QLatin1String("TalBay.mdb_empty") ||
                 name == QLatin1String("tallybay.ini")))
                continue;   // the test's own
            const mode_t bits = Bits(path);
            const mode_t wanted = QFileInfo(path).isDir() ? folders : files;
            if (bits != wanted) wrong << QStringLiteral("%1 is %2").arg(path).arg(bits, 4, 8, QLatin1Char('0'));
        }
        return wrong;
    }

    test::Account first, other;
    QString base, shop, scratch;
};

TEST_F(SharedShopNewFiles, WhatOneAccountMakesTheOtherUsesAndAKilledSyncStopsNobody)
{
    MakeShop(0777);
    const std::string made = Run(first, "first");
    for (const char *step : kSteps)
        EXPECT_NE(made.find(std::string("DID ") + step + "\n"), std::string::npos) << step << "\n" << made;
    for (const char *f : {"Backups", "Invoices", "Invoice Pictures", "Reports", "CCC", "HotSync", "HotSync/HH1/device",
                          "HotSync/HH1/install"})
        EXPECT_TRUE(QFileInfo(File(QString::fromLatin1(f))).isDir()) << f;
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral("tallybay.log"))));
    EXPECT_EQ(WrongBits(0777, 0666), QStringList());

    const std::string again = Run(other, "other");
    for (const char *step : kSteps)
        EXPECT_NE(again.find(std::string("DID ") + step + "\n"), std::string::npos) << step << "\n" << again;
    EXPECT_EQ(again.find("MSGBOX"), std::string::npos) << again;
    EXPECT_EQ(WrongBits(0777, 0666), QStringList());

    // The first account's sync killed after the first rename of its install: the other account's
    // next sync runs (it finishes the install) and nothing the killed one held stops it.
    const std::string killed = Run(first, "killed sync");
    ASSERT_NE(killed.find(" (killed)\n"), std::string::npos) << killed;
    ASSERT_TRUE(QFileInfo::exists(File(QStringLiteral("HotSync/hotsync.unfinished"))));
    // What a kill in the rename of the sync's own mark leaves: its work file, as the first
    // account made it.
    const QString leftMark = File(QStringLiteral("HotSync/hotsync.unfinished.tmp5eed"));
    {
        QFile f(leftMark);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("HH1\n");
    }
    Own(leftMark, first, 0644);
    const std::string next = Run(other, "sync");
    EXPECT_NE(next.find("DID sync\n"), std::string::npos) << next;
    EXPECT_EQ(next.find("another HotSync"), std::string::npos) << next;
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("HotSync/hotsync.unfinished"))));
    EXPECT_FALSE(QFileInfo::exists(leftMark));
    QFile device(File(QStringLiteral("HotSync/HH1/device/Ze18Vendor.pdb")));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.readAll(), QByteArray("Ze18Vendor.pdb"));
    EXPECT_EQ(WrongBits(0777, 0666), QStringList());
}

TEST_F(SharedShopNewFiles, AShopFolderKeptPrivateKeepsWhatIsMadePrivateAndTheOtherIsToldWhy)
{
    MakeShop(0755);
    const std::string made = Run(first, "first");
    for (const char *step : kSteps)
        EXPECT_NE(made.find(std::string("DID ") + step + "\n"), std::string::npos) << step << "\n" << made;
    EXPECT_EQ(WrongBits(0755, 0644), QStringList());

    // Each refusal says what stops this account: the folder (or the log file) it may not write.
    const std::string refused = Run(other, "other");
    const struct {
        const char *step;
        QString path;
    } named[] = {
        {"log", File(QStringLiteral("tallybay.log"))},       {"bill copies", File(QStringLiteral("Invoices"))},
        {"report picture", File(QStringLiteral("Reports"))}, {"CCC export", File(QStringLiteral("CCC"))},
        {"backup", File(QStringLiteral("Backups"))},         {"handheld set-up", File(QStringLiteral("HotSync"))},
        {"queued install", File(QStringLiteral("HotSync"))}, {"sync", File(QStringLiteral("HotSync"))},
    };
    for (const auto &n : named) {
        SCOPED_TRACE(n.step);
        const std::string said = StepOutput(refused, n.step);
        EXPECT_NE(said.find(std::string("FAILED ") + n.step), std::string::npos) << said;
        EXPECT_NE(said.find("'" + n.path.toStdString() + "' cannot be written by this account (tbshopother)"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("another HotSync"), std::string::npos) << said;
    }
    // The bill's copies were refused before anything was made.
    EXPECT_FALSE(AnyFile(File(QStringLiteral("Invoices")), QStringLiteral("PB1_*")));
    EXPECT_EQ(WrongBits(0755, 0644), QStringList());
}

}   // namespace shared_new_files
}   // namespace
