// The scan grammar: product codes, button codes, the quantity forms and location codes.
#include "core/ModScanCommand.h"
#include "support/WorkstationLocale.h"
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using namespace tb;

namespace {

struct ScanCase {
    const char *scanned;
    ScanKind kind;
    const char *text;
    float quantity;
};

const char *KindName(ScanKind k)
{
    switch (k) {
    case ScanKind::Empty: return "Empty";
    case ScanKind::Product: return "Product";
    case ScanKind::Button: return "Button";
    case ScanKind::SetQuantity: return "SetQuantity";
    case ScanKind::ChangeQuantity: return "ChangeQuantity";
    case ScanKind::NoChange: return "NoChange";
    case ScanKind::BadQuantity: return "BadQuantity";
    case ScanKind::Location: return "Location";
    case ScanKind::Unknown: return "Unknown";
    }
    return "?";
}

class ScanCommandTable : public ::testing::TestWithParam<ScanCase> {};

} // namespace

TEST_P(ScanCommandTable, ReadsTheCode)
{
    const ScanCase &c = GetParam();
    const ScanCommand cmd = ParseScanCommand(QString::fromUtf8(c.scanned));
    EXPECT_STREQ(KindName(cmd.kind), KindName(c.kind)) << c.scanned;
    EXPECT_EQ(cmd.text, QString::fromUtf8(c.text)) << c.scanned;
    EXPECT_FLOAT_EQ(cmd.quantity, c.quantity) << c.scanned;
}

INSTANTIATE_TEST_SUITE_P(Products, ScanCommandTable, ::testing::Values(
    ScanCase{"", ScanKind::Empty, "", 0},
    ScanCase{"   ", ScanKind::Empty, "", 0},
    ScanCase{"  p1 ", ScanKind::Product, "p1", 0},          // trimmed, case kept
    ScanCase{"A/B C", ScanKind::Product, "A/B C", 0},       // "/" only counts first
    ScanCase{"C4", ScanKind::Product, "C4", 0}));

INSTANTIATE_TEST_SUITE_P(Buttons, ScanCommandTable, ::testing::Values(
    ScanCase{"/BSA", ScanKind::Button, "SA", 0},
    ScanCase{" /bsa ", ScanKind::Button, "SA", 0},
    ScanCase{"/BSA2", ScanKind::Button, "SA2", 0},         // no window has that button
    ScanCase{"/B", ScanKind::Unknown, "", 0},
    ScanCase{"/X", ScanKind::Unknown, "", 0},
    ScanCase{"/", ScanKind::Unknown, "", 0}));

INSTANTIATE_TEST_SUITE_P(Quantities, ScanCommandTable, ::testing::Values(
    ScanCase{"/c+2.5", ScanKind::ChangeQuantity, "", 2.5f},
    ScanCase{"/C-1", ScanKind::ChangeQuantity, "", -1.0f},
    ScanCase{"/C/4", ScanKind::SetQuantity, "", 4.0f},
    ScanCase{"/C4", ScanKind::SetQuantity, "", 4.0f},
    ScanCase{"/C3.456", ScanKind::SetQuantity, "", 3.46f},  // half up to 2 places
    ScanCase{"/C/.5", ScanKind::SetQuantity, "", 0.5f},
    ScanCase{"/C 7x", ScanKind::SetQuantity, "", 7.0f},     // leading number, blanks skipped
    ScanCase{"/C1 2", ScanKind::SetQuantity, "", 12.0f},    // blanks inside skipped too
    ScanCase{"/C2E3", ScanKind::SetQuantity, "", 2.0f},     // no exponent
    ScanCase{"/C1.2.3", ScanKind::SetQuantity, "", 1.2f},   // one decimal point
    ScanCase{"/C0", ScanKind::SetQuantity, "", 0.0f},       // only a number replaces: removes
    ScanCase{"/C/0", ScanKind::SetQuantity, "", 0.0f},
    ScanCase{"/C/-3", ScanKind::SetQuantity, "", -3.0f},    // the line's rules refuse or remove
    ScanCase{"/C--2", ScanKind::ChangeQuantity, "", 2.0f},  // the number carries its own sign
    ScanCase{"/C+0", ScanKind::NoChange, "", 0},
    ScanCase{"/C-0", ScanKind::NoChange, "", 0},
    ScanCase{"/C+0.004", ScanKind::NoChange, "", 0},        // rounds to no change
    ScanCase{"/C", ScanKind::BadQuantity, "", 0},
    ScanCase{"/CX", ScanKind::BadQuantity, "", 0},
    ScanCase{"/CALL", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C+", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C-", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C/", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C.", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C+-", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C0,5", ScanKind::BadQuantity, "", 0},        // never read as its leading digits
    ScanCase{"/C+1,5", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C/1,250", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C1,250", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C-2,", ScanKind::BadQuantity, "", 0},
    ScanCase{"/C100000000000000000000000", ScanKind::SetQuantity, "", 1e23f},  // kept huge for the cap
    ScanCase{"/C9999999999999999999999999999999999999999", ScanKind::SetQuantity, "", 3.4028235e38f}));

INSTANTIATE_TEST_SUITE_P(Locations, ScanCommandTable, ::testing::Values(
    ScanCase{"/LB1", ScanKind::Location, "B1", 0},
    ScanCase{"/lb1", ScanKind::Location, "b1", 0},          // the ID as scanned; the table decides case
    ScanCase{"/L  Bay 2 ", ScanKind::Location, "Bay 2", 0},
    ScanCase{"/L", ScanKind::Empty, "", 0},
    ScanCase{"/L   ", ScanKind::Empty, "", 0}));

TEST(ScanCommand, CommandCodeIsUpperCasedForWindowsOwnCodes)
{
    EXPECT_EQ(ParseScanCommand(QStringLiteral(" /call ")).code, QStringLiteral("/CALL"));
    EXPECT_EQ(ParseScanCommand(QStringLiteral(" p1 ")).code, QStringLiteral("p1"));
}

// A workstation whose locale writes a decimal comma reads the quantity codes of the printed
// barcode sheet as every other does: the reader takes no locale, so not even a locale set again
// after start changes them.
TEST(ScanCommand, QuantityCodesReadTheSameUnderADecimalCommaLocale)
{
    struct Code {
        const char *scanned;
        ScanKind kind;
        float quantity;
    };
    const Code codes[] = {
        {"/C2.5", ScanKind::SetQuantity, 2.5f},     {"/C/1.25", ScanKind::SetQuantity, 1.25f},
        {"/C+0.5", ScanKind::ChangeQuantity, 0.5f}, {"/C-0.5", ScanKind::ChangeQuantity, -0.5f},
        {"/C3.99", ScanKind::SetQuantity, 3.99f},
    };
    auto read = [&] {
        std::vector<std::pair<ScanKind, float>> got;
        for (const Code &c : codes) {
            const ScanCommand cmd = ParseScanCommand(QString::fromLatin1(c.scanned));
            got.emplace_back(cmd.kind, cmd.quantity);
        }
        return got;
    };
    const auto inC = read();
    for (size_t k = 0; k < std::size(codes); ++k) {
        EXPECT_STREQ(KindName(inC[k].first), KindName(codes[k].kind)) << codes[k].scanned;
        EXPECT_FLOAT_EQ(inC[k].second, codes[k].quantity) << codes[k].scanned;
    }
    test::GermanNumericLocale german;
    TB_REQUIRE_GERMAN_LOCALE(german);
    EXPECT_EQ(read(), inC);
}
