/*
 * Converts between wall-clock dates, VB serial numbers and texts, and does calendar arithmetic on
 * them. Much of the arithmetic goes through a plain count of seconds: NaiveSecs makes it from a
 * date, and FromNaiveSecs turns a count back and holds the year to 100 to 9999. Day zero,
 * 12/30/1899, marks a time without a date: TimeValue and a bare time text produce it, and
 * DateToString prints it without the date. ParseDateText reports unreadable text by returning
 * false, while the calculating functions raise errors.
 */
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace tb::vb {

void PinLocalTimeZone()
{
    // The static initialiser runs once however often the function is called. A TZ already set
    // wins, and without /etc/localtime nothing changes. setenv alters the environment of the whole
    // process, so the first call belongs before other threads start reading it.
    static const bool pinned = [] {
        struct stat st {};
        if (std::getenv("TZ") || ::stat("/etc/localtime", &st) != 0) return false;
        ::setenv("TZ", ":/etc/localtime", 0);
        ::tzset();
        return true;
    }();
    (void)pinned;
}

namespace {

// The Julian day of serial 0; serials convert to and from Qt's day numbers by this offset.
constexpr qint64 kZeroDateJulian = 2415019;   // 12/30/1899
constexpr qint64 kDaySecs = 86400;

const char *const kMonths[12] = {"January", "February", "March", "April", "May", "June", "July",
                                 "August", "September", "October", "November", "December"};
const char *const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Rounds down where C++ division truncates towards zero: FloorDiv(-1, 12) is -1, not 0. Month
// carry and times before a day boundary depend on it.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Seconds on the wall clock since the start of the Julian day count.
qint64 NaiveSecs(const QDateTime &d)
{
    return d.date().toJulianDay() * kDaySecs + d.time().msecsSinceStartOfDay() / 1000;
}

QDateTime FromNaiveSecs(qint64 secs)
{
    // Flooring keeps the remainder between 0 and 86399 even for a negative count, so the time of
    // day is valid and its milliseconds fit an int.
    const qint64 day = FloorDiv(secs, kDaySecs);
    const QDate date = QDate::fromJulianDay(day);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) RaiseInvalidCall();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>((secs - day * kDaySecs) * 1000)));
}

// The one two-digit-year window of the program, for date texts and DateSerial alike: 00-29 are
// 2000-2029, 30-99 are 1930-1999 (the window of the Windows runtime's default settings).
constexpr int kTwoDigitYearPivot = 30;
int FullYear(int year)
{
    if (year < 0 || year > 99) return year;
    return year < kTwoDigitYearPivot ? 2000 + year : 1900 + year;
}

// Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday's 7 into 0 before 1 is added.
int VbWeekdayOf(const QDate &d) { return d.dayOfWeek() % 7 + 1; }   // Sunday 1 .. Saturday 7

int FirstDay(int firstDayOfWeek)
{
    if (firstDayOfWeek == vbUseSystemDayOfWeek) return vbSunday;   // the US week
    if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday) RaiseInvalidCall();
    return firstDayOfWeek;
}

int MonthFromName(const QString &word)
{
    // Three letters are the least that tell the months apart ("Jun", "Jul"). Longer beginnings
    // such as "Sept" match too, but a closing point is taken only after exactly three letters
    // ("Sep.").
    if (word.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(kMonths[i]);
        if (name.startsWith(word, Qt::CaseInsensitive) || (word.size() == 4 && word.endsWith(QLatin1Char('.'))
                                                          && name.startsWith(word.left(3), Qt::CaseInsensitive)))
            return i + 1;
    }
    return 0;
}

bool ParseTime(const QString &t, QTime *out)
{
    // The M of the mark is optional, so "3p" reads as 15:00. The result is written only on
    // success, so a caller's default time survives a refusal.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{1,2})(?::(\d{1,2}))?(?::(\d{1,2}))?\s*(?:([AaPp])\.?[Mm]?\.?)?$)"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return false;
    // A bare number is not a time; it needs minutes or an AM/PM mark.
    if (!m.hasCaptured(2) && !m.hasCaptured(4)) return false;
    int h = m.captured(1).toInt();
    const int n = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    const int s = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    // An hour past 12 is already on the 24-hour clock and keeps its value: "13:00 AM" is 13:00.
    if (m.hasCaptured(4) && h <= 12) {
        if (h < 1) return false;
        const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // Hour 12 wraps to 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM is 12 and 3 PM
        // is 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (h > 23 || n > 59 || s > 59) return false;
    *out = QTime(h, n, s);
    return true;
}

bool MakeDate(int y, int m, int d, bool yearGiven4, QDate *out)
{
    // The flag is set by callers for years written with three or more digits. Such a year is taken
    // literally, so "0024" stays 24 and fails the limit below, while "24" becomes 2024.
    if (!yearGiven4) y = FullYear(y);
    QDate date(y, m, d);
    if (!date.isValid() && d <= 12 && m > 12) date = QDate(y, d, m);   // "13/5/2024" is May 13
    if (!date.isValid() || y < 100 || y > 9999) return false;
    *out = date;
    return true;
}

} // namespace

double DateToSerial(const QDateTime &d)
{
    const qint64 days = d.date().toJulianDay() - kZeroDateJulian;
    const double frac = static_cast<double>(d.time().msecsSinceStartOfDay() / 1000) / kDaySecs;
    // Before day zero the time of day is subtracted, because a VB serial keeps its fraction as a
    // magnitude: 6:00 AM on 12/29/1899 has days -1 and frac 0.25, giving -1.25. Milliseconds are
    // dropped.
    return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

QDateTime SerialToDate(double serial)
{
    // Refuses NaN, infinity and huge values before the casts below; the exact year limits are left
    // to FromNaiveSecs.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) RaiseOverflow();
    const double whole = std::trunc(serial);
    // The fraction's size alone gives the time: -1.25 splits into day -1 and 21600 seconds, 6:00
    // AM on 12/29/1899. Rounding absorbs binary error in the fraction, and a result of 86400
    // carries into the next day.
    const qint64 secs = std::llround(std::fabs(serial - whole) * kDaySecs);
    return FromNaiveSecs((kZeroDateJulian + static_cast<qint64>(whole)) * kDaySecs + secs);
}

QDateTime DateSerial(int year, int month, int day)
{
    const int y = FullYear(year);
    // Months carry into years first, then days count from the first of that month.
    const int m0 = month - 1;
    // Month 0 gives m0 -1, so the year drops by one and mm becomes 12: DateSerial(2024, 0, 15) is
    // 12/15/2023. Days run over the same way, so DateSerial(2024, 3, 0) is 2/29/2024.
    const int yy = y + static_cast<int>(FloorDiv(m0, 12));
    const int mm = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    const QDate first(yy, mm, 1);
    if (!first.isValid()) RaiseInvalidCall();
    return FromNaiveSecs((first.toJulianDay() + day - 1) * kDaySecs);
}

QDateTime TimeSerial(int hour, int minute, int second)
{
    // Parts may be negative or run over: 90 minutes is 1:30 AM, and 25 hours lands at 1:00 AM on
    // 12/31/1899. Widening before the multiplication keeps large hours from overflowing an int.
    const qint64 secs = static_cast<qint64>(hour) * 3600 + static_cast<qint64>(minute) * 60 + second;
    return FromNaiveSecs(kZeroDateJulian * kDaySecs + secs);
}

bool ParseDateText(const QString &text, QDateTime *out)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    QTime time(0, 0);
    // A time alone is tried first and placed on day zero.
    if (ParseTime(s, &time)) {
        *out = QDateTime(QDate::fromJulianDay(kZeroDateJulian), time);
        return true;
    }
    // The back reference demands the same separator twice, so "1/2-2024" is refused. A "T" may
    // introduce the time, as in "2024-05-13T14:30".
    static const QRegularExpression numeric(QStringLiteral(
        R"(^(\d{1,4})\s*([/\-.])\s*(\d{1,2})\s*\2\s*(\d{1,4})(?:(?:\s+|T)(.+))?$)"));
    // Blanks alone between the parts ("12 31 99") read as "/" does; the time, if any, follows.
    static const QRegularExpression blankSeparated(QStringLiteral(
        R"(^(\d{1,4})[ \t]+(\d{1,2})[ \t]+(\d{1,4})(?:\s+(\d{1,2}(?::.*|\s*[AaPp]\.?[Mm]?\.?)))?$)"));
    // Takes "May 13, 2024"; the pattern after it takes "13-May-24".
    static const QRegularExpression monthFirst(QStringLiteral(
        R"(^([A-Za-z]{3,9}\.?)\s*[\s\-/]\s*(\d{1,2}),?\s*[\s\-/,]\s*(\d{2,4})(?:\s+(.+))?$)"));
    static const QRegularExpression dayFirst(QStringLiteral(
        R"(^(\d{1,2})\s*[\s\-/]\s*([A-Za-z]{3,9}\.?)\s*[\s\-/,]\s*(\d{2,4})(?:\s+(.+))?$)"));
    QDate date;
    QString rest;
    const auto numericDate = [&](const QString &a, const QString &b, const QString &c) {
        // A first part of three or more digits is the year ("2024-05-13"); otherwise the order is
        // month, day, year, and the length of the last part decides whether the two-digit window
        // applies.
        return a.size() >= 3 ? MakeDate(a.toInt(), b.toInt(), c.toInt(), true, &date)
                             : MakeDate(c.toInt(), a.toInt(), b.toInt(), c.size() >= 3, &date);
    };
    if (const auto m = numeric.match(s); m.hasMatch()) {
        // Once a pattern matches, an impossible date such as "2/30/2024" refuses the text without
        // trying the other patterns.
        if (!numericDate(m.captured(1), m.captured(3), m.captured(4))) return false;
        rest = m.captured(5);
    } else if (const auto mb = blankSeparated.match(s); mb.hasMatch()) {
        if (!numericDate(mb.captured(1), mb.captured(2), mb.captured(3))) return false;
        rest = mb.captured(4);
    } else if (const auto m2 = monthFirst.match(s); m2.hasMatch()) {
        const int month = MonthFromName(m2.captured(1));
        if (!month || !MakeDate(m2.captured(3).toInt(), month, m2.captured(2).toInt(), m2.captured(3).size() >= 3, &date))
            return false;
        rest = m2.captured(4);
    } else if (const auto m3 = dayFirst.match(s); m3.hasMatch()) {
        const int month = MonthFromName(m3.captured(2));
        if (!month || !MakeDate(m3.captured(3).toInt(), month, m3.captured(1).toInt(), m3.captured(3).size() >= 3, &date))
            return false;
        rest = m3.captured(4);
    } else {
        return false;
    }
    rest = rest.trimmed();
    // No remainder leaves midnight; a remainder that is not a time refuses the whole text, and the
    // caller's date is left untouched.
    if (!rest.isEmpty() && !ParseTime(rest, &time)) return false;
    *out = QDateTime(date, time);
    return true;
}

QDateTime DateValue(const Variant &v)
{
    // ToDate also accepts date texts and serial numbers, and raises for Null.
    const QDateTime d = v.ToDate();
    return QDateTime(d.date(), QTime(0, 0));
}

QDateTime TimeValue(const Variant &v)
{
    const QDateTime d = v.ToDate();
    return QDateTime(QDate::fromJulianDay(kZeroDateJulian), d.time());
}

QDateTime DateAdd(const QString &interval, double number, const QDateTime &date)
{
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) RaiseOverflow();
    // Fractions round half to even before use: 2.5 days adds 2, and 3.5 adds 4.
    const qint64 n = static_cast<qint64>(std::nearbyint(number));
    const QString iv = interval.toLower();
    auto months = [&](qint64 count) {
        // addMonths shortens the day where needed: 1/31/2024 plus one month is 2/29/2024. The
        // clamp makes the cast to int fit; 200000 months is over 16000 years, so a clamped count
        // still leaves the permitted years and raises.
        const QDate d = date.date().addMonths(static_cast<int>(std::clamp<qint64>(count, -200000, 200000)));
        if (!d.isValid() || d.year() < 100 || d.year() > 9999) RaiseInvalidCall();
        return QDateTime(d, date.time());
    };
    if (iv == QLatin1String("yyyy")) return months(n * 12);
    if (iv == QLatin1String("q")) return months(n * 3);
    if (iv == QLatin1String("m")) return months(n);
    qint64 secs = 0;
    // All three codes add plain days; "w" does not skip weekends.
    if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w")) secs = n * kDaySecs;
    else if (iv == QLatin1String("ww")) secs = n * 7 * kDaySecs;
    else if (iv == QLatin1String("h")) secs = n * 3600;
    else if (iv == QLatin1String("n")) secs = n * 60;
    else if (iv == QLatin1String("s")) secs = n;
    else RaiseInvalidCall();
    return FromNaiveSecs(NaiveSecs(date) + secs);
}

// Most intervals count boundaries crossed, not time elapsed: 12/31/2023 to 1/1/2024 is 1 for
// "yyyy". The result is negative when date2 falls in an earlier period.
qint64 DateDiff(const QString &interval, const QDateTime &date1, const QDateTime &date2, int firstDayOfWeek)
{
    const QString iv = interval.toLower();
    const QDate a = date1.date(), b = date2.date();
    if (iv == QLatin1String("yyyy")) return b.year() - a.year();
    if (iv == QLatin1String("q"))
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    if (iv == QLatin1String("m")) return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    if (iv == QLatin1String("d") || iv == QLatin1String("y")) return b.toJulianDay() - a.toJulianDay();
    // Unlike "ww", this counts full spans of seven days and truncates towards zero: 13 days give
    // 1.
    if (iv == QLatin1String("w")) return (b.toJulianDay() - a.toJulianDay()) / 7;
    if (iv == QLatin1String("ww")) {
        const int fdw = FirstDay(firstDayOfWeek);
        // Steps back to the first day of the date's week. With Sunday first, a Wednesday gives (4
        // - 1 + 7) % 7 = 3 days back. Both starts fall on the same weekday, so their difference
        // divides by 7 exactly.
        auto weekStart = [fdw](const QDate &d) { return d.toJulianDay() - (VbWeekdayOf(d) - fdw + 7) % 7; };
        return (weekStart(b) - weekStart(a)) / 7;
    }
    const qint64 sa = NaiveSecs(date1), sb = NaiveSecs(date2);
    // Compares whole clock hours, so 10:59 to 11:01 counts as 1.
    if (iv == QLatin1String("h")) return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
    if (iv == QLatin1String("n")) return FloorDiv(sb, 60) - FloorDiv(sa, 60);
    if (iv == QLatin1String("s")) return sb - sa;
    RaiseInvalidCall();
}

int Weekday(const QDateTime &date, int firstDayOfWeek)
{
    // Adding 7 keeps the remainder positive: a Sunday in a week starting on Monday gives (1 - 2 +
    // 7) % 7 + 1 = 7.
    return (VbWeekdayOf(date.date()) - FirstDay(firstDayOfWeek) + 7) % 7 + 1;
}

int Year(const QDateTime &date) { return date.date().year(); }
int Month(const QDateTime &date) { return date.date().month(); }
int Day(const QDateTime &date) { return date.date().day(); }
int Hour(const QDateTime &date) { return date.time().hour(); }
int Minute(const QDateTime &date) { return date.time().minute(); }
int Second(const QDateTime &date) { return date.time().second(); }

QString MonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12) RaiseInvalidCall();
    const QString name = QString::fromLatin1(kMonths[month - 1]);
    return abbreviate ? name.left(3) : name;
}

QString WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek)
{
    if (weekday < 1 || weekday > 7) RaiseInvalidCall();
    // Shifts a day counted from the chosen first day to an index into kDays: day 1 of a Monday
    // week gives (0 + 2 - 1) % 7 = 1, "Monday".
    const int sundayBased = (weekday - 1 + FirstDay(firstDayOfWeek) - 1) % 7;
    const QString name = QString::fromLatin1(kDays[sundayBased]);
    return abbreviate ? name.left(3) : name;
}

// Writes without a terminator and returns the position after the last character, so calls can be
// chained through one buffer. Digits are collected lowest first, padded with zeros to `width` (5
// at width 2 is "05") and copied out reversed. A minus sign does not count towards the width,
// which must not exceed the 12 places of `digits`.
char16_t *detail::PutNumber(char16_t *out, int n, int width)
{
    if (n < 0) {
        *out++ = u'-';
        n = -n;
    }
    char16_t digits[12];
    int len = 0;
    do {
        digits[len++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len < width) digits[len++] = u'0';
    while (len > 0) *out++ = digits[--len];
    return out;
}

QString DateToString(const QDateTime &value)
{
    // Every date printed without a pattern goes through here (a listing prints thousands): the
    // text is put together in place rather than through argument substitution.
    const QDate d = value.date();
    const QTime t = value.time();
    char16_t buf[48];
    char16_t *p = buf;
    // The zero date carries a time alone, midnight included: CStr(0) is "12:00:00 AM".
    const bool timeOnly = d.toJulianDay() == kZeroDateJulian;
    if (!timeOnly) {
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);   // one calendar conversion, not one per part
        p = detail::PutNumber(p, month);
        *p++ = u'/';
        p = detail::PutNumber(p, day);
        *p++ = u'/';
        p = detail::PutNumber(p, year);
        // Midnight on an ordinary date prints the date alone; a time below one second counts as
        // midnight.
        if (t.msecsSinceStartOfDay() / 1000 == 0) return QString(reinterpret_cast<const QChar *>(buf), p - buf);
        *p++ = u' ';
    }
    // Hours 0 and 12 both show as 12, and 14 shows as 2, so 14:05:09 ends as "2:05:09 PM".
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    p = detail::PutNumber(p, h12);
    *p++ = u':';
    p = detail::PutNumber(p, t.minute(), 2);
    *p++ = u':';
    p = detail::PutNumber(p, t.second(), 2);
    *p++ = u' ';
    *p++ = t.hour() < 12 ? u'A' : u'P';
    *p++ = u'M';
    return QString(reinterpret_cast<const QChar *>(buf), p - buf);
}

} // namespace tb::vb
