#pragma once
// VB's string and conversion functions. Positions are 1-based as in VB; a bad argument (a
// negative length, a start below 1) raises "Invalid procedure call or argument" (5).
#include "platform/vb/Currency.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tb::vb {

enum CompareMethod : int { vbBinaryCompare = 0, vbTextCompare = 1 };

QString Left(const QString &s, int length);
QString Right(const QString &s, int length);
QString Mid(const QString &s, int start, int length = -1);      // -1: to the end
int Len(const QString &s);
// 0 when not found; an empty `find` gives `start` (0 when start is past the end).
int InStr(const QString &s, const QString &find, CompareMethod compare = vbBinaryCompare);
int InStr(int start, const QString &s, const QString &find, CompareMethod compare = vbBinaryCompare);
// The case-insensitive variant the queries and scan boxes use.
inline int InStrText(const QString &s, const QString &find) { return InStr(1, s, find, vbTextCompare); }
int InStrRev(const QString &s, const QString &find, int start = -1, CompareMethod compare = vbBinaryCompare);
// VB's Trim family removes spaces only, not tabs or line breaks.
QString Trim(const QString &s);
// A reason put into a sentence of ours: it ends with one full stop, whether or not it brought
// its own ("...; file already in use.", "Not enough space on disk.").
inline QString WithFullStop(const QString &s) { return s.endsWith(QLatin1Char('.')) ? s : s + QLatin1Char('.'); }
QString LTrim(const QString &s);
QString RTrim(const QString &s);
QString UCase(const QString &s);
QString LCase(const QString &s);
// As VB: the result starts at `start` (the text before it is dropped); count -1 replaces all.
QString Replace(const QString &expression, const QString &find, const QString &replacement, int start = 1,
                int count = -1, CompareMethod compare = vbBinaryCompare);
QString Space(int count);
QString String(int count, QChar ch);
QString String(int count, const QString &firstCharOf);            // "" raises 5
int StrComp(const QString &a, const QString &b, CompareMethod compare = vbBinaryCompare);   // -1, 0, 1
// Asc and Chr work in the Windows-1252 code page as VB's did on a US system; AscW/ChrW in UTF-16.
int Asc(const QString &s);
int AscW(const QString &s);
QString Chr(int code);
QString ChrW(int code);

// Val: reads a number from the start of the text, skipping blanks, tabs and line feeds anywhere,
// and stops at the first character that cannot continue it. "&H"/"&O" prefixes read hex and octal
// (as 16-bit or 32-bit signed values, as VB did; a "&" suffix makes a Long: "&HFFFF&" is 65535, and
// "& HF" is 0); "1E3" and "1D3" are 1000; no number gives 0. A decimal number with the Integer
// suffix ("50.5%") raises Type mismatch (13).
double Val(const QString &s);

// The coercion of a text to a number used by CDbl, CInt, IsNumeric: surrounding blanks, a sign,
// "$", thousands commas in the whole part, a decimal point, an exponent, "&H"/"&O", and a
// negative amount in parentheses. False when the whole text is not such a number.
bool ParseNumber(const QString &text, double *out);
bool IsNumeric(const Variant &v);

// Conversions (see Variant): banker's rounding to whole numbers, Overflow (6), Type mismatch (13).
inline int16_t CInt(const Variant &v) { return v.ToInteger(); }
inline int32_t CLng(const Variant &v) { return v.ToLong(); }
inline double CDbl(const Variant &v) { return v.ToDouble(); }
inline float CSng(const Variant &v) { return v.ToSingle(); }
inline Currency CCur(const Variant &v) { return v.ToCurrency(); }
inline bool CBool(const Variant &v) { return v.ToBool(); }
inline QDateTime CDate(const Variant &v) { return v.ToDate(); }
inline QString CStr(const Variant &v) { return v.ToString(); }

// CStr of each type: Single with 7 significant digits, Double with 15 (exponent form from 1E+7 /
// 1E+15 up and where the digits reach past 7 / 15 places after the point: "1E+15", "0.000015",
// "5.6789E-12", "3.33333333333333E-04"), Currency with up to 4 decimals, dates as
// "3/5/2024", "3/5/2024 2:07:09 PM", or the time alone on the zero date (12/30/1899).
QString SingleToString(float value);
QString DoubleToString(double value);
QString CurrencyToString(Currency value);
QString DateToString(const QDateTime &value);

} // namespace tb::vb
