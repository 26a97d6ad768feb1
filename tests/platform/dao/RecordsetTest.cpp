// Navigation, field access and writing back through a recordset.
#include "DaoFixture.h"
#include "platform/dao/Connection.h"

namespace tb::test {
namespace {

using vb::Variant;

// Gives each test a Ze18Class table with exactly three rows, IDs 1 to 3. Row counts and positions
// in the tests rest on that, so another row here would change their expected numbers.
class RecordsetTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (1, 'Paint'), (2, 'Body'), (3, 'Tape')"));
    }
    // Each call runs the query afresh, so a test gets its own position and edit state. The ORDER
    // BY makes the first record ID 1 and the last ID 3.
    dao::Recordset Classes() { return db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class ORDER BY ClassID")); }
};

TEST_F(RecordsetTest, MovesAndBoundaries)
{
    dao::Recordset rs = Classes();
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs("classid").Value(), Variant(int32_t(1)));
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(1).Value(), Variant(QStringLiteral("Tape")));
    // One step past the last record is allowed and only sets EOF. A further step in that
    // direction, or reading a field there, raises the error. The start of the recordset behaves
    // the same way with BOF.
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs("ClassID").Value(); }), dao::errNoCurrentRecord);
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(QStringLiteral("Nope")); }), dao::errItemNotFound);

    // An empty result is at both ends at once and has no record to move to or edit. Closing it is
    // a different state: even asking for EOF then raises errObjectInvalid.
    dao::Recordset none = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class WHERE ClassID = ?"), {99});
    EXPECT_TRUE(none.EOF());
    EXPECT_TRUE(none.BOF());
    EXPECT_EQ(none.RecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { none.MoveFirst(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { none.Edit(); }), dao::errNoCurrentRecord);
    none.Close();
    EXPECT_EQ(ErrorOf([&] { none.EOF(); }), dao::errObjectInvalid);
}

TEST_F(RecordsetTest, EditAddNewDeleteWriteTheTable)
{
    dao::Recordset rs = Classes();
    rs.MoveNext();
    rs.Edit();
    rs("ClassName") = "Refinish";
    EXPECT_EQ(rs("ClassName").Value(), Variant(QStringLiteral("Refinish")));   // the edit buffer
    rs.Update();
    // AddNew fills a separate buffer and leaves the position on ID 2. After Update the new record
    // stands at the end of this recordset, where MoveLast finds it, and the count goes from 3 to
    // 4.
    rs.AddNew();
    rs("ClassID") = 4;
    rs("ClassName") = QStringLiteral("Masking");
    rs("DateUpdated") = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    rs.Update();
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(2)));   // the current record stays
    EXPECT_EQ(rs.RecordCount(), 4);
    rs.MoveLast();
    EXPECT_EQ(rs("ClassName").Value(), Variant(QStringLiteral("Masking")));
    rs.MoveFirst();
    rs.Delete();
    // Delete does not move on. The position stays on the deleted record, whose fields raise an
    // error until a move; MoveNext then lands on ID 2, the next record left.
    EXPECT_EQ(ErrorOf([&] { rs("ClassName").Value(); }), dao::errRecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs("ClassID").Value(), Variant(int32_t(2)));
    rs.Edit();
    rs("ClassName") = "Never";
    rs.CancelUpdate();
    // CancelUpdate has ended the edit, so Update has nothing to write and must say so instead of
    // passing silently.
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), dao::errUpdateWithoutEdit);

    // A new query reads the table itself, not the first recordset's own rows. It shows Paint
    // deleted, Body renamed, Masking added, and no trace of the cancelled text.
    dao::Recordset check = db.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName, DateUpdated FROM Ze18Class ORDER BY ClassID"));
    std::vector<QString> names;
    for (; !check.EOF(); check.MoveNext()) names.push_back(check(QStringLiteral("ClassName")).Value().ToString());
    EXPECT_EQ(names, (std::vector<QString>{"Refinish", "Tape", "Masking"}));
}

// A bound text reaches SQLite byte for byte whatever its characters and length, and a text read
// back is the same value: stored and searched in a column, and as an expression's result.
TEST_F(RecordsetTest, BoundTextsAndDatesComeBackUnchanged)
{
    // The lengths lie around 128, counted in characters and in bytes: 127 letters plus an é are
    // 128 characters but 129 bytes in UTF-8. The first entry is a null QString, which has to
    // behave as an empty text.
    const QString cases[] = {
        QString(),
        QStringLiteral("P-100"),
        QStringLiteral("M\u00fcller & S\u00f6hne"),
        QStringLiteral("\u6f06 \U0001F3A8"),           // outside Latin-1, a surrogate pair
        QString(128, QLatin1Char('a')),
        QString(129, QLatin1Char('b')),
        QString(127, QLatin1Char('c')) + QStringLiteral("\u00e9"),
        QStringLiteral("2024-03-01 00:00:00"),           // shaped like a stored date
    };
    // Incremented before each insert, so the new rows start at 11, clear of the three from the
    // setup.
    int id = 10;
    for (const QString &text : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        const Variant echoed = db.OpenRecordset(QStringLiteral("SELECT ? AS v, length(?) AS n"), {text, text})("v").Value();
        // Only the date-shaped text has 19 characters. As the result of an expression it has no
        // declared column type and is read as a date; the same text from ClassName comes back as
        // text further down.
        if (text.size() == 19) EXPECT_EQ(echoed, Variant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))));
        else EXPECT_EQ(echoed, Variant(text));
        // SQLite counts code points while QString counts UTF-16 units, so the text with the
        // surrogate pair is 3 here although its size() is 4. The null QString must give 0, where a
        // bound Null would give Null.
        EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT length(?) AS n"), {text})("n").Value(),
                  Variant(int32_t(text.isNull() ? 0 : QStringView(text).toUcs4().size())));
        // ClassName holds 25 characters, so the three long texts are only echoed, not stored.
        if (text.size() > 25) continue;
        db.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName) VALUES (?, ?)"), {++id, text});
        dao::Recordset found = db.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName FROM Ze18Class WHERE ClassName = ?"), {text});
        // This also holds for the null QString: had it been bound as Null, the comparison with =
        // would find no row.
        ASSERT_EQ(found.RecordCount(), 1);
        EXPECT_EQ(found("ClassID").Value(), Variant(int32_t(id)));
        EXPECT_EQ(found("ClassName").Value(), Variant(text));
    }
    const QDateTime stamp(QDate(2025, 1, 2), QTime(3, 4, 5));
    db.Execute(QStringLiteral("UPDATE Ze18Class SET DateUpdated = ? WHERE ClassID <= 2"), {stamp});
    dao::Recordset dates = db.OpenRecordset(QStringLiteral("SELECT DateUpdated FROM Ze18Class WHERE DateUpdated = ? ORDER BY ClassID"), {stamp});
    ASSERT_EQ(dates.RecordCount(), 2);
    for (; !dates.EOF(); dates.MoveNext()) EXPECT_EQ(dates("DateUpdated").Value(), Variant(stamp));   // the second one shared
}

TEST_F(RecordsetTest, AssignmentsCheckTheColumnAtOnce)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Ann')"));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Technician"));
    rs.Edit();
    struct Case {
        const char *field;
        Variant value;
        int error;
    };
    const std::vector<Case> cases = {
        {"TechID", QStringLiteral("ABCDEFGHIJK"), dao::errFieldTooSmall},   // 11 characters into TEXT(10)
        {"TechID", QStringLiteral("ABCDEFGHIJ"), 0},
        {"DateUpdated", QStringLiteral("not a date"), dao::errTypeMismatch},
    };
    // All the cases run inside one open edit. A refused assignment raises at once, before any
    // Update, and leaves the edit open for the next one.
    for (const Case &c : cases)
        EXPECT_EQ(ErrorOf([&] { rs(QString::fromLatin1(c.field)) = c.value; }), c.error) << c.field;
    rs.CancelUpdate();

    dao::Recordset p = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product"));
    p.AddNew();
    p("ProductID") = "P1";
    // The column takes 32-bit whole numbers, which end at 2147483647.
    EXPECT_EQ(ErrorOf([&] { p("ClassID") = 3000000000.0; }), dao::errNumericOverflow);
    EXPECT_EQ(ErrorOf([&] { p("OnHandQty") = "many"; }), dao::errTypeMismatch);
    p("OnHandQty") = 1.1;            // a Double into a Single column is kept at single precision
    p("ClassID") = 2.5;              // whole numbers round half to even
    p("Billable") = true;
    // Currency keeps four decimals: 1.23456 becomes 1.2346, held as the whole number 12346.
    p("Cost") = 1.23456;
    p.Update();
    // Adding 0 turns Billable into an expression, so the stored number shows instead of a Boolean:
    // true is kept as -1.
    dao::Recordset raw = db.OpenRecordset(QStringLiteral("SELECT OnHandQty, ClassID, Billable + 0 AS b, Cost FROM Ze18Product"));
    EXPECT_EQ(raw("OnHandQty").Value(), Variant(1.1f));
    EXPECT_EQ(raw("ClassID").Value(), Variant(int32_t(2)));
    EXPECT_EQ(raw("b").Value(), Variant(int32_t(-1)));
    EXPECT_EQ(raw("Cost").Value(), Variant(vb::Currency::FromRaw(12346)));
}

TEST_F(RecordsetTest, DuplicateKeyFailsAtUpdate)
{
    dao::Recordset rs = Classes();
    rs.AddNew();
    rs("ClassID") = 1;
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), dao::errDuplicateKey);
    EXPECT_EQ(rs.EditMode(), 2);     // still adding: the caller may fix the value and retry
    rs("ClassID") = 9;
    rs.Update();
    // Three rows from the setup plus ID 9; the failed attempt left nothing behind.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Class")).RecordCount(), 4);
}

TEST_F(RecordsetTest, JoinsAreReadOnlyAndNamesResolve)
{
    db.Execute(QStringLiteral("INSERT INTO Ze18Product (ProductID, ClassID, ProductName) VALUES ('P1', 2, 'Filler')"));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product p JOIN Ze18Class c ON c.ClassID = p.ClassID"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.Updatable());
    // Both tables have a DateUpdated column. The bare name takes the first in column order, and a
    // table name in front selects the other. That prefix is the real table name in any case,
    // although the query calls the table c.
    EXPECT_EQ(rs("DateUpdated").SourceTable(), QStringLiteral("Ze18Product"));          // first of equal names
    EXPECT_EQ(rs("ze18class.DateUpdated").SourceTable(), QStringLiteral("Ze18Class"));
    EXPECT_EQ(rs("Ze18Class.ClassName").Value(), Variant(QStringLiteral("Body")));
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), dao::errReadOnly);
    EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), dao::errReadOnly);

    dao::Recordset view = db.OpenRecordset(QStringLiteral("SELECT * FROM PODetailTotal"));
    EXPECT_EQ(ErrorOf([&] { view.AddNew(); }), dao::errReadOnly);

    // One table with a calculated column: the table's columns write, the expression does not.
    dao::Recordset calc = db.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName, ClassID * 2 AS twice FROM Ze18Class x WHERE ClassID = 1"));
    ASSERT_TRUE(calc.Updatable());
    calc.Edit();
    // The refusal concerns this one field. The edit stays open, and the ClassName assigned next is
    // still written.
    EXPECT_EQ(ErrorOf([&] { calc("twice") = 5; }), dao::errFieldNotUpdatable);
    calc("ClassName") = "Primer";
    calc.Update();
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT ClassName FROM Ze18Class WHERE ClassID = 1")).Fields(0).Value(),
              Variant(QStringLiteral("Primer")));
}

// A query run again and again (a lookup per scanned record) keeps its columns, its write-back and
// its types; once the table changes, the columns and the rows agree again.
TEST_F(RecordsetTest, ARepeatedQueryFollowsItsTable)
{
    // The same text is used for every run, before and after the table changes, so anything
    // remembered for this query is put to the test.
    const QString sql = QStringLiteral("SELECT * FROM Ze18Class WHERE ClassID = ?");
    for (int round = 0; round < 3; ++round) {
        dao::Recordset rs = db.OpenRecordset(sql, {2});
        ASSERT_TRUE(rs.Updatable());
        ASSERT_EQ(rs.FieldCount(), 3);
        EXPECT_EQ(rs("classname").Type().Type, dao::FieldType::Text);
        EXPECT_EQ(rs("ClassName").Type().Size, 25);
        // 26 characters are one too many for the column. The lambda has already opened an edit
        // when the assignment fails, so that edit is cancelled before the real one starts.
        EXPECT_EQ(ErrorOf([&] { rs.Edit(); rs("ClassName") = QString(26, QLatin1Char('x')); }), dao::errFieldTooSmall);
        rs.CancelUpdate();
        rs.Edit();
        rs("ClassName") = QStringLiteral("Body %1").arg(round);
        rs.Update();
    }
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT ClassName FROM Ze18Class WHERE ClassID = 2")).Fields(0).Value(),
              Variant(QStringLiteral("Body 2")));

    // The table grows from three columns to four between two runs of the same query, and the new
    // column must arrive with its value and its Single type.
    db.Execute(QStringLiteral("ALTER TABLE Ze18Class ADD COLUMN Shelf SINGLE"));
    db.Execute(QStringLiteral("UPDATE Ze18Class SET Shelf = 1.5 WHERE ClassID = 2"));
    // The first run after the change already shows the new shape.
    dao::Recordset rs = db.OpenRecordset(sql, {2});
    ASSERT_EQ(rs.FieldCount(), 4);
    EXPECT_EQ(rs("Shelf").Value(), Variant(1.5f));
    rs.Edit();
    rs("ClassName") = QStringLiteral("Filler");
    rs.Update();
    // Reading every row shows that the write after the change reached ID 2 alone and put the text
    // into the right column.
    dao::Recordset all = db.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName FROM Ze18Class ORDER BY ClassID"));
    const char *names[] = {"Paint", "Filler", "Tape"};
    for (const char *name : names) {
        ASSERT_FALSE(all.EOF());
        EXPECT_EQ(all("ClassName").Value(), Variant(QString::fromLatin1(name)));
        all.MoveNext();
    }
}

TEST(SqlShape, OnlyPlainSingleTableSelectsAreUpdatable)
{
    struct Case {
        const char *sql;
        const char *table;
    };
    // An empty table name means the result cannot be written back. Joins, DISTINCT, GROUP BY, a
    // derived table and a WITH query all give that. A subquery in the column list does not count,
    // so the answer there is the outer Ze18Product, not the first table after a FROM. Brackets and
    // an alias are left out of the name.
    const Case cases[] = {
        {"SELECT * FROM Ze18Product WHERE ProductID = ?", "Ze18Product"},
        {"select ProductID from [Ze18Product] as p order by 1", "Ze18Product"},
        {"SELECT * FROM Ze18Product p, Ze18Class c", ""},
        {"SELECT * FROM Ze18Product JOIN Ze18Class USING (ClassID)", ""},
        {"SELECT DISTINCT VendorID FROM Ze18Product", ""},
        {"SELECT VendorID, COUNT(*) FROM Ze18Product GROUP BY VendorID", ""},
        {"SELECT * FROM (SELECT * FROM Ze18Product)", ""},
        {"SELECT (SELECT 1 FROM Ze18Class) AS x FROM Ze18Product", "Ze18Product"},
        {"WITH t AS (SELECT 1) SELECT * FROM t", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dao::AnalyseSelect(QString::fromLatin1(c.sql)).table, QString::fromLatin1(c.table)) << c.sql;
}

} // namespace
} // namespace tb::test

namespace tb::test {
namespace {

// Restores the time zone of the process when the test ends.
struct ZoneScope {
    // Member initialisers run before the constructor's body, so the old zone is read before it is
    // overwritten.
    QByteArray old = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset variable and for an empty one. This flag
    // tells them apart, so that an unset TZ is removed again and not set to nothing.
    bool had = qEnvironmentVariableIsSet("TZ");
    explicit ZoneScope(const char *zone)
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read; tzset makes it look at TZ again. The
        // destructor needs the same call after restoring.
        tzset();
    }
    ~ZoneScope()
    {
        if (had) qputenv("TZ", old);
        else qunsetenv("TZ");
        tzset();
    }
};

TEST(StoredDates, ARunOfOneDayReadsAsEachValueAlone)
{
    // Days around the changes to and from summer time (a half-hour one on Lord Howe), and plain
    // days, read in order as a listing reads them, against each text read on its own.
    const struct {
        const char *zone;
        QDate from;
    } zones[] = {{"America/Los_Angeles", QDate(2024, 3, 9)}, {"America/Los_Angeles", QDate(2024, 11, 2)},
                 {"Europe/Berlin", QDate(2024, 3, 30)},      {"Europe/Berlin", QDate(2024, 10, 26)},
                 {"Australia/Lord_Howe", QDate(2024, 4, 6)}, {"UTC", QDate(2024, 1, 1)}};
    for (const auto &z : zones) {
        SCOPED_TRACE(z.zone);
        const ZoneScope scope(z.zone);
        // One reader serves all three days of a zone, so whatever it keeps from one text to the
        // next is tested across midnight and across the change. It is created after the zone is
        // set and never outlives it.
        dao::StoredDateReader reader;
        int compared = 0;
        for (QDate day = z.from; day <= z.from.addDays(2); day = day.addDays(1)) {
            QStringList texts;
            // Steps of 433 seconds give 200 times a day, from 00:00:00 to 23:56:07, at varying
            // minutes and seconds.
            for (int s = 0; s < 86400; s += 7 * 60 + 13) texts << day.toString("yyyy-MM-dd ") + QTime(0, 0).addSecs(s).toString("HH:mm:ss");
            // These start again at midnight, so the reader also meets a time earlier than the one
            // before. On 10 March 2024 the clocks in Los Angeles skip from 02:00 to 03:00, which
            // puts several of them in the gap.
            for (const char *t : {"00:00:00", "01:59:59", "02:00:00", "02:15:00", "02:30:00", "02:59:59", "03:00:00", "23:59:59"})
                texts << day.toString("yyyy-MM-dd ") + QLatin1String(t);
            // Not times at all: as invalid as on their own.
            texts << day.toString("yyyy-MM-dd ") + "24:00:00" << day.toString("yyyy-MM-dd ") + "12:6x:00"
                  << day.toString("yyyy-MM-dd ") + "12:00:60" << day.toString("yyyy-MM-dd") + "T12:00:00";
            for (const QString &text : texts) {
                const QByteArray bytes = text.toUtf8();
                const QDateTime got = reader.Read(bytes.constData(), int(bytes.size()));
                const QDateTime alone = dao::DateFromStoredUtf8(bytes.constData(), int(bytes.size()));
                ASSERT_EQ(got.isValid(), alone.isValid()) << text.toStdString();
                // For an invalid text only the verdict has to agree; there is no date to compare
                // and it is not counted.
                if (!alone.isValid()) continue;
                ASSERT_EQ(got, alone) << text.toStdString();
                // Equality of two QDateTime values is about the instant, so the clock's date, time
                // and offset are compared separately.
                ASSERT_EQ(got.date(), alone.date()) << text.toStdString();
                ASSERT_EQ(got.time(), alone.time()) << text.toStdString();
                ASSERT_EQ(got.offsetFromUtc(), alone.offsetFromUtc()) << text.toStdString();
                ASSERT_EQ(got.timeSpec(), Qt::LocalTime);
                ++compared;
            }
        }
        // Each zone has 3 times 208 well-formed times, 624 in all. The floor of 500 leaves room
        // for a skipped hour but fails if most texts were read as invalid and passed over.
        EXPECT_GT(compared, 500);
    }
}

} // namespace
} // namespace tb::test
