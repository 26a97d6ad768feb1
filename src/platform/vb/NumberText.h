#pragma once
// How numbers are read, the same on every workstation. A number is read in one form only: ASCII
// digits and "." as the decimal point, whatever the workstation's locale writes (a German desktop
// writes "2,5"). Two things keep it so: the programs fix the C library's numeric locale at start
// (FixNumericLocale, after the toolkit has taken the environment's locale), and every reader turns
// its digits into a value through DecimalValue, which never consults a locale at all, so a library
// call that sets the locale again cannot change what a scan code, a typed box or a file means.
//
// Typed numbers (boxes, grid cells, dialogs) are read whole and in one form only: optional blanks
// around it, an optional sign, digits, at most one "." and its digits. A comma is never part of a
// typed number: on one desktop "1,250" means twelve hundred and fifty, on the next one and a
// quarter, so the program reads it as neither and refuses it with the field's message instead
// (NumberTextMessages.h says what to type). Anything else ("12,50", "1e20", "abc") is no number
// either and is refused where it is typed, never cut to its leading part.
//
// One exception keeps the round trip: an entry the program fills in its own money format
// ("1,250.0000" in Cost, "1,187.85" in List) reads that text back, exactly as the program writes
// it: "," between groups of three, then the point and exactly the decimals the format shows. A
// person's ambiguous comma stays refused there too ("1,250", "12,50", "2,5", "1.250,00").
//
// Imported files keep their own form: a number as the program shows one ("1,250.00": "," between
// groups of three), read by PlainNumberText.
//
// Never: an entry the program filled from a stored number refuses that text or saves another
// number than the stored one; the program writes numbers into entries in a form the reader takes
// back whole (TypedNumberText, or the entry's own money format), on every desktop and at every size
// the column holds.
#include <QString>
#include <QStringView>
#include "platform/vb/Variant.h"
#include <optional>
#include <string_view>

namespace tb::vb {

// Sets the C library's numeric locale to "C" for the whole process. Called by every program's
// main right after its application object exists (the toolkit sets the locale from the
// environment when it starts).
void FixNumericLocale();

// The value of an ASCII decimal: an optional "-" or "+", digits, an optional "." and digits, an
// optional exponent ("e", sign, digits). Never consults the locale. False when `ascii` is not
// wholly such a number, or lies beyond a double (too large or too small to hold).
bool DecimalValue(std::string_view ascii, double *value);

// An imported cell as a plain decimal ("-1250.5" for " -1,250.5 "): the separators and blanks
// dropped, sign and point kept. The cell must be wholly a number as the program shows one: an
// optional sign, digits (with "," between groups of three, or none), at most one "." and its
// digits. Nothing otherwise; blank text is no number either (callers that take blank as 0 test for
// it first).
std::optional<QString> PlainNumberText(QStringView text);

// A typed text as a plain decimal (" -12.5 " gives "-12.5"), in the typed form above; nothing when
// the text is not wholly such a number (a comma, an exponent, a blank one included).
std::optional<QString> TypedPlainNumber(QStringView text);
// The same for an entry the program fills with its own money format of `shownDecimals` decimals
// (2 for "###,###,###,##0.00", 4 for "###,###,###,##0.0000"): the typed form, or the whole part
// grouped by "," in threes followed by "." and exactly `shownDecimals` digits ("1,187.85").
std::optional<QString> TypedPlainNumber(QStringView text, int shownDecimals);

// A stored number in the typed form (digits, one point, no grouping, no exponent) to the last digit
// its column keeps, so that an entry filled with it saves the same number back: a Single at
// hundredths where that text reads back as the same Single ("1234567.25", not "1234567"), else its
// shortest text that does; a Double its shortest such text; Currency and whole numbers as they are.
// Any other value (a text, a date, Null) as NzText shows it.
QString TypedNumberText(const Variant &value);

// TypedPlainNumber's value. False, and 0, when the text is not wholly a typed number.
bool ReadTypedNumber(QStringView text, double *value);

// The number a text starts with, for the codes and cells that are read by their leading number
// (a scanned "/C2.5", a count line's "3 ea"): blanks and tabs skipped, also between the digits,
// one sign, digits and one decimal point; no exponent, no separators, nothing after it looked at.
// False, and 0, when the text does not start with a number.
bool LeadingNumber(QStringView text, double *value);

} // namespace tb::vb
