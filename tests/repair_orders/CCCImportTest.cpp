// The CCC repair-order list import and the scratch database it mirrors into.
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/system/Clock.h"
#include "repair_orders/ccc/ModCCC.h"
#include "platform/dao/Recordset.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace tb::test {
namespace {

// Runs the repair-order list import on small files and checks the headers in the program database,
// the rows copied into Table1 of the scratch file ccc.mdb, and the warnings logged. A test writes
// CCC/rolist.csv, calls ImportCCCROList, then reads back with Headers or Mirror. The clock is
// fixed, so a new header's date is known.
const QByteArray kHeader = "x|roid|ins|a|b|c|vin|year|make|model|body|d|e|f|trim|pkg|g|bhrs|rhrs\r\n";

// A data line of all 19 fields.
QByteArray Line(const QByteArray &id, const QByteArray &make = "Ford")
{
    return "0|" + id + "|Acme Ins|a|b|c|VIN1|2019|" + make + "|F150|Pickup|d|e|f|T1|Sport|g|3.5|1.25\r\n";
}

class CCCImportTest : public DatabaseTest {
protected:
    CCCImportTest() : clock_(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5))) { sys::SetClock(&clock_); }
    // The program was given a pointer to clock_, so it is taken back before the member is
    // destroyed.
    ~CCCImportTest() override { sys::SetClock(nullptr); }

    void WriteList(const QByteArray &bytes) { database.Folder().Write(QStringLiteral("CCC/rolist.csv"), bytes); }
    // Bill 0 is an order not yet printed and gets no DatePrinted. The make Old shows later whether
    // the import touched the row.
    void AddHeader(const QString &id, int bill, int status, const QString &date)
    {
        database.Db().Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, RODate, Status, DatePrinted, CarMake)"
                                             " VALUES (?, ?, ?, ?, ?, 'Old')"),
                              {id, bill, date, status, bill ? vb::Variant(date) : vb::Variant()});
    }
    // ROID, BillID, Status, RODate (as the program shows it), CarMake, BodyStyle, InsuranceName,
    // BodyHrs of every header, ordered.
    QStringList Headers()
    {
        QStringList out;
        dao::Recordset rs = database.Db().OpenRecordset(QStringLiteral(
            "SELECT ROID, BillID, Status, RODate, CarMake, BodyStyle, InsuranceName, BodyHrs FROM Ze18ROHeader ORDER BY ROID, BillID"));
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList row;
            for (const char *c : {"ROID", "BillID", "Status", "RODate", "CarMake", "BodyStyle", "InsuranceName", "BodyHrs"})
                row << vb::NzText(rs.Value(QLatin1String(c)));
            out << row.join(QLatin1Char(','));
        }
        return out;
    }
    QStringList Mirror()
    {
        QStringList out;
        dao::Database db = dao::OpenDatabase(strAppPath + QStringLiteral("ccc.mdb"));
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT roid, caryear, carmake, carmodel FROM Table1 ORDER BY roid"));
        for (; !rs.EOF(); rs.MoveNext())
            out << vb::NzText(rs.Value(QStringLiteral("roid"))) + QLatin1Char(',') + vb::NzText(rs.Value(QStringLiteral("carmake")));
        return out;
    }

    sys::FakeClock clock_;
    LogRecorder log_;
};

TEST_F(CCCImportTest, NewKnownAndPrintedRepairOrders)
{
    AddHeader(QStringLiteral("P1"), 7, 99, QStringLiteral("2024-01-02 08:00:00"));
    AddHeader(QStringLiteral("B2"), 0, 0, QStringLiteral("2024-02-01 09:00:00"));
    AddHeader(QStringLiteral("B2"), 5, 99, QStringLiteral("2024-02-02 09:00:00"));
    // N1 is new and gets bill 0, status 0 and the clock's time. P1 exists only as printed bill 7,
    // which is updated but keeps its bill, status and date. B2 has an unprinted and a printed
    // header, and only the unprinted one changes; bill 5 keeps Old.
    WriteList(kHeader + Line("N1") + Line("P1", "Dodge") + Line("B2", "Kia"));
    ImportCCCROList();
    EXPECT_EQ(Headers(), (QStringList{
                             "B2,0,0,2/1/2024 9:00:00 AM,Kia,Pickup,Acme Ins,3.5",
                             "B2,5,99,2/2/2024 9:00:00 AM,Old,,,",
                             "N1,0,0,3/15/2024 2:30:05 PM,Ford,Pickup,Acme Ins,3.5",
                             "P1,7,99,1/2/2024 8:00:00 AM,Dodge,Pickup,Acme Ins,3.5",
                         }));
    EXPECT_TRUE(log_.Warnings.isEmpty()) << log_.Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CCCImportTest, TwiceGivesOneHeaderAndTheMirrorTwice)
{
    CreateCCCTable();
    WriteList(kHeader + Line("A1") + Line("A2"));
    ImportCCCROList();
    ImportCCCROList();
    EXPECT_EQ(Headers().size(), 2);
    // The second import updates the headers but appends to the mirror, so each ID is there twice
    // until the table is cleared.
    EXPECT_EQ(Mirror(), (QStringList{"A1,Ford", "A1,Ford", "A2,Ford", "A2,Ford"}));
    ClearCCCTable();
    EXPECT_TRUE(Mirror().isEmpty());
    // Clearing removes the rows and not the table, so creating it again fails.
    EXPECT_THROW(CreateCCCTable(), dao::Error);
}

TEST_F(CCCImportTest, FileShapesThatImportNothing)
{
    // Files without data lines are quiet. A header without a bar or bare LF line ends give a
    // warning, and then even a well-formed A1 is not imported. The LF case copies kHeader because
    // replace edits in place.
    const struct {
        const char *name;
        QByteArray bytes;
        bool warns;
    } cases[] = {
        {"header only", kHeader, false},
        {"header without a bar", "no bars here\r\n" + Line("A1"), true},
        {"LF line ends", QByteArray(kHeader).replace("\r\n", "\n") + QByteArray(Line("A1")).replace("\r\n", "\n"), true},
        {"empty file", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log_.Warnings.clear();
        WriteList(c.bytes);
        ImportCCCROList();
        EXPECT_TRUE(Headers().isEmpty());
        EXPECT_EQ(!log_.Warnings.isEmpty(), c.warns);
    }
}

TEST_F(CCCImportTest, NoFileChangesNothing)
{
    ImportCCCROList();
    EXPECT_TRUE(Headers().isEmpty());
    EXPECT_TRUE(log_.Warnings.isEmpty());
}

TEST_F(CCCImportTest, EmptyLineMidFileStopsWithAWarning)
{
    WriteList(kHeader + Line("A1") + "\r\n" + Line("A2"));
    ImportCCCROList();
    EXPECT_EQ(Headers().size(), 1);
    EXPECT_TRUE(Headers().first().startsWith(QStringLiteral("A1,")));
    // Reading stops at the empty line but keeps A1; the count of 1 is A2 alone, without the empty
    // line.
    ASSERT_EQ(log_.Warnings.size(), 1);
    EXPECT_TRUE(log_.Warnings.first().contains(QStringLiteral("1 lines left unread")));
}

TEST_F(CCCImportTest, ShortLinesCleanedIDsAndRefusedLines)
{
    AddHeader(QStringLiteral("S1"), 0, 0, QStringLiteral("2024-01-01 00:00:00"));
    database.Db().Execute(QStringLiteral("UPDATE Ze18ROHeader SET BodyStyle = 'Van', BodyHrs = '9'"));
    // The ID literal is split because a hex escape takes every hex digit after it, and \x01 would
    // swallow the 00. Spaces, quote and control character drop out, leaving A100.
    WriteList(kHeader + "0|S1|Ins2|a|b|c|V|2020|Mazda|CX5\r\n" +   // ten fields: five columns
              Line(" A'1\x01" "00 ") +                            // cleaned like a typed ID
              Line("ABCDEFGHIJKLMNOPQRSTUVWXYZ") +                // 26 characters: refused alone
              Line("Z9", "Citro\xe9n"));                          // Windows-1252
    ImportCCCROList();
    // S1 changes only in the columns its ten fields reach: the body style Van and the hours 9 stay
    // as stored. Its midnight date shows without a time.
    EXPECT_EQ(Headers(), (QStringList{
                             "A100,0,0,3/15/2024 2:30:05 PM,Ford,Pickup,Acme Ins,3.5",
                             "S1,0,0,1/1/2024,Mazda,Van,Ins2,9",
                             QStringLiteral("Z9,0,0,3/15/2024 2:30:05 PM,Citro\u00e9n,Pickup,Acme Ins,3.5"),
                         }));
    // Only the 26-character ID is warned about, and Z9 after it is still imported; the short line
    // passes without a warning.
    ASSERT_EQ(log_.Warnings.size(), 1);
    EXPECT_TRUE(log_.Warnings.first().contains(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
}

} // namespace
} // namespace tb::test
