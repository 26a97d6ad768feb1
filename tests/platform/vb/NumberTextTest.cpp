// Reading numbers: a typed text is a number only as a whole and without a comma, an imported cell
// in the form the program shows, and no reader follows the workstation's locale.
#include "platform/vb/Money.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"
#include "support/WorkstationLocale.h"
#include <gtest/gtest.h>
#include <limits>

using namespace tb;
using namespace tb::vb;

namespace {

struct TypedCase {
    const char *typed;
    const char *plain;   // nullptr: no number
};

class TypedNumberTable : public ::testing::TestWithParam<TypedCase> {};

// Numbers of imported cells: the form the program shows, "," between groups of three.
class ImportedNumberTable : public ::testing::TestWithParam<TypedCase> {};

} // namespace

TEST_P(ImportedNumberTable, ReadsTheWholeText)
{
    const TypedCase &c = GetParam();
    const std::optional<QString> plain = PlainNumberText(QString::fromUtf8(c.typed));
    if (!c.plain) {
        EXPECT_FALSE(plain.has_value()) << c.typed << " read as " << plain.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(plain.has_value()) << c.typed;
    EXPECT_EQ(*plain, QString::fromLatin1(c.plain)) << c.typed;
}

// A typed text reads as the same number or as none, through each typed reader.
TEST_P(TypedNumberTable, ReadsTheWholeTextAndNoComma)
{
    const TypedCase &c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    const std::optional<QString> plain = TypedPlainNumber(typed);
    double v = 1;
    const bool read = ReadTypedNumber(typed, &v);
    if (!c.plain) {
        EXPECT_FALSE(plain.has_value()) << c.typed << " read as " << plain.value_or(QString()).toStdString();
        EXPECT_FALSE(read) << c.typed;
        EXPECT_EQ(v, 0.0);
        return;
    }
    ASSERT_TRUE(plain.has_value()) << c.typed;
    EXPECT_EQ(*plain, QString::fromLatin1(c.plain)) << c.typed;
    ASSERT_TRUE(read) << c.typed;
    EXPECT_EQ(v, Val(QString::fromLatin1(c.plain))) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Numbers, TypedNumberTable, ::testing::Values(
    TypedCase{"12.50", "12.50"},
    TypedCase{" 12.5 ", "12.5"},
    TypedCase{"1250", "1250"},
    TypedCase{"-1250.5", "-1250.5"},
    TypedCase{"+3", "+3"},
    TypedCase{".5", ".5"},
    TypedCase{"5.", "5."},
    TypedCase{"0", "0"}));

// A comma means "thousands" on one desktop and "decimals" on the next: never read either way.
INSTANTIATE_TEST_SUITE_P(NotNumbers, TypedNumberTable, ::testing::Values(
    TypedCase{"1,250", nullptr},
    TypedCase{"1,25", nullptr},
    TypedCase{"12,50", nullptr},
    TypedCase{"1,250.00", nullptr},
    TypedCase{"1.234,56", nullptr},
    TypedCase{"1e3", nullptr},
    TypedCase{"1e20", nullptr},
    TypedCase{"-1E+15", nullptr},
    TypedCase{"abc", nullptr},
    TypedCase{"", nullptr},
    TypedCase{"  ", nullptr},
    TypedCase{"12abc", nullptr},
    TypedCase{"1.2.3", nullptr},
    TypedCase{"1 250", nullptr},
    TypedCase{"--5", nullptr},
    TypedCase{"5-", nullptr},
    TypedCase{"-", nullptr},
    TypedCase{".", nullptr},
    TypedCase{"\xd9\xa3", nullptr}));

INSTANTIATE_TEST_SUITE_P(Numbers, ImportedNumberTable, ::testing::Values(
    TypedCase{"1,250", "1250"},
    TypedCase{"1,250.00", "1250.00"},
    TypedCase{"12.50", "12.50"},
    TypedCase{" 12.5 ", "12.5"},
    TypedCase{"1250", "1250"},
    TypedCase{"1234567", "1234567"},          // grouping is optional
    TypedCase{"12,345,678.9", "12345678.9"},
    TypedCase{"-1,250.5", "-1250.5"},
    TypedCase{"+3", "+3"},
    TypedCase{".5", ".5"},
    TypedCase{"5.", "5."},
    TypedCase{"0", "0"}));

INSTANTIATE_TEST_SUITE_P(NotNumbers, ImportedNumberTable, ::testing::Values(
    TypedCase{"12,50", nullptr},              // a decimal comma
    TypedCase{"1.234,56", nullptr},           // German grouping
    TypedCase{"1e20", nullptr},
    TypedCase{"abc", nullptr},
    TypedCase{"", nullptr},
    TypedCase{"  ", nullptr},
    TypedCase{"12abc", nullptr},              // never cut to its leading number
    TypedCase{"1,2345", nullptr},
    TypedCase{"1234,567", nullptr},           // a first group of four
    TypedCase{",250", nullptr},
    TypedCase{"1,,250", nullptr},
    TypedCase{"1,250,", nullptr},
    TypedCase{"1.2.3", nullptr},
    TypedCase{"1 250", nullptr},
    TypedCase{"--5", nullptr},
    TypedCase{"-", nullptr},
    TypedCase{".", nullptr},
    TypedCase{"$5", nullptr},
    TypedCase{"\xd9\xa3", nullptr}));         // an Arabic-Indic three is no ASCII digit

TEST(NumberText, ValuesAreExactAndTheSameUnderADecimalCommaLocale)
{
    auto read = [] {
        double a = 0, b = 0, c = 0, d = 0;
        EXPECT_TRUE(ReadTypedNumber(u"1250.75", &a));
        EXPECT_TRUE(DecimalValue("2.5", &b));
        EXPECT_TRUE(ParseNumber(QStringLiteral("0.25"), &c));
        d = Val(QStringLiteral("3.99"));
        return std::vector<double>{a, b, c, d, MoneyOfText(QStringLiteral("12.3456"), 4).ToDouble()};
    };
    const std::vector<double> expected{1250.75, 2.5, 0.25, 3.99, 12.3456};
    EXPECT_EQ(read(), expected);
    test::GermanNumericLocale german;
    TB_REQUIRE_GERMAN_LOCALE(german);
    EXPECT_EQ(read(), expected);
}

TEST(NumberText, DecimalValueTakesOnlyTheCForm)
{
    double v = 0;
    for (const char *bad : {"", "+", "2,5", "1e", "inf", "nan", "0x10", "1e400", "1e-400", "+-1", " 1"})
        EXPECT_FALSE(DecimalValue(bad, &v)) << bad;
    EXPECT_TRUE(DecimalValue("-0.5", &v));
    EXPECT_EQ(v, -0.5);
}

TEST(NumberText, LeadingNumberReadsTheNumberATextStartsWith)
{
    const struct {
        const char *text;
        bool found;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},     {" -3 ea", true, -3},  {"1 2", true, 12},   {"+.5x", true, 0.5},
        {"1,250", true, 1},     {"1e3", true, 1},      {"5.", true, 5},     {"12.5.0", true, 12.5},
        {"", false, 0},         {"x5", false, 0},      {"-", false, 0},     {".", false, 0},
        {"--5", false, 0},      {"\xd9\xa3", false, 0},
    };
    for (const auto &c : cases) {
        double v = 7;
        EXPECT_EQ(LeadingNumber(QString::fromUtf8(c.text), &v), c.found) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

namespace {

// An entry filled in a money format of `decimals` takes that format back exactly, and the typed
// form; no other comma.
TEST(NumberText, AMoneyEntryTakesBackItsOwnGroupingOnly)
{
    const struct {
        const char *text;
        int decimals;
        const char *plain;   // nullptr: refused
    } cases[] = {
        {"1,250.0000", 4, "1250.0000"},   {"1,187.85", 2, "1187.85"},  {" 922,337,203,685,477.5807 ", 4, "922337203685477.5807"},
        {"1250.5", 2, "1250.5"},          {"-1,250.00", 2, "-1250.00"},
        {"1,250", 2, nullptr},            {"12,50", 2, nullptr},       {"2,5", 2, nullptr},
        {"1.250,00", 2, nullptr},         {"1,250.00", 4, nullptr},    {"1,250.0000", 2, nullptr},
        {"1,25.00", 2, nullptr},          {"1,250.00", -1, nullptr},   {"1e3", 2, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.decimals));
        const std::optional<QString> plain = TypedPlainNumber(QString::fromLatin1(c.text), c.decimals);
        ASSERT_EQ(plain.has_value(), c.plain != nullptr);
        if (plain) {
            EXPECT_EQ(*plain, c.plain);
        }
    }
}

// A stored number's text reads back as the same number at every size its type holds, in the typed
// form (no exponent, no grouping), under any locale.
TEST(NumberText, AStoredNumberIsWrittenAsATypedNumberThatReadsBackTheSame)
{
    test::GermanNumericLocale german;
    TB_REQUIRE_GERMAN_LOCALE(german);
    const struct {
        Variant value;
        const char *text;   // nullptr: only that it reads back
    } cases[] = {
        {1234567.25f, "1234567.25"},  {2.35f, "2.35"},   {0.1f, "0.1"},   {-1234567.25f, "-1234567.25"},
        {1234567.8912f, "1234567.88"}, {0.125f, "0.125"}, {1e10f, "10000000000"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
        {0.123f, "0.123"},            {1e-7f, nullptr},  {0.0f, "0"},
        {1234567.8912, "1234567.8912"}, {0.1 + 0.2, "0.30000000000000004"}, {std::numeric_limits<double>::max(), nullptr},
        {Currency::FromRaw(9223372036854775807), "922337203685477.5807"}, {int32_t(-2147483647 - 1), "-2147483648"},
    };
    for (const auto &c : cases) {
        const QString text = TypedNumberText(c.value);
        SCOPED_TRACE(text.toStdString());
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        ASSERT_TRUE(TypedPlainNumber(text).has_value());
        double back = 0;
        ASSERT_TRUE(ReadTypedNumber(text, &back));
        if (c.value.Holds<float>()) {
            EXPECT_EQ(static_cast<float>(back), c.value.Get<float>());
        } else if (c.value.Holds<double>()) {
            EXPECT_EQ(back, c.value.Get<double>());
        } else if (c.value.Holds<Currency>()) {
            EXPECT_EQ(MoneyOfText(text, 4), c.value.Get<Currency>());
        } else {
            EXPECT_EQ(back, c.value.ToDouble());
        }
    }
}

} // namespace
