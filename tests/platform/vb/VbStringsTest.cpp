/*
 * Checks how texts become numbers, how values become texts, and how texts are cut, searched,
 * replaced and compared. Val takes whatever number a text starts with, while IsNumeric and CInt
 * judge the whole text, so the same input can pass one and be refused by the others. CStr prints
 * each Variant by the type it holds, with 7 significant digits for a Single and 15 for a Double.
 * Raised errors are compared by number: 5 for a bad argument, 6 for overflow, 13 for a text of the
 * wrong kind and 94 for Null.
 */
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/ErrorNumberOf.h"
#include "platform/vb/FormatPaths.h"
#include <gtest/gtest.h>
#include <functional>

using namespace tb::vb;

namespace {


TEST(Val, ReadsTheLeadingNumberLikeVb)
{
    // Blanks are skipped even between digits, so "1 2 3" is 123, but a comma ends the number and
    // "1,000" is 1. An exponent without digits is ignored: "1e" is 1. Four hex digits are taken as
    // a signed 16-bit value, which makes &HFFFF -1, while &H10000 needs more bits and is 65536. A
    // text with no number at its start gives 0 and no error.
    struct Case { const char *text; double expected; } cases[] = {
        {"  12abc", 12}, {"1 2 3", 123}, {"\t-4.5x", -4.5}, {"- 3", -3}, {"+7", 7}, {".5", 0.5},
        {"1.2.3", 1.2}, {"1,000", 1}, {"1E3", 1000}, {"1.5e-2", 0.015}, {"1D2", 100}, {"1e", 1}, {"2e+", 2},
        {"&HFF", 255}, {"&hff", 255}, {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15}, {"&H", 0},
        {"&Hzz", 0}, {"abc", 0}, {"", 0}, {"-", 0}, {"$5", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A number beyond the range of a Double raises overflow instead of becoming infinity.
    EXPECT_EQ(ErrorNumberOf([] { Val(QStringLiteral("1E999")); }), 6);
}

// Number texts, Val's literals and time texts where they once differed from the runtime's. A CStr
// row holds both number-to-text routes to the text (values below 1e-8 take the general route).
TEST(RuntimeFidelity, NumberValAndTimeTextsAsTheRuntimeGivesThem)
{
    // Turns a raised error into text as well, so that one column can expect either a value or
    // "error 13". Exceptions other than Error pass through and fail the test.
    auto text = [](const std::function<Variant()> &f) -> std::string {
        try {
            return CStr(f()).toStdString();
        } catch (const Error &e) {
            return "error " + std::to_string(e.Number);
        }
    };
    // A trailing & makes a hex literal a Long, so &HFFFF& is 65535 and not -1. The small CStr rows
    // sit on both sides of the switch to exponent form: 5.6789E-11 fits in 15 decimals and prints
    // in full, 5.6789E-12 would need 16. In the last row the hour 13 outweighs the AM, giving 13 /
    // 24.
    struct Case { const char *what; std::function<Variant()> run; const char *expected; } cases[] = {
        {"CStr(5.6789E-05)", [] { return 5.6789E-05; }, "0.000056789"},
        {"CStr(5.6789E-11)", [] { return 5.6789E-11; }, "0.000000000056789"},
        {"CStr(5.6789E-12)", [] { return 5.6789E-12; }, "5.6789E-12"},
        {"CStr(1 / 3000)", [] { return 1.0 / 3000; }, "3.33333333333333E-04"},
        {"CStr(CSng(0.000005))", [] { return CSng(0.000005); }, "0.000005"},
        {"Val(\"&HFFFF&\")", [] { return Val(QStringLiteral("&HFFFF&")); }, "65535"},
        {"Val(\"&H80F0&\")", [] { return Val(QStringLiteral("&H80F0&")); }, "33008"},
        {"Val(\"& HF\")", [] { return Val(QStringLiteral("& HF")); }, "0"},
        {"Val(\"50.5%\")", [] { return Val(QStringLiteral("50.5%")); }, "error 13"},
        {"CDbl(CDate(\"13:00 AM\"))", [] { return CDbl(CDate(QStringLiteral("13:00 AM"))); }, "0.541666666666667"},
    };
    for (const auto &c : cases) EXPECT_EQ(text(c.run), c.expected) << c.what;
    for (const auto &c : cases) {
        // Rows are picked by the start of their label, so a new number-to-text row is checked on
        // the second route only if its label begins with "CStr(".
        if (std::string(c.what).rfind("CStr(", 0) != 0) continue;
        const Variant v = c.run();
        // Whatever is not a Single is fetched as a Double, so a "CStr(" row has to yield one of
        // these two types.
        const QString general = v.Holds<float>() ? detail::SingleToStringGeneral(v.Get<float>())
                                                 : detail::DoubleToStringGeneral(v.Get<double>());
        EXPECT_EQ(general.toStdString(), c.expected) << c.what << " by the general route";
    }
}

TEST(IsNumeric, AcceptsWhatVbCoercesToANumber)
{
    // The whole text must form one number, so "1e" and "1 000" are refused although Val reads
    // both. A currency sign may stand before or after the minus. Parentheses already mean a
    // negative amount in VB, so "(-5)" would carry two signs.
    struct Case { const char *text; bool expected; } cases[] = {
        {"12", true}, {" 12 ", true}, {"1,234.50", true}, {"$5", true}, {"-$5", true}, {"$-5", true},
        {"1e3", true}, {"&H1F", true}, {"(5)", true}, {"-.5", true}, {"5.", true},
        {"", false}, {" ", false}, {"abc", false}, {"12abc", false}, {"1e", false}, {".", false},
        {"-", false}, {"1.2.3", false}, {",5", false}, {"1 000", false}, {"&HZ", false}, {"(-5)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_FALSE(IsNumeric(Null));
    // An empty Variant counts as numeric because it converts to 0; Null does not convert at all.
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(true));
    // A date is not numeric, even though it converts to a serial number.
    EXPECT_FALSE(IsNumeric(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
}

TEST(CIntCLng, RoundHalfToEvenAndRaiseOverflow)
{
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, unlike Format, which prints
    // 2.5 as 3 under "0". The range is that of 16 bits and applies after rounding, so -32768.5
    // rounds to -32768 and still fits.
    struct Case { Variant in; int expected; } ints[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.6f, 3}, {32767.4, 32767}, {-32768.5, -32768},
        {"1,234", 1234}, {" 12 ", 12}, {"&HFFFF", -1}, {true, -1}, {Currency::FromDouble(2.5), 2}, {Variant(), 0},
    };
    for (const auto &c : ints)
        EXPECT_EQ(CInt(c.in), c.expected) << c.in.ToString().toStdString();
    // The even neighbour keeps this tie in range; the tie one higher, among the faults below,
    // rounds to 2147483648 and overflows.
    EXPECT_EQ(CLng(2147483646.5), 2147483646);
    EXPECT_EQ(CLng(Currency::FromDouble(-7.5)), -8);

    // "12abc" is refused here where Val would read 12.
    struct Fault { std::function<void()> f; int number; } faults[] = {
        {[] { CInt(32767.5); }, 6},
        {[] { CInt(-32769); }, 6},
        {[] { CLng(2147483647.5); }, 6},
        {[] { CInt(QStringLiteral("abc")); }, 13},
        {[] { CInt(QStringLiteral("12abc")); }, 13},
        {[] { CLng(Null); }, 94},
    };
    for (const auto &c : faults)
        EXPECT_EQ(ErrorNumberOf(c.f), c.number);
}

TEST(CStr, PrintsEachTypeLikeVb)
{
    // A whole number turns to exponent form once it has more digits than its type shows: 1234567
    // prints in full as a Single, 1.0e7 does not, and a Double switches at 1e15. Currency counts
    // in steps of 0.0001, so the raw value 1 prints 0.0001. Its largest value has 19 digits, more
    // than a Double can hold exactly.
    struct Case { Variant in; const char *expected; } cases[] = {
        {1.1f, "1.1"}, {0.1f + 0.2f, "0.3"}, {3.14159274f, "3.141593"}, {1234567.0f, "1234567"},
        {1.0e7f, "1E+07"}, {0.0001f, "0.0001"}, {0.00001f, "0.00001"}, {-2.5f, "-2.5"}, {0.0f, "0"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"}, {1.5e-5, "0.000015"}, {-1.25e20, "-1.25E+20"}, {100.0, "100"},
        {Currency::FromDouble(12.5), "12.5"}, {Currency::FromRaw(1), "0.0001"}, {Currency::FromDouble(-3.25), "-3.25"},
        {Currency::FromInt(1234), "1234"}, {Currency::FromRaw(INT64_MAX), "922337203685477.5807"},
        {true, "True"}, {false, "False"}, {42, "42"}, {int16_t{-7}, "-7"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "3/5/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "3/5/2024 2:07:09 PM"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "3/5/2024 12:00:01 AM"},
        {QDateTime(QDate(1899, 12, 30), QTime(9, 5, 0)), "9:05:00 AM"},
        {"text", "text"}, {Variant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CStr(c.in).toStdString(), c.expected);
    // Null has no text and raises an error, unlike the empty Variant above, which gives an empty
    // text.
    EXPECT_EQ(ErrorNumberOf([] { CStr(Null); }), 94);
}

// A date whose date part is the zero date shows its time alone, midnight too; a date without a
// time shows the date alone. Format without a pattern prints the same.
TEST(CStr, DatesShowOnlyThePartsTheyHave)
{
    // Only the zero date itself is hidden. Its neighbours, 29 and 31 December 1899, print as
    // ordinary dates, and at midnight they show no time.
    struct Case { Variant in; const char *expected; } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "12:00:00 AM"},
        {CDate(0), "12:00:00 AM"},
        {CDate(QStringLiteral("0:00")), "12:00:00 AM"},
        {CDate(0.5), "12:00:00 PM"},
        {QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), "11:59:59 PM"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "3/5/2024"},
        {CDate(QStringLiteral("12/31/1999")), "12/31/1999"},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), "12/31/1899"},
        {QDateTime(QDate(1899, 12, 29), QTime(0, 0)), "12/29/1899"},
        {QDateTime(QDate(1899, 12, 31), QTime(6, 0)), "12/31/1899 6:00:00 AM"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CStr(c.in).toStdString(), c.expected);
        EXPECT_EQ(Format(c.in).toStdString(), c.expected) << "Format without a pattern";
    }
}

// Dates across years and every hour and minute print as month/day/year and a 12-hour clock with
// zero-padded minutes and seconds, as Qt's own 12-hour format spells them.
TEST(CStr, DatesAcrossTheCalendarAndTheClock)
{
    for (int year : {1, 99, 100, 999, 1000, 1899, 1900, 1999, 2024, 9999})
        for (int hour = 0; hour < 24; ++hour)
            for (int minute : {0, 1, 9, 10, 59}) {
                // The day stays within 1 to 28, so it is valid in every month, and the 24 hours
                // run through all twelve months twice. At minute 0 the second is 0 too, which
                // makes hour 0 an exact midnight.
                const QDateTime dt(QDate(year, 1 + hour % 12, 1 + (hour * 7 + minute) % 28), QTime(hour, minute, minute % 60));
                // The year is added as a plain number because Qt's four-digit year field would pad
                // 99 to 0099. At exact midnight no time is expected.
                const QString expected =
                    dt.date().toString(QStringLiteral("M/d/")) + QString::number(year) +
                    (dt.time() == QTime(0, 0) ? QString() : dt.time().toString(QStringLiteral(" h:mm:ss AP")));
                // Stops at the first mismatch, since one wrong rule would otherwise report up to
                // 1200 failures.
                ASSERT_EQ(CStr(Variant(dt)), expected) << dt.toString(Qt::ISODate).toStdString();
            }
}

// A Single shows 7 significant digits rounded half away from zero on its exact decimal value, not
// to even on the binary tie. Doubles follow the same rule at 15 digits.
TEST(CStr, SingleTiesRoundHalfAwayFromZero)
{
    // 654322.25 is exact in binary, so its eighth digit is a true tie: away from zero gives
    // 654322.3, to even would give 654322.2. The neighbour 654322.2f is no tie and must not be
    // pushed up.
    struct Case { Variant in; const char *expected; } cases[] = {
        {654322.25f, "654322.3"}, {-654322.25f, "-654322.3"}, {654322.75f, "654322.8"},
        {1048576.5f, "1048577"}, {2097152.5f, "2097153"}, {0.125f, "0.125"}, {1234.5625f, "1234.563"},
        {654322.2f, "654322.2"}, {1.15f, "1.15"}, {0.3f, "0.3"}, {123456.78f, "123456.8"},
        {1234567890123.125, "1234567890123.13"}, {-1234567890123.125, "-1234567890123.13"},
        {1234567890123.12, "1234567890123.12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CStr(c.in).toStdString(), c.expected);
    EXPECT_EQ(Format(654322.25f, QStringLiteral("0.0")), QStringLiteral("654322.3"));
    // Rounding belongs to the printed text only; the Variant keeps the full Single.
    EXPECT_EQ(Variant(654322.25f).ToSingle(), 654322.25f) << "the value itself is untouched";
}

TEST(Substrings, LeftMidRightLen)
{
    // Positions start at 1, so the sixth character opens "bay". A count past the end returns what
    // there is, and a start past the end returns an empty text.
    const QString s = QStringLiteral("Tallybay");
    EXPECT_EQ(Left(s, 5), QStringLiteral("Tally"));
    EXPECT_EQ(Left(s, 50), s);
    EXPECT_EQ(Right(s, 3), QStringLiteral("bay"));
    EXPECT_EQ(Mid(s, 6), QStringLiteral("bay"));
    EXPECT_EQ(Mid(s, 2, 3), QStringLiteral("all"));
    EXPECT_EQ(Mid(s, 20, 3), QString());
    EXPECT_EQ(Len(s), 8);
    // Being too long is tolerated, but a negative count, a start of 0, a code above 255 or an
    // empty text where a first character is needed raises 5.
    for (const auto &f : std::initializer_list<std::function<void()>>{
             [&] { Left(s, -1); }, [&] { Right(s, -1); }, [&] { Mid(s, 0); }, [&] { Mid(s, 1, -2); },
             [] { Space(-1); }, [] { Asc(QString()); }, [] { Chr(256); }, [] { String(2, QString()); }})
        EXPECT_EQ(ErrorNumberOf(f), 5);
}

TEST(Search, InStrAndInStrRev)
{
    // The compare is case-sensitive unless vbTextCompare is given, so "B" is found at 5 and not at
    // 2. An empty search text is found at the start position, even one place past the end. For
    // InStrRev the whole match must end at or before the start: "bc" in "abc" ends at 3, so a
    // start of 2 finds nothing. A start of -1 means the end of the text.
    struct Case { int got, expected; } cases[] = {
        {InStr(QStringLiteral("abcABC"), QStringLiteral("B")), 5},
        {InStr(1, QStringLiteral("abcABC"), QStringLiteral("B"), vbTextCompare), 2},
        {InStrText(QStringLiteral("Paint Supplies"), QStringLiteral("SUPP")), 7},
        {InStr(3, QStringLiteral("abcabc"), QStringLiteral("a")), 4},
        {InStr(QStringLiteral("abc"), QStringLiteral("d")), 0},
        {InStr(QStringLiteral("abc"), QString()), 1},
        {InStr(4, QStringLiteral("abc"), QString()), 4},
        {InStr(5, QStringLiteral("abc"), QStringLiteral("a")), 0},
        {InStrRev(QStringLiteral("a.b.c"), QStringLiteral(".")), 4},
        {InStrRev(QStringLiteral("a.b.c"), QStringLiteral("."), 3), 2},
        {InStrRev(QStringLiteral("abc"), QStringLiteral("bc"), 2), 0},
        {InStrRev(QStringLiteral("xAx"), QStringLiteral("a"), -1, vbTextCompare), 2},
    };
    // The calls already ran while the table was built, so the index is the only clue to a failing
    // row.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    EXPECT_EQ(ErrorNumberOf([] { InStr(0, QStringLiteral("a"), QStringLiteral("a")); }), 5);
}

TEST(Texts, TrimCaseReplaceCompare)
{
    // Only spaces are trimmed; the tab stays and shields whatever follows it.
    EXPECT_EQ(Trim(QStringLiteral("  \tx  ")), QStringLiteral("\tx"));
    EXPECT_EQ(LTrim(QStringLiteral("  x ")), QStringLiteral("x "));
    EXPECT_EQ(RTrim(QStringLiteral("  x ")), QStringLiteral("  x"));
    EXPECT_EQ(UCase(QStringLiteral("café")), QStringLiteral("CAFÉ"));
    EXPECT_EQ(LCase(QStringLiteral("ABC")), QStringLiteral("abc"));
    // With a start of 3 the result itself begins at the third character, so the leading "ab" is
    // lost and not copied through.
    EXPECT_EQ(Replace(QStringLiteral("abcabc"), QStringLiteral("b"), QStringLiteral("X"), 3), QStringLiteral("caXc"));
    EXPECT_EQ(Replace(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("-"), 1, -1, vbTextCompare),
              QStringLiteral("---"));
    EXPECT_EQ(Replace(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("-"), 1, 1), QStringLiteral("-Aa"));
    // Inserted text is not searched again, or replacing "a" by "aa" would never end.
    EXPECT_EQ(Replace(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
    EXPECT_EQ(Space(3), QStringLiteral("   "));
    EXPECT_EQ(String(3, QStringLiteral("xyz")), QStringLiteral("xxx"));
    // By code, "a" (97) comes after "B" (66); the text compare ignores case and puts it before.
    EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B")), 1);
    EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B"), vbTextCompare), -1);
    EXPECT_EQ(StrComp(QStringLiteral("Paint"), QStringLiteral("PAINT"), vbTextCompare), 0);
}

TEST(Characters, AscAndChrUseCodePage1252)
{
    // In code page 1252 the codes 128 to 159 differ from Unicode, so the euro sign is 128 here
    // while AscW gives 0x20AC. Each row is checked in both directions.
    struct Case { const char *ch; int code; } cases[] = {{"A", 65}, {"€", 128}, {"“", 147}, {"é", 233}, {"ÿ", 255}};
    for (const auto &c : cases) {
        EXPECT_EQ(Asc(QString::fromUtf8(c.ch)), c.code) << c.ch;
        EXPECT_EQ(Chr(c.code), QString::fromUtf8(c.ch)) << c.code;
    }
    // A character that the code page lacks becomes a question mark, and only the first character
    // counts.
    EXPECT_EQ(Asc(QStringLiteral("Āx")), '?');
    EXPECT_EQ(AscW(QString::fromUtf8("€")), 0x20AC);
    // A negative code is taken as its 16-bit pattern, so -1 is 0xFFFF.
    EXPECT_EQ(ChrW(-1), QString(QChar(0xFFFF)));
}

} // namespace
