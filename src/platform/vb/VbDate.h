#pragma once
// VB's date functions on local QDateTime values of whole seconds. Date arithmetic works on the
// wall-clock date and time (a day is always 24 hours here, as it was in VB's serial dates), so
// daylight-saving changes never shift a result.
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>

namespace tb::vb {

// Reads the machine's time zone once for the whole run. Without it every conversion of a local
// date (each date column of each row read) looks the zone file up on disk again. Does nothing when
// the zone was set for this run already; call it before any thread starts.
void PinLocalTimeZone();

enum VbDayOfWeek : int {
    vbUseSystemDayOfWeek = 0, vbSunday = 1, vbMonday = 2, vbTuesday = 3, vbWednesday = 4, vbThursday = 5,
    vbFriday = 6, vbSaturday = 7,
};

// VB's serial date: days since 12/30/1899, the time as the fraction (for dates before it the
// fraction still counts forward from the day: -1.25 is 12/29/1899 6:00 AM).
double DateToSerial(const QDateTime &d);
QDateTime SerialToDate(double serial);

// Out-of-range parts carry over as in VB: month 13 is January of the next year, day 0 the last
// day of the month before. Two-digit years 0-29 are 2000-2029, 30-99 are 1930-1999.
QDateTime DateSerial(int year, int month, int day);
QDateTime TimeSerial(int hour, int minute, int second);    // on the zero date 12/30/1899

// Reads a date text: "3/5/2024", "3/5/24", "2024-03-05", "March 5, 2024", "5-Mar-2024", each with
// an optional time ("2:07:09 PM", "14:07"), or a time alone (on the zero date). US order; a first
// number above 12 that cannot be a month is taken as the day, as VB did. False when unreadable.
bool ParseDateText(const QString &text, QDateTime *out);
QDateTime DateValue(const Variant &v);     // the date part; Type mismatch (13) when unreadable
QDateTime TimeValue(const Variant &v);     // the time part on the zero date

// Intervals: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case); others raise 5.
QDateTime DateAdd(const QString &interval, double number, const QDateTime &date);
// Counts the interval boundaries crossed between the two dates, as VB's DateDiff.
qint64 DateDiff(const QString &interval, const QDateTime &date1, const QDateTime &date2,
                int firstDayOfWeek = vbSunday);

int Weekday(const QDateTime &date, int firstDayOfWeek = vbSunday);   // 1..7
int Year(const QDateTime &date);
int Month(const QDateTime &date);
int Day(const QDateTime &date);
int Hour(const QDateTime &date);
int Minute(const QDateTime &date);
int Second(const QDateTime &date);
QString MonthName(int month, bool abbreviate = false);     // English, whatever the machine's locale
QString WeekdayName(int weekday, bool abbreviate = false, int firstDayOfWeek = vbSunday);

namespace detail {
// Writes n in decimal at `out`, at least `width` digits (zero-padded); returns the end. The date
// texts and the small numbers' texts are put together with it in place.
char16_t *PutNumber(char16_t *out, int n, int width = 1);
} // namespace detail

} // namespace tb::vb
