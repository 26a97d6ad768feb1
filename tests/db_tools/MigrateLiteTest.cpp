// The Lite migration: the checked source, the copy of the six tables with their value rules, line
// numbering and header links, and the all-or-nothing replacement of the program database.
#include "support/LifecycleFixture.h"

#include "core/ModDBBackup.h"
#include "core/ModDBFileLock.h"
#include "core/zModStatus.h"
#include "db_tools/ModMigrateLite.h"
#include "support/JetFixtures.h"
#include "support/LiteFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace tb::test {
namespace {

using vb::Null;
using Rows = std::vector<std::vector<vb::Variant>>;

// The two titles mark how far the command got. The first belongs to a source refused by the check,
// before the program database is closed; the second to work that had begun and was given up.
const QString kNotPossible = QStringLiteral("Migration Not Possible");
const QString kFailed = QStringLiteral("Migration Failed");

// Turns literal names into the column list for LiteFixture::Insert. The values of each row have to
// stand in the same order as the names given here.
QStringList Cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names) out << QString::fromLatin1(n);
    return out;
}

// Starts each test with the shop's own database made and open, as it is when a user picks the
// command. The tests queue the answers in prompts, run the command and then compare the files, the
// log and the count in terminated. Snapshot and Checksum serve the runs that must change nothing,
// Row and Count those that must succeed.
class MigrateLiteTest : public LifecycleFixture {
protected:
    void SetUp() override
    {
        LifecycleFixture::SetUp();
        // The database has to exist before OpenDB can open it. It holds the product P1, which the
        // success test later expects to be gone.
        MakeCurrentDatabase();
        ASSERT_TRUE(OpenDB(true));
        // Only the path is set and its folder made. Each test creates the file itself, because
        // several need a faulty one or none at all.
        litePath = folder.File(QStringLiteral("Lite/TBLite.mdb"));
        QDir().mkpath(folder.File(QStringLiteral("Lite")));
    }

    // The shop's Lite database of the migration's examples.
    void FillLite(LiteFixture &lite)
    {
        const QDateTime d(QDate(2023, 4, 1), QTime(8, 15, 0));
        // T1 has an empty comment and T2 none. The two must still differ after the migration.
        lite.Insert(QStringLiteral("Ze18Technician"), Cols({"TechID", "TechName", "DateUpdated", "TechComment"}),
                    {{"T1", "Ann Lee", d, ""}, {"T2", "Bo Diaz", Null, Null}});
        // The ReorderQty values cover the pack-size rule: 0, -1, 0.5 and no value all become a
        // pack size of 1, and 12 stays 12. Product A also has an empty text as its DateImported,
        // which must turn into no value, and B has no barcode.
        lite.Insert(QStringLiteral("Ze18Product"),
                    Cols({"ProductID", "ProductName", "Barcode", "ReorderQty", "OnHandQty", "Status", "Cost", "Billable",
                          "DateImported", "Manufacturer"}),
                    {{"A", "Primer", "111", 0.0f, 5.0f, int32_t(0), 3.25, true, "", ""},
                     {"B", "Clear", Null, -1.0f, 1.5f, int32_t(99), 10.0, false, d, "Binks"},
                     {"C", "Sandpaper", "333", 0.5f, 40.0f, int32_t(0), 0.5, true, d, Null},
                     {"D", "Tape", "444", Null, 2.0f, int32_t(0), 1.0, true, d, "3M"},
                     {"E", "Filler", "555", 12.0f, 7.0f, int32_t(10), 8.0, true, d, "Bondo"}});
        lite.Insert(QStringLiteral("Ze18POHeader"), Cols({"POID", "VendorID", "PODate", "Status", "POComment"}),
                    {{"PO1", "ACME", d, int32_t(10), "rush"}, {"PO2", "BINKS", d, int32_t(0), Null}});
        // PO1's lines follow neither product nor ID order. By product they are A (3), B (9), C (7)
        // and get the numbers 1, 2, 3; by ID, C would come before B. PO2 shows that the numbers
        // begin again at 1. The B line has no ProductReorderQty and must arrive without a
        // conversion quantity.
        lite.Insert(QStringLiteral("Ze18PODetail"),
                    Cols({"PODetailID", "POID", "ProductID", "QtyOrdered", "ProductReorderQty", "ProductCost"}),
                    {{int32_t(7), "PO1", "C", 2.0f, 6.0f, 3.0},
                     {int32_t(3), "PO1", "A", 1.0f, 6.0f, 4.0},
                     {int32_t(9), "PO1", "B", 3.0f, Null, 5.0},
                     {int32_t(12), "PO2", "E", 1.0f, 12.0f, 6.0},
                     {int32_t(11), "PO2", "D", 4.0f, 1.0f, 7.0}});
        // Two bills share the order number R1. Header and lines therefore belong together by
        // BillID and ROID; going by ROID alone would mix the open bill with the closed one.
        lite.Insert(QStringLiteral("Ze18ROHeader"), Cols({"BillID", "ROID", "RODate", "Status", "ROComment"}),
                    {{int32_t(0), "R1", d, int32_t(0), "open"}, {int32_t(1), "R1", d, int32_t(99), "closed"}});
        lite.Insert(QStringLiteral("Ze18RODetail"),
                    Cols({"RODetailID", "BillID", "ROID", "ProductID", "TechID", "Qty", "UseLocationID"}),
                    {{int32_t(21), int32_t(0), "R1", "B", "T1", 1.0f, "HOOD"},
                     {int32_t(20), int32_t(1), "R1", "C", "T2", 2.0f, ""},
                     {int32_t(22), int32_t(0), "R1", "A", "T1", 0.5f, Null}});
    }

    // Queues the three boxes that come before the chosen file is checked. The caller has to add
    // the box that ends the command, and do so afterwards, since the order of the calls is the
    // order expected.
    void ExpectUpToTheCheck(const QString &path)
    {
        prompts.ExpectMsgBox(QStringLiteral("Migrate?"), QStringLiteral("Do you want to migrate data now?"), vb::vbYes,
                             Match::Contains)
            .ExpectOpenFile(QStringLiteral("Select File"), path)
            .ExpectMsgBox(QStringLiteral("Exit Sidewheel"), QStringLiteral("Before you start the migration please exit"),
                          vb::vbOK, Match::Contains);
    }
    void ExpectSuccess()
    {
        prompts.ExpectMsgBox(QStringLiteral("Restart Sidewheel"),
                             QStringLiteral("Migration Completed.  Please restart the Sidewheel and manually perform a "
                                            "sync before you continue.  This program will now exit."));
    }

    // Every table of the database file, row by row, as text: "as before" means equal.
    QString Snapshot() const
    {
        QString out;
        // Opened by its path, apart from the program's own dbMain, so the snapshot reads what is
        // in the file.
        dao::Database db = dao::OpenDatabase(strDBFile);
        for (const dao::TableDef &t : db.TableDefs()) {
            out += t.Name + QLatin1Char('\n');
            // Without a fixed order two reads of the same rows could differ as text.
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + t.Name + QStringLiteral(" ORDER BY rowid"));
            for (; !rs.EOF(); rs.MoveNext()) {
                for (int c = 0; c < rs.FieldCount(); ++c) {
                    const vb::Variant v = rs.Fields(c).Value();
                    // A missing value is written as a mark of its own, so an empty text that
                    // turned into no value shows up: a row of the two reads "|<null>|".
                    out += (v.IsNull() ? QStringLiteral("<null>") : v.ToString()) + QLatin1Char('|');
                }
                out += QLatin1Char('\n');
            }
            rs.Close();
        }
        // Closed so that the snapshot leaves no connection of its own on the file the command is
        // about to replace.
        db.Close();
        return out;
    }
    // Compares a file byte for byte. That is stricter than Snapshot and also works for files that
    // are no database.
    static QByteArray Checksum(const QString &path)
    {
        return QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256);
    }
    // The values of one row of the migrated database.
    static dao::Recordset Row(const QString &sql, const dao::Params &params)
    {
        dao::Database db = dao::OpenDatabase(strDBFile);
        return db.OpenRecordset(sql, params);
    }
    int Count(const QString &table) const
    {
        return Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM ") + table).ToLong();
    }
    // The status lines that went to the log, in order, without their time stamps.
    QStringList LoggedLinesContaining(const QStringList &needles) const
    {
        QStringList out;
        // A line counts when it ends with one of the texts, and that text is returned in its
        // place, which drops the time stamp. The result follows the log's order and keeps repeats,
        // so comparing it with the list of texts shows that each was logged once and in that
        // order.
        for (const QString &l : LogLines())
            for (const QString &n : needles)
                if (l.endsWith(n)) out << n;
        return out;
    }

    // The file the tests build their Lite database in and then pick in the file box.
    QString litePath;
};

// Walks through the three ways out before the source is checked: No to the question, no file
// chosen, and a path that does not exist. One snapshot taken at the start covers all three runs.
TEST_F(MigrateLiteTest, NoCancelAndAMissingFileChangeNothing)
{
    const QString before = Snapshot();
    prompts.ExpectMsgBox(QStringLiteral("Migrate?"), QStringLiteral("ALL DATA IN THE PRO VERSION WILL BE DELETED"), vb::vbNo,
                         Match::Contains);
    mnuMigrateLite_Click();
    prompts.Verify();
    // The approval is logged only after a Yes. This must be checked before the next run, which
    // does log it.
    EXPECT_FALSE(Logged(QStringLiteral("User approved")));

    // An empty path is what the file question gives back when the user cancels it.
    prompts.ExpectMsgBox(QStringLiteral("Migrate?"), QString(), vb::vbYes, Match::Contains)
        .ExpectOpenFile(QStringLiteral("Select File"), QString());
    mnuMigrateLite_Click();
    prompts.Verify();
    // One entry after two runs: the No left none and this Yes left one.
    EXPECT_EQ(CountLog(QStringLiteral("User approved deleting Pro data and importing data")), 1);
    EXPECT_FALSE(Logged(QStringLiteral("Lite Database:")));

    const QString missing = folder.File(QStringLiteral("Lite/gone.mdb"));
    prompts.ExpectMsgBox(QStringLiteral("Migrate?"), QString(), vb::vbYes, Match::Contains)
        .ExpectOpenFile(QStringLiteral("Select File"), missing)
        .ExpectMsgBox(QStringLiteral("Missing File"), QStringLiteral("The source file specified does not exist.\r\n\r\n") + missing);
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Snapshot(), before);
    // No backup either, as a backup belongs to the work and none of the runs got that far.
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
    EXPECT_EQ(terminated, 0);
}

// Each case picks a different wrong file and expects its own reason. Whatever the file, it must
// stay as it was, the database must stay open and no backup may be made.
TEST_F(MigrateLiteTest, ABadSourceIsRefusedWithItsReasonBeforeAnythingChanges)
{
    // The shop's own database, a copy of it elsewhere and one of its backups: a Pro database
    // chosen by mistake must never empty the one in use.
    const QString pro = QStringLiteral(" is a Tallybay Pro database, not a Tallybay Lite one.  Nothing has been changed.");
    // QFile::copy does not create folders, so the backup folder has to be there first.
    QDir().mkpath(strBackupFolder);
    const QString backup = BackupFileName(strDBFile, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    ASSERT_TRUE(QFile::copy(strDBFile, backup));
    // The copy has a path of its own. A check that only compared the chosen path with strDBFile
    // would let it through.
    const QString copied = folder.File(QStringLiteral("Lite/TalBay.mdb"));
    struct Case {
        const char *name;
        // Called when the case's turn comes and not while the table is built, because two cases
        // make their faulty Lite database at the same litePath.
        std::function<QString()> make;   // the path to pick
        QString reason;                  // empty: the Pro database's own text
    };
    // The Lite cases leave out one thing each: the second argument of LiteFixture names a missing
    // table, the third a missing column as table and column with a dot between. The cases without
    // a reason must all be recognised as Pro databases.
    const std::vector<Case> cases = {
        {"text file", [&] { folder.Write(QStringLiteral("Lite/notes.mdb"), "just some notes\n"); return folder.File(QStringLiteral("Lite/notes.mdb")); },
         QStringLiteral("it is not a database this program can read.")},
        {"zero bytes", [&] { folder.Write(QStringLiteral("Lite/empty.mdb"), ""); return folder.File(QStringLiteral("Lite/empty.mdb")); },
         QStringLiteral("it is an empty file (0 bytes), not a database.")},
        {"no repair-order lines", [&] { LiteFixture l(litePath, QStringLiteral("Ze18RODetail")); return litePath; },
         QStringLiteral("it has no table Ze18RODetail.")},
        {"no pack size on lines",
         [&] { LiteFixture l(litePath, QString(), QStringLiteral("Ze18PODetail.ProductReorderQty")); return litePath; },
         QStringLiteral("its table Ze18PODetail has no column ProductReorderQty.")},
        {"the program's own database", [&] { return strDBFile; }, QString()},
        {"a copy of the program's database", [&] { QFile::copy(strDBFile, copied); return copied; }, QString()},
        {"a backup of the program's database", [&] { return backup; }, QString()},
        {"a damaged backup of the program's database", [&] {
             // Another day and time than the whole backup above, so the two files get different
             // names.
             const QString cut = BackupFileName(strDBFile, QDateTime(QDate(2024, 3, 6), QTime(9, 1, 2)));
             QFile f(cut);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // Only the first 1500 bytes are kept. The file must still be refused as a Pro
             // database and not as one that cannot be read. It is closed when the lambda returns,
             // so the bytes are on disk before the checksum is taken.
             f.write(FileBytes(strDBFile).left(1500));
             return cut;
         }, QString()},
    };
    // Taken once for all cases: were one of them to change the database, the comparison after the
    // loop would fail.
    const QString before = Snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const QByteArray sum = Checksum(path);
        // An empty reason selects the Pro text. With a reason the box reads, for example, "The
        // file ... cannot be migrated: it has no table Ze18RODetail.  Nothing has been changed."
        const QString text = c.reason.isEmpty() ? QStringLiteral("The file ") + path + pro
                                                : QStringLiteral("The file ") + path + QStringLiteral(" cannot be migrated: ") +
                                                      c.reason + QStringLiteral("  Nothing has been changed.");
        // Listed after make(), because the damaged backup is itself written to the backup folder.
        const QStringList backups = BackupFolderFiles();
        ExpectUpToTheCheck(path);
        prompts.ExpectMsgBox(kNotPossible, text);
        mnuMigrateLite_Click();
        prompts.Verify();
        EXPECT_TRUE(blnDBOpen);
        EXPECT_EQ(Checksum(path), sum);
        // The log grows from case to case, but each text differs in its path or its reason, so an
        // earlier entry cannot satisfy a later case.
        EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: ") + text));
        EXPECT_EQ(BackupFolderFiles(), backups);
    }
    EXPECT_EQ(Snapshot(), before);
    // The line is logged when the work begins. Its absence shows that every case ended at the
    // check.
    EXPECT_FALSE(Logged(QStringLiteral("Closing Pro database")));
    EXPECT_EQ(terminated, 0);
}

// Jet files, the Lite edition's own kind: one without the Lite tables, cut and flipped copies and
// an ACE header the reader cannot follow. Each is refused with its reason, the program database and
// the file stay as they were, and nothing crashes.
TEST_F(MigrateLiteTest, JetFilesAreReadAndRefusedWithTheirReason)
{
    const QString nwind = JetFixture("nwind.mdb");
    TB_REQUIRE_JET_FIXTURE(nwind);
    // The copies are made from these bytes in memory. The first case picks the fixture file
    // itself, so the checksum guards that file as well.
    const QByteArray good = FileBytes(nwind);
    auto copy = [&](const char *name, QByteArray bytes) {
        folder.Write(QStringLiteral("Lite/") + QLatin1String(name), bytes);
        return folder.File(QStringLiteral("Lite/") + QLatin1String(name));
    };
    // Overwrites bytes at an offset with as many new ones, so the file keeps its size and only the
    // mark under test is wrong. The array is copied first, so one case's change does not reach the
    // next.
    auto patched = [&](int at, const QByteArray &with) { QByteArray b = good; b.replace(at, with.size(), with); return b; };
    struct Case {
        const char *name;
        std::function<QString()> make;
        QString reason;
        // Contains is for the cases whose full text is not spelled out here; the others compare
        // the whole sentence.
        Match match = Match::Exact;
    };
    // 1000001 bytes are 488 pages of 2048 and 577 bytes more, so the file is seen to be cut short.
    // 200 whole pages give no such hint, and there only the common part of the refusal is checked.
    // The byte 0x7f is the 127 named in the version message. The ACE signature is given with its
    // length of 16 because its last byte is a zero, which would otherwise end the text.
    const std::vector<Case> cases = {
        {"a Jet 3 file without the Lite tables", [&] { return nwind; }, QStringLiteral("it has no table Ze18Technician.")},
        {"cut inside a page", [&] { return copy("cut.mdb", good.left(1000001)); },
         QStringLiteral("it is a damaged Jet database: the file is cut short (1000001 bytes, not whole pages of 2048).")},
        {"the signature flipped", [&] { return copy("sig.mdb", patched(4, "Standard Jxt DB")); },
         QStringLiteral("it is not a database this program can read.")},
        {"an unknown version byte", [&] { return copy("ver.mdb", patched(0x14, QByteArray(1, '\x7f'))); },
         QStringLiteral("it is a damaged Jet database: its Jet version mark (127) is none this program knows.")},
        {"cut at a page boundary", [&] { return copy("pages.mdb", good.left(200 * 2048)); },
         QStringLiteral(" cannot be migrated: it "), Match::Contains},
        {"an ACE header the library cannot follow",
         [&] { return copy("ace.accdb", patched(4, QByteArray("Standard ACE DB\0", 16)).replace(0x14, 1, QByteArray(1, '\x02'))); },
         QStringLiteral("cannot be migrated: it is an Access 2007 or later (.accdb) database that this program cannot read: "),
         Match::Contains},
    };
    const QString before = Snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const QByteArray sum = Checksum(path);
        ExpectUpToTheCheck(path);
        // For a Contains case the reason alone is expected somewhere in the box. Otherwise the
        // full sentence is put together around it with the path.
        prompts.ExpectMsgBox(kNotPossible,
                             c.match == Match::Contains ? c.reason
                                                        : QStringLiteral("The file ") + path + QStringLiteral(" cannot be migrated: ") +
                                                              c.reason + QStringLiteral("  Nothing has been changed."),
                             vb::vbOK, c.match);
        mnuMigrateLite_Click();
        prompts.Verify();
        EXPECT_TRUE(blnDBOpen);
        EXPECT_EQ(Checksum(path), sum);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
    EXPECT_FALSE(Logged(QStringLiteral("Closing Pro database")));
    EXPECT_EQ(terminated, 0);
}

TEST_F(MigrateLiteTest, RemoteClientGetsOnlyNotPermitted)
{
    // The refusal comes before the first question. Only this one box is queued, and the log must
    // hold no approval.
    blnRemoteClient = 1;
    prompts.ExpectMsgBox(QStringLiteral("Not Permitted"),
                         QStringLiteral("This option should be run on the server computer only.  Not permitted on this "
                                        "client workstation computer."));
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_FALSE(Logged(QStringLiteral("User approved")));
    EXPECT_TRUE(blnDBOpen);
}

// Follows the rows of FillLite into the new database table by table, then checks the order in
// which the work was logged. The expected values below are worked out from those rows, so a change
// in FillLite has to be carried over here.
TEST_F(MigrateLiteTest, AShopsLiteDatabaseMigratesIntoANewDatabase)
{
    LiteFixture lite(litePath);
    FillLite(lite);
    ExpectUpToTheCheck(litePath);
    ExpectSuccess();
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_EQ(terminated, 1);
    // The backup is of the shop's database as it was before the migration, and one run makes
    // exactly one.
    EXPECT_EQ(BackupFolderFiles().filter(QStringLiteral(".mdb_backup")).size(), 1);
    // The new database is built in a work file. After a success nothing of it may be left under
    // that name.
    EXPECT_FALSE(QFileInfo::exists(MigrateWorkFile()));
    // Order headers and lines must carry exactly this time as their upload date.
    const QDateTime now = clock.Now();

    // The database is a new one: the shop's old product is gone, the lookups are a new database's.
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT COUNT(*) FROM Ze18Product WHERE ProductID = 'P1'")).ToLong(), 0);
    // These tables must hold as many rows as the empty template, so neither the shop's old entries
    // nor anything from the Lite file got into them.
    for (const char *t : {"Ze18Class", "Ze18Vendor", "Ze18Adjustment", "Ze18Kits"})
        EXPECT_EQ(Count(QString::fromLatin1(t)), Value(EmptyTemplatePath(), QStringLiteral("SELECT COUNT(*) FROM ") +
                                                                                 QString::fromLatin1(t)).ToLong()) << t;
    EXPECT_EQ(Count(QStringLiteral("Ze18UseLocation")), 26);

    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT TechComment FROM Ze18Technician WHERE TechID = 'T1'")).ToString(), QString());
    // The text comparison alone might not tell an empty comment from none, so IsNull is checked
    // for both technicians.
    EXPECT_FALSE(Value(strDBFile, QStringLiteral("SELECT TechComment FROM Ze18Technician WHERE TechID = 'T1'")).IsNull());
    EXPECT_TRUE(Value(strDBFile, QStringLiteral("SELECT TechComment FROM Ze18Technician WHERE TechID = 'T2'")).IsNull());

    // Product, expected pack size and expected status. The one old Status value has to arrive in
    // both POStatusID and Status, as B's 99 shows.
    const struct { const char *id; double packSize; int status; } products[] = {
        {"A", 1, 0}, {"B", 1, 99}, {"C", 1, 0}, {"D", 1, 0}, {"E", 12, 10}};
    for (const auto &p : products) {
        SCOPED_TRACE(p.id);
        dao::Recordset rs = Row(QStringLiteral("SELECT * FROM Ze18Product WHERE ProductID = ?"), {QString::fromLatin1(p.id)});
        ASSERT_FALSE(rs.EOF());
        EXPECT_DOUBLE_EQ(rs(QStringLiteral("VendorUSize")).Value().ToDouble(), p.packSize);
        // The old ReorderQty was the pack size and now stands in VendorUSize. The column of the
        // same name must stay without a value, or 12 would also be read as a quantity to reorder.
        EXPECT_TRUE(rs(QStringLiteral("ReorderQty")).Value().IsNull());
        // FillLite names no vendor for its products, and each of them arrives with this one.
        EXPECT_EQ(rs(QStringLiteral("VendorID")).Value().ToString(), QStringLiteral("Primary"));
        EXPECT_EQ(rs(QStringLiteral("POStatusID")).Value().ToLong(), p.status);
        EXPECT_EQ(rs(QStringLiteral("Status")).Value().ToLong(), p.status);
    }
    // An empty text stays empty in a text column and is no value in a date column.
    dao::Recordset a = Row(QStringLiteral("SELECT Manufacturer, DateImported, Barcode FROM Ze18Product WHERE ProductID = 'A'"), {});
    EXPECT_FALSE(a(QStringLiteral("Manufacturer")).Value().IsNull());
    EXPECT_EQ(a(QStringLiteral("Manufacturer")).Value().ToString(), QString());
    EXPECT_TRUE(a(QStringLiteral("DateImported")).Value().IsNull());
    a.Close();
    EXPECT_TRUE(Value(strDBFile, QStringLiteral("SELECT Barcode FROM Ze18Product WHERE ProductID = 'B'")).IsNull());

    // Purchase orders: new header IDs, lines numbered by product within their own order.
    dao::Recordset heads = Row(QStringLiteral("SELECT POID, POHeaderID, VendorID, DateUploaded FROM Ze18POHeader ORDER BY POID"), {});
    // Keeps the header ID and vendor of each order, so that the lines can be checked against their
    // own header further down.
    std::map<QString, std::pair<QString, QString>> poHeader;
    for (; !heads.EOF(); heads.MoveNext()) {
        const QString id = heads(QStringLiteral("POHeaderID")).Value().ToString();
        EXPECT_FALSE(id.isEmpty());
        // The IDs are made anew in each run. Only their length and their being different can be
        // checked, not a fixed value.
        EXPECT_LE(id.size(), 20);
        EXPECT_EQ(heads(QStringLiteral("DateUploaded")).Value().ToDate(), now);
        poHeader[heads(QStringLiteral("POID")).Value().ToString()] = {id, heads(QStringLiteral("VendorID")).Value().ToString()};
    }
    heads.Close();
    // Needed before the look-ups below: operator[] would quietly add an empty entry for a missing
    // order, and the lines would then be compared with empty texts.
    ASSERT_EQ(poHeader.size(), 2u);
    EXPECT_NE(poHeader["PO1"].first, poHeader["PO2"].first);
    // Lines in the order of their numbers. A convQty of -1 stands for "no value expected", as for
    // the B line that had no pack size.
    const struct { int detailID; const char *po, *product; int line; double convQty; } poLines[] = {
        {3, "PO1", "A", 1, 6}, {9, "PO1", "B", 2, -1}, {7, "PO1", "C", 3, 6}, {11, "PO2", "D", 1, 1}, {12, "PO2", "E", 2, 12}};
    EXPECT_EQ(Count(QStringLiteral("Ze18PODetail")), 5);
    for (const auto &l : poLines) {
        SCOPED_TRACE(l.detailID);
        dao::Recordset rs = Row(QStringLiteral("SELECT * FROM Ze18PODetail WHERE PODetailID = ?"), {int32_t(l.detailID)});
        ASSERT_FALSE(rs.EOF());
        EXPECT_EQ(rs(QStringLiteral("POID")).Value().ToString(), QString::fromLatin1(l.po));
        EXPECT_EQ(rs(QStringLiteral("ProductID")).Value().ToString(), QString::fromLatin1(l.product));
        EXPECT_EQ(rs(QStringLiteral("LineNumber")).Value().ToLong(), l.line);
        EXPECT_EQ(rs(QStringLiteral("POHeaderID")).Value().ToString(), poHeader[QString::fromLatin1(l.po)].first);
        // The vendor is taken from the order's header, so PO1's lines say ACME and PO2's say
        // BINKS.
        EXPECT_EQ(rs(QStringLiteral("VendorID")).Value().ToString(), poHeader[QString::fromLatin1(l.po)].second);
        EXPECT_EQ(rs(QStringLiteral("VendorUOM")).Value().ToString(), QStringLiteral("EACH"));
        EXPECT_EQ(rs(QStringLiteral("DateUploaded")).Value().ToDate(), now);
        if (l.convQty < 0) EXPECT_TRUE(rs(QStringLiteral("ProductPOConvQty")).Value().IsNull());
        else EXPECT_DOUBLE_EQ(rs(QStringLiteral("ProductPOConvQty")).Value().ToDouble(), l.convQty);
    }

    // Repair orders: each bill has its own header, its lines are numbered and linked per bill.
    std::map<int, QString> roHeader;
    dao::Recordset ro = Row(QStringLiteral("SELECT * FROM Ze18ROHeader WHERE ROID = 'R1' ORDER BY BillID"), {});
    for (; !ro.EOF(); ro.MoveNext()) {
        roHeader[ro(QStringLiteral("BillID")).Value().ToLong()] = ro(QStringLiteral("ROHeaderID")).Value().ToString();
        // FillLite gives no car data. The columns must hold an empty text here and not be left
        // without a value.
        for (const char *car : {"CarYear", "CarModel", "CarMake"}) {
            EXPECT_FALSE(ro(QString::fromLatin1(car)).Value().IsNull()) << car;
            EXPECT_EQ(ro(QString::fromLatin1(car)).Value().ToString(), QString()) << car;
        }
    }
    ro.Close();
    ASSERT_EQ(roHeader.size(), 2u);
    // Two bills of one order number must not share a header ID, or their lines could not be told
    // apart.
    EXPECT_NE(roHeader[0], roHeader[1]);
    const struct { int detailID, bill; const char *product; int line; } roLines[] = {{22, 0, "A", 1}, {21, 0, "B", 2}, {20, 1, "C", 1}};
    for (const auto &l : roLines) {
        SCOPED_TRACE(l.detailID);
        dao::Recordset rs = Row(QStringLiteral("SELECT * FROM Ze18RODetail WHERE RODetailID = ?"), {int32_t(l.detailID)});
        ASSERT_FALSE(rs.EOF());
        EXPECT_EQ(rs(QStringLiteral("BillID")).Value().ToLong(), l.bill);
        EXPECT_EQ(rs(QStringLiteral("ProductID")).Value().ToString(), QString::fromLatin1(l.product));
        EXPECT_EQ(rs(QStringLiteral("LineNumber")).Value().ToLong(), l.line);
        EXPECT_EQ(rs(QStringLiteral("ROHeaderID")).Value().ToString(), roHeader[l.bill]);
    }

    // The status lines in the order the work is done; the old file is only read.
    const QStringList order = {QStringLiteral("Opening old database"), QStringLiteral("Closing Pro database"),
                               QStringLiteral("Backing up database in preparation for data migration"),
                               QStringLiteral("Opening/creating the Pro Database"),
                               QStringLiteral("Migrating from Ze18Technician to Ze18Technician"),
                               QStringLiteral("Migrating from Ze18RODetail to Ze18RODetail"),
                               QStringLiteral("Deleting the Pro database"), QStringLiteral("Deleting the SQLite database files"),
                               QStringLiteral("Data migration completed without error")};
    // Equal lists mean that no step is missing, repeated or out of place.
    EXPECT_EQ(LoggedLinesContaining(order), order);
    EXPECT_TRUE(Logged(QStringLiteral("Lite Database: ") + litePath));
}

// Runs the same migration twice on one Lite file. The second run must replace what the first one
// made, not add to it.
TEST_F(MigrateLiteTest, TheLiteFileStaysAsItWasAndASecondRunStartsAfresh)
{
    LiteFixture lite(litePath);
    FillLite(lite);
    const QByteArray sum = Checksum(litePath);
    QStringList ids;
    for (int run = 0; run < 2; ++run) {
        ExpectUpToTheCheck(litePath);
        ExpectSuccess();
        mnuMigrateLite_Click();
        prompts.Verify();
        ASSERT_TRUE(OpenDB(true));   // the user starts the program again
        // Still 5 after the second run; adding to the first result would give 10.
        EXPECT_EQ(Count(QStringLiteral("Ze18Product")), 5);
        EXPECT_EQ(Count(QStringLiteral("Ze18PODetail")), 5);
        ids << Value(strDBFile, QStringLiteral("SELECT POHeaderID FROM Ze18POHeader WHERE POID = 'PO1'")).ToString();
    }
    EXPECT_EQ(terminated, 2);
    // The same order gets another header ID in each run, so an ID is not worked out from the order
    // number alone.
    EXPECT_NE(ids[0], ids[1]);
    // Covers both runs, since the sum was taken before the first.
    EXPECT_EQ(Checksum(litePath), sum);
}

TEST_F(MigrateLiteTest, AnEmptyTechnicianTableIsSaidAndTheRestMigrates)
{
    LiteFixture lite(litePath);
    // Only products are filled in. A table without rows must be logged as such and passed over,
    // and the command must still end with the success box.
    lite.Insert(QStringLiteral("Ze18Product"), Cols({"ProductID", "ProductName"}), {{"A", "Primer"}});
    ExpectUpToTheCheck(litePath);
    ExpectSuccess();
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_TRUE(Logged(QStringLiteral("No rows in old table: Ze18Technician")));
    EXPECT_EQ(Count(QStringLiteral("Ze18Product")), 1);
    EXPECT_EQ(Count(QStringLiteral("Ze18Technician")), 0);
}

// Adds two lines without a header to the good data. They are logged one by one and left out, but
// they do not stop the migration, so the success box is still expected.
TEST_F(MigrateLiteTest, LinesWithoutAHeaderAreLeftOutAndCounted)
{
    LiteFixture lite(litePath);
    FillLite(lite);
    lite.Insert(QStringLiteral("Ze18PODetail"), Cols({"PODetailID", "POID", "ProductID"}), {{int32_t(30), "PO9", "A"}});
    // Order R1 exists, but only with bills 0 and 1. The line names bill 2, so it has no header
    // although its order number is known.
    lite.Insert(QStringLiteral("Ze18RODetail"), Cols({"RODetailID", "BillID", "ROID", "ProductID"}),
                {{int32_t(31), int32_t(2), "R1", "A"}});
    ExpectUpToTheCheck(litePath);
    ExpectSuccess();
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: Order line 30 of order PO9 has no order header - not migrated")));
    EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: Order line 31 of order R1 has no order header - not migrated")));
    // One order line and one repair-order line make the 2; the count runs over both tables.
    EXPECT_TRUE(Logged(QStringLiteral("Data migration completed - 2 order lines without a header were not migrated")));
    // The 5 and 3 are the lines of FillLite itself, so no good line was lost with the bad ones.
    EXPECT_EQ(Count(QStringLiteral("Ze18PODetail")), 5);
    EXPECT_EQ(Count(QStringLiteral("Ze18RODetail")), 3);
}

TEST_F(MigrateLiteTest, AFailureHalfWayLeavesEverythingAsItWas)
{
    LiteFixture lite(litePath);
    FillLite(lite);
    // Read by order and product, PO1's lines are A, B, this one (one character too long), C.
    lite.Insert(QStringLiteral("Ze18PODetail"), Cols({"PODetailID", "POID", "ProductID"}),
                {{int32_t(8), "PO1", "B2345678901234567890123456"}});
    // A file in the Data folder, to show that a migration that fails does not get as far as
    // clearing it.
    folder.Write(QStringLiteral("Data/sync.db"), "sync data");
    const QString before = Snapshot();
    ExpectUpToTheCheck(litePath);
    // The product and technician tables and the order headers are already copied when this row
    // fails. The callback checks that the database is open again while the box is still up, not
    // only after the command.
    prompts.ExpectMsgBox(kFailed, QStringLiteral("The migration stopped at Ze18PODetail row 3: "), vb::vbOK, Match::Contains,
                         [&] { EXPECT_TRUE(blnDBOpen); });
    mnuMigrateLite_Click();
    prompts.Verify();
    const QString text = prompts.History().back().text;
    // The start of the text was matched above and the end is matched here. The error message
    // between them is left open.
    EXPECT_TRUE(text.endsWith(QStringLiteral("  Nothing has been changed: the database is as it was before the migration.")))
        << text.toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Snapshot(), before);
    // The half-filled work file must be removed as well.
    EXPECT_FALSE(QFileInfo::exists(MigrateWorkFile()));
    EXPECT_TRUE(folder.Exists(QStringLiteral("Data/sync.db")));
    EXPECT_TRUE(Logged(QStringLiteral("Migration failed - nothing was changed")));
    EXPECT_TRUE(Logged(QStringLiteral("*** ERROR: The migration stopped at Ze18PODetail row 3: ")));
    EXPECT_FALSE(Logged(QStringLiteral("Deleting the Pro database")));
}

TEST_F(MigrateLiteTest, ADatabaseAnotherWorkstationHasOpenIsNotReplaced)
{
    LiteFixture lite(litePath);
    FillLite(lite);
    const QString before = Snapshot();
    // Holds the database as a second workstation would. The migration has to give up when it finds
    // that it cannot have the file to itself.
    DBUseLock otherStation;
    ASSERT_TRUE(otherStation.AcquireShared(strDBFile, 0));
    ExpectUpToTheCheck(litePath);
    // The box is built from the program's own texts for a file in use, read while the other lock
    // is already held. The step named is the closing of the database, which comes before the
    // backup, so the backup folder must stay empty.
    prompts.ExpectMsgBox(kFailed, QStringLiteral("The migration stopped at Closing Pro database: ") + FileInUseText(strDBFile) +
                                      QStringLiteral("  ") + InUseAdviceText(strDBFile) +
                                      QStringLiteral("  Nothing has been changed: the database is as it was before the "
                                                     "migration."));
    mnuMigrateLite_Click();
    prompts.Verify();
    EXPECT_TRUE(blnDBOpen);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(BackupFolderFiles().isEmpty());
    EXPECT_EQ(terminated, 0);
}

TEST_F(MigrateLiteTest, TheDataFolderLosesEveryFileButKeepsItsSubFolders)
{
    // The numbers are padded to three digits, f001 to f301, so the last file has a known name that
    // can be looked for in the log.
    for (int i = 1; i <= 301; ++i) folder.Write(QStringLiteral("Data/f%1.pdb").arg(i, 3, 10, QLatin1Char('0')), "x");
    // A file one level down. Only files directly in the Data folder may go.
    folder.Write(QStringLiteral("Data/keep/inner.pdb"), "kept");
    ClearDataFolder();
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("Data"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(folder.Exists(QStringLiteral("Data/keep/inner.pdb")));
    EXPECT_EQ(CountLog(QStringLiteral("Deleting Data file ")), 301);
    // The last of the files is checked by name, so a run that stopped early would show.
    EXPECT_TRUE(Logged(QStringLiteral("Deleting Data file ") + folder.File(QStringLiteral("Data/f301.pdb"))));

    // A missing Data folder is no error: it is made anew. Nothing was there to delete, so the
    // count in the log stays at 301.
    QDir(folder.File(QStringLiteral("Data"))).removeRecursively();
    ClearDataFolder();
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("Data"))).isDir());
    EXPECT_EQ(CountLog(QStringLiteral("Deleting Data file ")), 301);
}

// Keeps LiteFixture and the migration in step. Should the migration start to read another column,
// this test fails until the fixture has it too.
TEST(LiteColumns, TheFixtureHoldsExactlyWhatTheMigrationReads)
{
    for (const LiteFixture::Table &t : LiteFixture::Tables()) {
        QStringList fixture;
        for (const LiteFixture::Column &c : t.columns) fixture << QString::fromLatin1(c.name);
        QStringList read = LiteColumnsRead(QString::fromLatin1(t.name));
        // Sorted because only the set of columns matters. The comparison fails for a column
        // missing on either side.
        fixture.sort();
        read.sort();
        EXPECT_EQ(fixture, read) << t.name;
    }
    // The loop sees only the fixture's tables. A table that the migration reads and the fixture
    // lacks is noticed by this count.
    EXPECT_EQ(LiteTableNames().size(), LiteFixture::Tables().size());
}

} // namespace
} // namespace tb::test
