// The tools for a bad week: a backup, scheduled backup, restore or recovery killed at any file
// step; a database with damaged pages or cut in half; read-only files and folders. After each the
// shop keeps its latest whole database, and the backup folder only whole copies.
#include "support/LifecycleFixture.h"

#include "core/ModDBFileLock.h"
#include "core/ModDBRestore.h"
#include "core/zModSafeFile.h"
#include "support/ChildProcess.h"
#include "support/FullDisk.h"
#include "support/QuietStatusSink.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace tb;
using tb::test::Match;

namespace {

const char *const kKilledChildFolder = "TB_DISASTER_FOLDER";
const char *const kKilledChildOperation = "TB_DISASTER_OPERATION";
const char *const kStepVariable = "TB_DISASTER_STEP";
const char *const kBackupVariable = "TB_DISASTER_BACKUP";
const char *const kWriterChildDatabase = "TB_DISASTER_WRITER_DATABASE";
constexpr int kShopProducts = 1 + 3000;
constexpr int kOldProducts = 1 + 40;

class DisasterTest : public test::LifecycleFixture {
protected:
    // The template with products P1 and X1..Xn, inserted in rowid order.
    void MakeShop(int extra)
    {
        MakeCurrentDatabase();
        test::RawSql(strDBFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                               "INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty) "
                                               "SELECT 'X' || i, 'Item ' || i || ' primer and clear coat', i FROM n;")
                                    .arg(extra));
    }
    int Products(const QString &path) const { return Value(path, QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(); }

    // Every file the backup folder holds is whole: none empty, none a work file, every database
    // copy a whole database of this program (what the Restore window may list).
    void ExpectOnlyWholeBackups() const
    {
        for (const QFileInfo &f : QDir(strBackupFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
            SCOPED_TRACE(f.fileName().toStdString());
            EXPECT_GT(f.size(), 0);
            EXPECT_FALSE(IsPartFileName(f.fileName()));
            if (f.fileName().endsWith(QLatin1String(".mdb_backup"))) {
                EXPECT_TRUE(IsWholeProgramDatabase(f.absoluteFilePath()));
            }
        }
    }
};

// ---- damaged files ----

int PageSize(const QByteArray &bytes)
{
    const int raw = uint8_t(bytes[16]) << 8 | uint8_t(bytes[17]);
    return raw == 1 ? 65536 : raw;
}

// The pages (1-based) of a b-tree page `type` (0x0D table leaf, 0x0A index leaf) holding `needle`.
std::vector<int> PagesWith(const QByteArray &bytes, uint8_t type, const QByteArray &needle)
{
    const int size = PageSize(bytes);
    std::vector<int> pages;
    for (int p = 2; p * size <= bytes.size(); ++p) {
        const QByteArray page = bytes.mid((p - 1) * size, size);
        if (uint8_t(page[0]) == type && page.contains(needle)) pages.push_back(p);
    }
    return pages;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

enum class Damage { TablePage, IndexPage, CutInHalf };

// Damages the database the way a failing disk does: one leaf page of the product table or of one
// of its indexes overwritten with junk, or the file cut at half its length.
void DamageFile(const QString &path, Damage damage)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const int size = PageSize(bytes);
    if (damage == Damage::CutInHalf) {
        bytes.truncate((bytes.size() / size / 2) * size + size / 3);
    } else {
        const std::vector<int> pages = damage == Damage::TablePage ? PagesWith(bytes, 0x0D, "primer and clear coat")
                                                                   : PagesWith(bytes, 0x0A, "X2");
        ASSERT_GT(pages.size(), 4u);
        const int page = pages[pages.size() / 2];
        for (int i = 0; i < size; ++i) bytes[(page - 1) * size + i] = char(0x5A ^ (i * 7));
    }
    WriteBytes(path, bytes);
}

// Counted without the program: the product rows whose rowid a lookup reaches in the damaged file.
// A file cut short is first given a header that counts the pages it really has (the engine
// refuses one that claims more), in a copy.
int ReachableProducts(const QString &path, int maxRowid)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray bytes = f.readAll();
    const int size = PageSize(bytes);
    bytes.truncate(bytes.size() / size * size);
    const uint32_t pages = uint32_t(bytes.size() / size);
    for (int i = 0; i < 4; ++i) bytes[28 + i] = char(pages >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) bytes[92 + i] = bytes[24 + i];
    const QString copy = path + QStringLiteral(".count");
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return -1;
    out.close();
    sqlite3 *db = nullptr;
    int found = 0;
    if (sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ProductID FROM Ze18Product WHERE rowid = ?", -1, &st, nullptr) == SQLITE_OK) {
            for (int r = 1; r <= maxRowid; ++r) {
                sqlite3_bind_int(st, 1, r);
                if (sqlite3_step(st) == SQLITE_ROW) ++found;
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    QFile::remove(copy);
    return found;
}

struct DamageCase {
    const char *name;
    Damage damage;
    bool rowsLost;
};

class DamagedDatabase : public DisasterTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDatabase, RecoverKeepsEveryReachableRowAndShowsTheCountsFirst)
{
    const DamageCase &c = GetParam();
    MakeShop(kShopProducts - 1);
    QString lastBackup;
    ASSERT_TRUE(BackupDB(strDBFile, lastBackup));
    DamageFile(strDBFile, c.damage);
    const int reachable = ReachableProducts(strDBFile, kShopProducts);
    ASSERT_GT(reachable, 0);
    if (c.rowsLost) {
        ASSERT_LT(reachable, kShopProducts) << "the damage took rows";
    }

    test::ShownBoxes boxes;    // Yes to the question
    RecoverDatabase();
    CloseDB();
    const int recovered = Products(strDBFile);
    EXPECT_GE(recovered, reachable);
    EXPECT_LE(recovered, kShopProducts);
    EXPECT_EQ(IntegrityProblems(strDBFile), QString());

    const QString shown = boxes.Shown.join(QStringLiteral("\n---\n"));
    if (recovered < kShopProducts) {
        // The question came with the table's count against what the file or the last backup holds.
        const QString line = QStringLiteral("Ze18Product: ") + QLocale(QLocale::English).toString(recovered) + QStringLiteral(" of ") +
                             QLocale(QLocale::English).toString(kShopProducts);
        const qsizetype question = shown.indexOf(QStringLiteral("Accept Recovery?"));
        ASSERT_GE(question, 0) << shown.toStdString();
        EXPECT_TRUE(shown.mid(question).contains(line)) << shown.toStdString();
        EXPECT_TRUE(shown.mid(question).contains(QStringLiteral("Do you want to accept the recovered data?")));
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Your database has been recovered"))) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(RecoveryFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDatabase,
                         ::testing::Values(DamageCase{"JunkTablePage", Damage::TablePage, true},
                                           DamageCase{"JunkIndexPage", Damage::IndexPage, false},
                                           DamageCase{"CutInHalf", Damage::CutInHalf, true}),
                         [](const auto &tc) { return std::string(tc.param.name); });

// A file cut where the ledger starts: every other table is whole, but the ledger's root page points
// only at pages past the end, so not one of its rows can be read. The question before "Accept?"
// still names it, with its 0, and says plainly that it comes back empty.
TEST_F(DisasterTest, RecoveryQuestionNamesATableThatComesBackEmpty)
{
    MakeShop(kShopProducts - 1);
    const int pagesBeforeLedger = Value(strDBFile, QStringLiteral("PRAGMA page_count")).ToLong();
    test::RawSql(strDBFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                           "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjQty, Comment) "
                                           "SELECT 1, 'X' || (i % 3000 + 1), i, 'booking ' || i || ' on the shop floor' FROM n;"));
    QByteArray bytes = FileBytes(strDBFile);
    const int pageSize = PageSize(bytes);
    ASSERT_GT(bytes.size(), qsizetype(2) * pagesBeforeLedger * pageSize / 3) << "the ledger is a good part of the file";
    bytes.truncate(qsizetype(pagesBeforeLedger) * pageSize);
    WriteBytes(strDBFile, bytes);

    test::ShownBoxes boxes;    // Yes to the question
    RecoverDatabase();
    CloseDB();
    const QString shown = boxes.Shown.join(QStringLiteral("\n---\n"));
    const qsizetype question = shown.indexOf(QStringLiteral("Accept Recovery?"));
    ASSERT_GE(question, 0) << shown.toStdString();
    const QString asked = shown.mid(question);
    EXPECT_TRUE(asked.contains(QStringLiteral("    Ze18Adjustment: 0 (the damaged file cannot count its rows and no backup "
                                              "holds them) - this table comes back EMPTY")))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("    Ze18Product: 3,001 of 3,001 (the damaged file)"))) << asked.toStdString();
    EXPECT_EQ(Products(strDBFile), kShopProducts);
}

// Repair and Backup keep the damaged file's bytes first; Repair claims success only for a file that
// passes the integrity check, and otherwise sends the user to Recover.
TEST_F(DisasterTest, BackupAndRepairOfADamagedFileKeepItsBytesAndRepairNeverClaimsAFalseSuccess)
{
    for (const Damage damage : {Damage::TablePage, Damage::IndexPage, Damage::CutInHalf}) {
        SCOPED_TRACE(int(damage));
        QDir(strBackupFolder).removeRecursively();
        QFile::remove(strDBFile);
        MakeShop(kShopProducts - 1);
        DamageFile(strDBFile, damage);
        const QByteArray damaged = FileBytes(strDBFile);

        test::ShownBoxes boxes;
        QString backup;
        ASSERT_TRUE(BackupDB(strDBFile, backup)) << boxes.Shown.join(QStringLiteral("\n")).toStdString();
        CloseDB();
        if (LastBackupWasByteCopy()) {
            EXPECT_EQ(FileBytes(backup), damaged);
            EXPECT_TRUE(Logged(QStringLiteral("it is damaged, so its bytes are copied")));
        }
        QDir(strBackupFolder).removeRecursively();

        boxes.Shown.clear();
        const bool repaired = RepairCompactDB(strDBFile, backup);
        CloseDB();
        const QString shown = boxes.Shown.join(QStringLiteral("\n"));
        const QStringList copies = QDir(strBackupFolder).entryList({QStringLiteral("*.mdb_backup")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << shown.toStdString();
        if (repaired) {
            EXPECT_EQ(IntegrityProblems(strDBFile), QString());
        } else {
            EXPECT_EQ(FileBytes(strDBFile), damaged) << "a failed repair leaves the file as it was";
            EXPECT_TRUE(shown.contains(QStringLiteral("Recover Database"))) << shown.toStdString();
            const QByteArray copy = FileBytes(strBackupFolder + copies.first());
            EXPECT_TRUE(copy == damaged || IsWholeProgramDatabase(strBackupFolder + copies.first()));
        }
    }
}

// A clock whose every reading is a repaint interval after the last: each chance a long job gives
// the windows to repaint is taken, so the test sees every one.
class TickingClock : public sys::Clock {
public:
    explicit TickingClock(QDateTime start) : start_(std::move(start)) {}
    QDateTime Now() const override { return start_.addSecs(ms_ / 1000); }
    int64_t MonotonicMs() const override { return ms_ += kStatusKeepPaintedMs; }
    void SleepMs(int ms) override { ms_ += ms; }

private:
    QDateTime start_;
    mutable int64_t ms_ = 0;
};

// The status window's log, and at each repaint the line last written: what the work was doing.
class PaintedSink : public test::QuietStatusSink {
public:
    QStringList lines;
    QStringList paintedAfter;
    void AppendLogText(const QString &text) override { lines << text.trimmed(); }
    void KeepPainted() override { paintedAfter << (lines.isEmpty() ? QString() : lines.last()); }
    // Lines carry their time first.
    qsizetype PaintedAfter(const QString &line) const
    {
        return std::count_if(paintedAfter.begin(), paintedAfter.end(), [&](const QString &l) { return l.contains(line); });
    }
};

// The copies, the salvage of a file cut short and the counts of its tables run for seconds on a
// shop's database; each lets the windows repaint as it goes, not only the row copy after them.
TEST_F(DisasterTest, RepairAndRecoveryKeepTheWindowsPaintedThroughTheirCopies)
{
    MakeShop(kShopProducts - 1);
    test::RawSql(strDBFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                           "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjQty, Comment) "
                                           "SELECT 1, 'X' || (i % 3000 + 1), i, 'booking ' || i || ' on the shop floor' FROM n;"));
    ASSERT_GT(QFileInfo(strDBFile).size(), 8 << 20);
    TickingClock ticking(clock.Now());
    sys::SetClock(&ticking);
    PaintedSink sink;
    StatusSink *const before = CurrentStatusSink();
    SetStatusSink(&sink);
    struct Restore {
        StatusSink *sink;
        sys::Clock *clock;
        ~Restore()
        {
            SetStatusSink(sink);
            sys::SetClock(clock);
        }
    } restore{before, &clock};

    QString backup;
    test::ShownBoxes boxes;
    ASSERT_TRUE(RepairCompactDB(strDBFile, backup)) << boxes.Shown.join(QStringLiteral("\n")).toStdString();
    CloseDB();
    // The engine's copy into the backup folder, a few megabytes a step, before the rebuild.
    EXPECT_GE(sink.PaintedAfter(QStringLiteral("Starting Database Repair/Compact")), 2) << sink.lines.join('\n').toStdString();

    DamageFile(strDBFile, Damage::CutInHalf);
    sink.lines.clear();
    sink.paintedAfter.clear();
    RecoverDatabase();
    CloseDB();
    ASSERT_TRUE(boxes.Shown.join(QStringLiteral("\n")).contains(QStringLiteral("Your database has been recovered")));
    // The damaged file's bytes into the backup folder, then its salvage copy and its counts, all
    // before the first table's rows.
    EXPECT_GE(sink.PaintedAfter(QStringLiteral("Starting Database Backup of ")), 2) << sink.lines.join('\n').toStdString();
    EXPECT_GE(sink.PaintedAfter(QStringLiteral("Completed File Backup")), 2) << sink.lines.join('\n').toStdString();
}

// ---- read-only files and folders ----

TEST_F(DisasterTest, ReadOnlyFilesAndFoldersAreNamedAsSuch)
{
    MakeShop(10);
    struct Case {
        const char *name;
        QString path;          // made read-only
        bool folder;
        std::function<void()> run;
    };
    QString backup;
    const QString appFolder = QDir::cleanPath(strAppPath);
    const QString backups = QDir::cleanPath(strBackupFolder);
    QDir().mkpath(backups);
    const std::vector<Case> cases = {
        {"compact of a read-only database file", strDBFile, false, [&] { RepairCompactDB(strDBFile, backup); }},
        {"compact in a read-only program folder", appFolder, true, [&] { RepairCompactDB(strDBFile, backup); }},
        {"backup into a read-only backup folder", backups, true, [&] { BackupDB(strDBFile, backup); }},
        {"update in a read-only program folder", appFolder, true,
         [&] {
             test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = DBVersion - 1;"));
             ResetLifecycleState();
             OpenDB(true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.folder ? 0555 : 0444), 0);
        test::ShownBoxes boxes;
        c.run();
        CloseDB();
        ::chmod(QFile::encodeName(c.path).constData(), c.folder ? 0755 : 0644);
        const QString shown = boxes.Shown.join(QStringLiteral("\n"));
        const QString named = (c.folder ? QStringLiteral("The folder '") : QStringLiteral("The file '")) + c.path +
                              QStringLiteral("' is read-only.");
        EXPECT_TRUE(shown.contains(named)) << shown.toStdString() << " / " << named.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("already in use"))) << shown.toStdString();
        EXPECT_EQ(Products(strDBFile), 11) << "nothing lost";
        test::RawSql(strDBFile, QStringLiteral("UPDATE Ze18Version SET DBVersion = %1;").arg(TemplateVersion()));
    }
}

// ---- work files of interrupted runs ----

TEST_F(DisasterTest, ANormalOpenRemovesAnyRecoveryFileButOneKeptForInspection)
{
    MakeShop(10);
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept by an update" : "left by a recovery killed early");
        ASSERT_TRUE(QFile::copy(EmptyTemplatePath(), RecoveryFilePath()));
        if (kept) MarkWorkFileKept(RecoveryFilePath());
        QDir().mkpath(strBackupFolder);
        // An older release's empty placeholder, a killed backup's work file and its journal.
        const struct {
            const char *name;
            QByteArray bytes;
        } left[] = {{"TalBay-24-03-05 02-07-09pm Tue.mdb_backup", QByteArray()},
                    {"TalBay-24-03-05 02-07-10pm Tue.mdb_backup.part", QByteArray("SQLite format 3")},
                    {"TalBay-24-03-05 02-07-10pm Tue.mdb_backup.part-journal", QByteArray(512, 'j')}};
        for (const auto &f : left) WriteBytes(strBackupFolder + QString::fromLatin1(f.name), f.bytes);
        ASSERT_TRUE(OpenDB(true));
        CloseDB();
        EXPECT_EQ(QFile::exists(RecoveryFilePath()), kept);
        EXPECT_TRUE(QDir(strBackupFolder).entryList(QDir::Files).isEmpty()) << QDir(strBackupFolder).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
        QFile::remove(RecoveryFilePath());
    }
}

// ---- killed at every file step ----

// The child's side: runs one operation and is killed at its n-th file step; prints FINISHED when
// the operation ends before that step.
TEST(DisasterChild, KilledAtFileStep)
{
    if (!test::IsChild(kKilledChildFolder)) GTEST_SKIP() << "runs only as the child of KilledAtEveryFileStep";
    sys::FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    sys::SetClock(&clock);
    test::UseProgramFolder(test::ChildValue(kKilledChildFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    const test::KillAtFileStep kill(test::ChildValue(kStepVariable).toInt());
    const QString op = test::ChildValue(kKilledChildOperation);
    QString backup, why;
    if (op == QLatin1String("backup")) {
        OpenDB(true);
        BackupDB(strDBFile, backup);
    } else if (op == QLatin1String("scheduled")) {
        ScheduledBackup(24);
    } else if (op.startsWith(QLatin1String("restore"))) {
        EXPECT_TRUE(RestoreBackupFile(test::ChildValue(kBackupVariable), strDBFile, true, why)) << why.toStdString();
    } else if (op == QLatin1String("recover")) {
        OpenDB(true);
        RecoverDatabase();
    }
    std::cout << "FINISHED after " << kill.Steps() << " steps" << std::endl;
}

// Another workstation killed in the middle of a save: its journal stays beside the database, hot,
// and the pages it had already written stay in the file.
TEST(DisasterChild, WriterKilledMidCommit)
{
    if (!test::IsChild(kWriterChildDatabase)) GTEST_SKIP() << "runs only as the child of KilledAtEveryFileStep";
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(test::ChildValue(kWriterChildDatabase).toUtf8().constData(), &db), SQLITE_OK);
    // A one-page cache spills the changed pages into the file long before the commit.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; DELETE FROM Ze18Product WHERE rowid % 2 = 0; "
                               "UPDATE Ze18Product SET OnHandQty = OnHandQty + 1000;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::cout << "KILLED MID-COMMIT" << std::endl;
    std::raise(SIGKILL);
}

class KilledAtEveryFileStep : public DisasterTest, public ::testing::WithParamInterface<const char *> {
protected:
    // Leaves the database as a workstation killed mid-commit does: its hot journal beside it.
    void KillAWriterMidCommit()
    {
        const QByteArray before = FileBytes(strDBFile);
        QProcess writer;
        ASSERT_TRUE(test::StartChild(writer, QStringLiteral("DisasterChild.WriterKilledMidCommit"),
                                     {{QString::fromLatin1(kWriterChildDatabase), strDBFile}}));
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAll().toStdString();
        const QByteArray journal = FileBytes(strDBFile + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.startsWith(QByteArray::fromHex("d9d505f920a163d7"))) << "the journal is hot";
        ASSERT_NE(FileBytes(strDBFile), before) << "the killed save had written into the file";
    }
};

TEST_P(KilledAtEveryFileStep, TheNextStartOpensTheLatestWholeDatabase)
{
    const QString op = QString::fromLatin1(GetParam());
    const bool restore = op.startsWith(QLatin1String("restore"));
    const bool killedWriter = op == QLatin1String("restoreAfterKilledWriter");
    const QString oldCopy = strAppPath + QStringLiteral("old.mdb_backup");
    bool finished = false;
    for (int step = 1; step < 80 && !finished; ++step) {
        SCOPED_TRACE(step);
        // The shop as it was before the run: its database, a backup folder with one whole copy.
        QDir(strBackupFolder).removeRecursively();
        for (const QString &f : QDir(strAppPath).entryList({QStringLiteral("TalBay.mdb*"), QStringLiteral("Recover.mdb*")}, QDir::Files))
            if (!f.endsWith(QLatin1String("_empty"))) QFile::remove(strAppPath + f);
        QFile::remove(oldCopy);
        if (restore) {
            MakeShop(kOldProducts - 1);
            ASSERT_TRUE(QFile::rename(strDBFile, oldCopy));
        }
        MakeShop(kShopProducts - 1);
        if (killedWriter) KillAWriterMidCommit();

        QProcess child;
        ASSERT_TRUE(test::StartChild(child, QStringLiteral("DisasterChild.KilledAtFileStep"),
                                     {{QString::fromLatin1(kKilledChildFolder), folder.Path()},
                                      {QString::fromLatin1(kKilledChildOperation), op},
                                      {QString::fromLatin1(kStepVariable), QString::number(step)},
                                      {QString::fromLatin1(kBackupVariable), oldCopy}}));
        ASSERT_TRUE(child.waitForFinished(120000));
        const std::string output = child.readAll().toStdString();
        finished = child.exitStatus() == QProcess::NormalExit;
        if (finished) {
            EXPECT_NE(output.find("FINISHED"), std::string::npos) << output;
            EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        }

        // The next start: every offer of a complete copy is taken.
        test::ShownBoxes boxes;
        ASSERT_TRUE(OpenDB(true)) << output << boxes.Shown.join(QStringLiteral("\n")).toStdString();
        CloseDB();
        const int products = Products(strDBFile);
        if (restore) {
            EXPECT_TRUE(products == kShopProducts || products == kOldProducts) << products << output;
            if (finished) {
                EXPECT_EQ(products, kOldProducts);
            }
        } else {
            EXPECT_EQ(products, kShopProducts) << output;
        }
        EXPECT_EQ(IntegrityProblems(strDBFile), QString());
        EXPECT_FALSE(QFile::exists(strDBFile + QStringLiteral("-journal")));
        if (restore && finished) {
            // The replaced database was kept first, as it stood once its last save was undone.
            const QStringList kept = QDir(strBackupFolder).entryList({QStringLiteral("TalBay-*.mdb_backup")}, QDir::Files);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(Products(strBackupFolder + kept.first()), kShopProducts);
        }
        ExpectOnlyWholeBackups();
        for (const QString &f : QDir(strAppPath).entryList(QDir::Files))
            EXPECT_FALSE(f.contains(QLatin1String(".part")) || f.endsWith(QLatin1String(".restoring")) ||
                         f.startsWith(QLatin1String("Recover.mdb")) || f == QLatin1String("compact.mdb"))
                << f.toStdString() << " left after " << output;
    }
    EXPECT_TRUE(finished) << "the run has more file steps than the test tries";
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledAtEveryFileStep, ::testing::Values("backup", "scheduled", "restore", "restoreAfterKilledWriter", "recover"),
                         [](const auto &tc) { return std::string(tc.param); });

} // namespace
