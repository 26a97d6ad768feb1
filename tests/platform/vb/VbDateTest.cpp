/*
 * Checks calendar arithmetic, date and time parsing, serial numbers and date fields against tables
 * of wall-clock values. Each table row is built with At, passed through one conversion and
 * compared whole, so a stray time part fails a date-only row. Inputs that must be refused go
 * through ErrorNumberOf, which gives the raised error number to compare: 5 for an argument out of
 * range, 13 for a text that is no date. A time without a date sits on 30 December 1899, the zero
 * date that the serial numbers count from.
 */
#include "platform/vb/VbDate.h"
#include "platform/vb/VbStrings.h"
#include "platform/vb/VbError.h"
#include "platform/vb/ErrorNumberOf.h"
#include <gtest/gtest.h>
#include <functional>

using namespace tb::vb;

namespace {

// The time defaults to midnight, so a row that names only a date also asserts that the result
// carries no time. The value is in the workstation's local time, as QDateTime assumes when no zone
// is given.
QDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, n, s)); }


TEST(DateAdd, AddsCalendarIntervals)
{
    // Month, quarter and year steps clamp to the last day of the target month: 31 January plus one
    // month is 29 February 2024, and 29 February plus one year is 28 February 2025. Both "y" and
    // "w" step by single days, while "ww" steps by seven.
    struct Case { const char *interval; double n; QDateTime from, expected; } cases[] = {
        {"m", 1, At(2024, 1, 31), At(2024, 2, 29)},
        {"M", -1, At(2024, 3, 31, 8), At(2024, 2, 29, 8)},
        {"yyyy", 1, At(2024, 2, 29), At(2025, 2, 28)},
        {"q", 1, At(2023, 11, 30), At(2024, 2, 29)},
        {"d", -1, At(2024, 3, 1), At(2024, 2, 29)},
        {"y", 366, At(2024, 1, 1), At(2025, 1, 1)},
        {"w", 2, At(2024, 1, 1), At(2024, 1, 3)},
        {"ww", 2, At(2024, 1, 1), At(2024, 1, 15)},
        // Across the spring daylight-saving change the wall clock moves by whole hours.
        {"h", 25, At(2024, 3, 9, 12), At(2024, 3, 10, 13)},
        {"n", 90, At(2024, 3, 5, 23, 0), At(2024, 3, 6, 0, 30)},
        {"s", -1, At(2024, 1, 1), At(2023, 12, 31, 23, 59, 59)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.n, c.from), c.expected) << c.interval << " " << c.n;
    EXPECT_EQ(ErrorNumberOf([] { DateAdd(QStringLiteral("x"), 1, At(2024, 1, 1)); }), 5);
    // 2024 plus 9000 is the year 11024, past the year 9999 where VB dates end, so it raises an
    // error instead of returning a date.
    EXPECT_EQ(ErrorNumberOf([] { DateAdd(QStringLiteral("yyyy"), 9000, At(2024, 1, 1)); }), 5);
}

TEST(DateDiff, CountsBoundariesCrossed)
{
    // Most rows lie less than one full interval apart and still count 1, because a boundary falls
    // between them. "w" differs: it counts whole weeks, so the 13 days from 1 to 14 March give 1.
    // The "s" row spans the US spring clock change and still counts three wall-clock hours, 3 *
    // 3600 = 10800.
    struct Case { const char *interval; QDateTime a, b; qint64 expected; } cases[] = {
        {"d", At(2024, 3, 1, 23, 59), At(2024, 3, 2, 0, 1), 1},
        {"d", At(2024, 3, 2), At(2024, 3, 1), -1},
        {"yyyy", At(2023, 12, 31), At(2024, 1, 1), 1},
        {"m", At(2024, 1, 31), At(2024, 2, 1), 1},
        {"m", At(2023, 11, 15), At(2024, 2, 14), 3},
        {"q", At(2024, 3, 31), At(2024, 4, 1), 1},
        {"w", At(2024, 3, 1), At(2024, 3, 14), 1},
        {"ww", At(2024, 3, 2), At(2024, 3, 3), 1},     // Saturday to Sunday
        {"ww", At(2024, 3, 3), At(2024, 3, 9), 0},
        {"h", At(2024, 3, 5, 1, 59), At(2024, 3, 5, 2, 0), 1},
        {"n", At(2024, 3, 5, 1, 0, 59), At(2024, 3, 5, 1, 1, 0), 1},
        {"s", At(2024, 3, 10, 1), At(2024, 3, 10, 4), 10800},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.a, c.b), c.expected) << c.interval;
    // 3 March 2024 is a Sunday. With weeks starting on Monday the next day opens a new week,
    // whereas the default Sunday start keeps both days in one.
    EXPECT_EQ(DateDiff(QStringLiteral("ww"), At(2024, 3, 3), At(2024, 3, 4), vbMonday), 1);
}

TEST(DateSerial, CarriesOverflowingParts)
{
    // Month 0 is December of the year before, so month -13 of 2024 lands in November 2022. Day 0
    // is the last day of the previous month and day -1 the one before it.
    struct Case { int y, m, d; QDateTime expected; } cases[] = {
        {2024, 13, 1, At(2025, 1, 1)}, {2024, 3, 0, At(2024, 2, 29)}, {2024, 1, -1, At(2023, 12, 30)},
        {2024, 0, 1, At(2023, 12, 1)}, {2024, -13, 1, At(2022, 11, 1)}, {24, 3, 5, At(2024, 3, 5)},
        {95, 1, 1, At(1995, 1, 1)}, {2023, 2, 29, At(2023, 3, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(TimeSerial(14, 7, 9), At(1899, 12, 30, 14, 7, 9));
    // Hours beyond 24 carry into the day: 25 hours is 1:00 on the day after the zero date.
    EXPECT_EQ(TimeSerial(25, 0, 0), At(1899, 12, 31, 1));
}

TEST(DateValue, ReadsUsDateTexts)
{
    // The month comes first, but 13/5/2024 has no month 13 and is read as 13 May. DateValue drops
    // a time that follows the date.
    struct Case { const char *text; QDateTime expected; } cases[] = {
        {"3/5/2024", At(2024, 3, 5)}, {"03/05/24", At(2024, 3, 5)}, {"3-5-2024", At(2024, 3, 5)},
        {"2024-03-05", At(2024, 3, 5)}, {"3/5/2024 2:07:09 PM", At(2024, 3, 5)}, {"March 5, 2024", At(2024, 3, 5)},
        {"Mar 5 2024", At(2024, 3, 5)}, {"5-Mar-24", At(2024, 3, 5)}, {"13/5/2024", At(2024, 5, 13)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateValue(QString::fromLatin1(c.text)), c.expected) << c.text;
    // The time is checked even though DateValue would drop it, so 25:00 spoils an otherwise good
    // date.
    for (const char *bad : {"2/30/2024", "hello", "13/13/2024", "3/5/2024 25:00"})
        EXPECT_EQ(ErrorNumberOf([bad] { DateValue(QString::fromLatin1(bad)); }), 13) << bad;

    struct Full { const char *text; QDateTime expected; } full[] = {
        {"3/5/2024 2:07:09 PM", At(2024, 3, 5, 14, 7, 9)}, {"3/5/2024 12:30 AM", At(2024, 3, 5, 0, 30)},
        {"2024-03-05 14:07:09", At(2024, 3, 5, 14, 7, 9)}, {"2024-03-05T14:07:09", At(2024, 3, 5, 14, 7, 9)},
        {"2:07 PM", At(1899, 12, 30, 14, 7)},
    };
    for (const auto &c : full)
        EXPECT_EQ(CDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(TimeValue(QStringLiteral("3/5/2024 2:07:09 PM")), At(1899, 12, 30, 14, 7, 9));
}

// Blanks between the parts read as "/" does; a two-digit year follows the program's one window
// (00-29 in this century, 30-99 in the last), as "/" dates and DateSerial do.
TEST(DateValue, ReadsBlankSeparatedDates)
{
    struct Case { const char *text; QDateTime expected; } cases[] = {
        {"12 31 99", At(1999, 12, 31)}, {"12/31/99", At(1999, 12, 31)}, {"1 5 29", At(2029, 1, 5)},
        {"1 5 30", At(1930, 1, 5)}, {"3 5 2024", At(2024, 3, 5)}, {" 3  5\t24 ", At(2024, 3, 5)},
        {"13 5 2024", At(2024, 5, 13)}, {"2024 03 05", At(2024, 3, 5)}, {"12 31 99 2:07 PM", At(1999, 12, 31, 14, 7)},
        {"12 31 99 14:07:09", At(1999, 12, 31, 14, 7, 9)}, {"1 1 00", At(2000, 1, 1)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CDate(QString::fromLatin1(c.text)), c.expected) << c.text;
        // The same rows serve both readers: CDate keeps the time, DateValue must return the same
        // day at midnight.
        EXPECT_EQ(DateValue(QString::fromLatin1(c.text)), QDateTime(c.expected.date(), QTime(0, 0))) << c.text;
    }
    EXPECT_EQ(DateSerial(29, 1, 5), At(2029, 1, 5)) << "DateSerial keeps the same window";
    EXPECT_EQ(DateSerial(30, 1, 5), At(1930, 1, 5));
    for (const char *bad : {"12 32 99", "2 30 2024", "12 31", "1 2 3 4", "12 31 99 25:00", "12 31 99 x"})
        EXPECT_EQ(ErrorNumberOf([bad] { DateValue(QString::fromLatin1(bad)); }), 13) << bad;
}

TEST(SerialDates, WallClockDaysSinceTheZeroDate)
{
    // The fraction is the time of day and counts forward even before the zero date: 6:00 on 29
    // December 1899 is day -1 with .25 written after it, giving -1.25 and not -0.75.
    struct Case { QDateTime date; double serial; } cases[] = {
        {At(2000, 1, 1), 36526}, {At(2000, 1, 1, 6), 36526.25},
        {At(2024, 7, 1, 12), 45474.5},     // summer time does not shift the fraction
        {At(1899, 12, 30), 0}, {At(1899, 12, 29, 6), -1.25},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(DateToSerial(c.date), c.serial) << c.date.toString().toStdString();
        EXPECT_EQ(SerialToDate(c.serial), c.date) << c.serial;
        EXPECT_DOUBLE_EQ(Variant(c.date).ToDouble(), c.serial);
    }
}

TEST(DateParts, WeekdayAndFields)
{
    const QDateTime d = At(2024, 3, 5, 14, 7, 9);   // a Tuesday
    EXPECT_EQ(Weekday(d), 3);
    EXPECT_EQ(Weekday(d, vbMonday), 2);
    EXPECT_EQ(Weekday(At(2024, 3, 3)), vbSunday);
    // Packing three fields into one number checks them together: 2024 * 10000 + 3 * 100 + 5.
    EXPECT_EQ(Year(d) * 10000 + Month(d) * 100 + Day(d), 20240305);
    EXPECT_EQ(Hour(d) * 10000 + Minute(d) * 100 + Second(d), 140709);
    EXPECT_EQ(MonthName(9, true), QStringLiteral("Sep"));
    // The index counts from the given first day, so 1 with vbMonday names Monday.
    EXPECT_EQ(WeekdayName(1, false, vbMonday), QStringLiteral("Monday"));
}

} // namespace
