// The main module's window-free routines: rounding and its trapped failure, ceiling, the money
// formats, status texts, key masks and the check-box/field conversions.
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "support/TempProgramFolder.h"
#include <gtest/gtest.h>
#include <cfloat>
#include <functional>

using namespace tb;
using tb::vb::Variant;

namespace {

// Answers OK to every message box and keeps what it was asked.
class RecordingPrompts : public vb::PromptHandler {
public:
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        // Box holds title, text and style, while MsgBox receives prompt, style and title, so the
        // braces reorder the arguments; title and prompt are both strings and a swap would still
        // compile.
        boxes.push_back({title, prompt, style});
        return vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *cancelled) override
    {
        ADD_FAILURE() << "unexpected InputBox";
        // ADD_FAILURE marks the test failed without leaving the call, so the prompt is then
        // answered as cancelled and the routine under test can return.
        if (cancelled) *cancelled = true;
        return QString();
    }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }
    struct Box { QString title, text; int style; };
    std::vector<Box> boxes;
};

class ModMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        ResetLogState();
        ResetModMainState();
        strLogFile = folder.File(QStringLiteral("tallybay.log"));
        vb::SetPromptHandler(&boxes);
    }
    void TearDown() override
    {
        ResetModMainState();
        ResetLogState();
        ResetSettings();
        // The handler is a raw pointer to a member of this fixture, so it is taken back before the
        // fixture is destroyed.
        vb::SetPromptHandler(nullptr);
    }
    QString Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
    // Every box the trapped routines show, as (title, text).
    struct Boxes : RecordingPrompts {
        explicit Boxes(std::vector<std::pair<QString, QString>> &out) : out_(out) {}
        int MsgBox(const QString &prompt, int style, const QString &title) override
        {
            out_.push_back({title, prompt});
            return RecordingPrompts::MsgBox(prompt, style, title);
        }
        std::vector<std::pair<QString, QString>> &out_;
    };
    test::TempProgramFolder folder;
    std::vector<std::pair<QString, QString>> shown;
    // Takes a reference to shown, which is therefore declared above it: members are built in that
    // order and destroyed in reverse.
    Boxes boxes{shown};
};

TEST_F(ModMain, RoundTakesHalvesUpFromTheSinglePrecisionValue)
{
    // Halves go towards positive infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2.
    // Negative decimals round left of the point, so 1234.5678 at -2 gives 1200. The Single nearest
    // 2.675 lies just below the half and goes down.
    struct Case { float value; int16_t decimals; float expected; } cases[] = {
        {0.125f, 2, 0.13f}, {-0.125f, 2, -0.12f}, {2.5f, 0, 3.0f}, {-2.5f, 0, -2.0f}, {-0.51f, 0, -1.0f},
        {2.675f, 2, 2.67f},      // held as 2.67499995
        {2.345f, 2, 2.35f},      // held as 2.34500003
        {1234.5678f, -2, 1200.0f}, {1234.5678f, 2, 1234.57f}, {0.0f, 2, 0.0f}, {19.999f, 2, 20.0f},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Round(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    EXPECT_TRUE(shown.empty());
}

TEST_F(ModMain, RoundFailureIsLoggedShownAndGivesZero)
{
    // FLT_MAX at -31 is about 34028234.66 units of 1E31; rounded up to 34028235 units it no longer
    // fits a Single. Ten to the power 400 is beyond a Double, and to the power -400 it becomes
    // zero, hence the two different errors.
    struct Case { float value; int16_t decimals; const char *text; } cases[] = {
        {FLT_MAX, -31, "Error in Round - Overflow"},   // rounds up past the largest Single
        {1.0f, 400, "Error in Round - Overflow"},
        {1.0f, -400, "Error in Round - Division by zero"},
    };
    for (const auto &c : cases) {
        shown.clear();
        EXPECT_EQ(Round(c.value, c.decimals), 0.0f);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, QStringLiteral("Rounding Error"));
        EXPECT_EQ(shown[0].second, QString::fromLatin1(c.text));
        EXPECT_TRUE(Log().contains(QStringLiteral("*** ERROR: ") + QLatin1String(c.text))) << Log().toStdString();
    }

    // The box itself: OK with the exclamation icon.
    RecordingPrompts prompts;
    vb::SetPromptHandler(&prompts);
    EXPECT_EQ(Round(1.0f, 400), 0.0f);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Rounding Error"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Error in Round - Overflow"));
    EXPECT_EQ(prompts.boxes[0].style, vb::vbOKOnly | vb::vbExclamation);
}

TEST_F(ModMain, CeilingRoundsTheFractionAwayFromTheTruncatedValue)
{
    // Any fraction adds one to the value cut off towards zero: 2.01 gives 2 + 1 = 3, and -1.5
    // gives -1 + 1 = 0, not the -1 of a mathematical ceiling. 2147483520 is the largest Single
    // that still fits an int32_t.
    struct Case { float value; int32_t expected; } cases[] = {
        {2.01f, 3}, {2.0f, 2}, {0.2f, 1}, {0.0f, 0}, {-1.5f, 0}, {-2.0f, -2}, {2147483520.0f, 2147483520},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ceiling(c.value), c.expected) << c.value;
    for (const float big : {3.0e9f, -3.0e9f}) {
        try {
            Ceiling(big);
            ADD_FAILURE() << "no overflow for " << big;
        } catch (const vb::Error &e) {
            // Number 6 is the Basic overflow error. Ceiling lets it out to the caller, unlike
            // Round, which traps its errors and returns zero.
            EXPECT_EQ(e.Number, 6);
        }
    }
}

TEST_F(ModMain, MoneyFormatsLeaveZeroAndBlankEmpty)
{
    struct Case { Variant value; const char *two, *four; } cases[] = {
        {0.0, "", ""}, {vb::Null, "", ""}, {Variant(), "", ""}, {"", "", ""}, {"0", "", ""},
        {vb::Currency::FromInt(0), "", ""},
        {1234.5, "1,234.50", "1,234.5000"}, {-0.5, "-0.50", "-0.5000"}, {0.125, "0.13", "0.1250"},
        {1234567.0f, "1,234,567.00", "1,234,567.0000"}, {vb::Currency::FromDouble(12.3456), "12.35", "12.3456"},
        {"1500", "1,500.00", "1,500.0000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatMoney2(c.value).toStdString(), c.two);
        EXPECT_EQ(FormatMoney4(c.value).toStdString(), c.four);
    }
    // The formats do not trap: a text that is no number goes to the caller.
    EXPECT_THROW(FormatMoney2(QStringLiteral("abc")), vb::Error);
}

TEST_F(ModMain, StatusTexts)
{
    // The same number can mean different things in the two columns: 1 is a quote for ROStatusText
    // and nothing for ActiveStatusText. Numbers outside the known ones give an empty text, not an
    // error.
    struct Case { int32_t status; const char *product, *ro; } cases[] = {
        {0, "Active", "Open"}, {1, "", "Quote"}, {2, "", ""}, {5, "", ""}, {99, "Inactive", "Printed"}, {-1, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ActiveStatusText(c.status).toStdString(), c.product) << c.status;
        EXPECT_EQ(ROStatusText(c.status).toStdString(), c.ro) << c.status;
    }
}

TEST_F(ModMain, CheckBoxAndFieldConversions)
{
    // The two expected columns are opposites: FieldToCheck ticks on a nonzero value, while the
    // product status ticks on zero. A Null or blank counts as zero, so it shows a product as
    // active.
    struct FieldCase { Variant field; int16_t check, statusCheck; } fields[] = {
        {vb::Null, 0, 1}, {Variant(), 0, 1}, {"", 0, 1}, {true, 1, 0}, {false, 0, 1}, {0, 0, 1},
        {-1, 1, 0}, {uint8_t{99}, 1, 0}, {"0", 0, 1},
    };
    for (const auto &c : fields) {
        EXPECT_EQ(FieldToCheck(c.field), c.check) << NzText(c.field).toStdString();
        EXPECT_EQ(ProductStatusFieldToCheck(c.field), c.statusCheck) << NzText(c.field).toStdString();
    }
    EXPECT_EQ(FieldToCheck(QStringLiteral("True")), 1);
    EXPECT_TRUE(shown.empty());

    // Only 1 is a tick. The third check-box state, 2, is stored like an unticked box: false, and
    // 99 for the status.
    struct CheckCase { int check; bool field; uint8_t status; } checks[] = {{1, true, 0}, {0, false, 99}, {2, false, 99}};
    for (const auto &c : checks) {
        EXPECT_EQ(CheckToField(c.check), c.field) << c.check;
        EXPECT_EQ(ProductStatusCheckToField(c.check), c.status) << c.check;
    }

    // A field that cannot be read is trapped: logged, shown, and read as unchecked.
    EXPECT_EQ(FieldToCheck(QStringLiteral("abc")), 0);
    EXPECT_EQ(ProductStatusFieldToCheck(QStringLiteral("abc")), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].second, QStringLiteral("Error in FieldToCheck - Type mismatch"));
    EXPECT_EQ(shown[1].second, QStringLiteral("Error in ProductStatusFieldToCheck - Type mismatch"));
    // The title is the same for the trapped routines seen here, so only the routine name in the
    // text tells where the error arose.
    EXPECT_EQ(shown[1].first, QStringLiteral("Rounding Error"));
    EXPECT_TRUE(Log().contains(QStringLiteral("*** ERROR: Error in FieldToCheck - Type mismatch")));
}

} // namespace
