/*
 * Holds a few program-wide strings and small conversions between stored values and what the screen
 * shows: rounded numbers, money text, status words and check box states. The Variant conversions
 * share one test for blank values. Round and the two field-to-check functions run inside Trap with
 * 0 as the fallback, while Ceiling raises its overflow straight to the caller.
 */
#include "core/ModMain.h"
#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include <cfloat>
#include <cmath>
#include <limits>

namespace tb {

QString strCurrentTechID;
QString strPicturePath, strProgramTitle, strComputerName, strUserName;

namespace {

// The title under which the small routines below report their trapped failures.
const QString kRoundingError = QStringLiteral("Rounding Error");

// A string of spaces is not blank here and goes on to the caller's numeric or boolean conversion.
bool IsBlankValue(const vb::Variant &v)
{
    return v.IsNull() || v.IsEmpty() || (v.Holds<QString>() && v.Get<QString>().isEmpty());
}

// Blank and zero amounts give empty text instead of 0.00. The zero test is exact, so 0.001 still
// reaches Format.
QString FormatMoney(const vb::Variant &value, const QString &pattern)
{
    if (IsBlankValue(value) || value.ToDouble() == 0.0) return QString();
    return vb::Format(value, pattern);
}

} // namespace

// Halves go upward: with 0 decimals 2.5 gives 3 and -2.5 gives -2. With 2 decimals 1.005 gives
// 1.00, because the nearest float lies just under 1.005.
float Round(float value, int16_t decimals)
{
    return Trap(QStringLiteral("Round"), kRoundingError, [&] {
        const double p = std::pow(10.0, static_cast<double>(decimals));
        // A strongly negative decimals, such as -400, underflows the power to 0, which would then
        // be the divisor below.
        if (p == 0.0) throw vb::Error(vb::errDivisionByZero, QStringLiteral("Division by zero"));
        // The product and the sum in extended precision: the single-precision value as stored is
        // what decides which way a half goes.
        const long double shifted = std::floor(static_cast<long double>(value) * p + 0.5L);
        const long double result = shifted / p;
        if (!std::isfinite(p) || !std::isfinite(result) || std::fabs(result) > FLT_MAX) vb::RaiseOverflow();
        return static_cast<float>(result);
    }, 0.0f);
}

int32_t Ceiling(float value)
{
    const double whole = std::trunc(static_cast<double>(value));
    const double result = whole != static_cast<double>(value) ? whole + 1.0 : whole;
    // Written as a negated range test so that NaN, which fails both comparisons, also raises
    // overflow before the cast.
    if (!(result >= std::numeric_limits<int32_t>::min() && result <= std::numeric_limits<int32_t>::max()))
        vb::RaiseOverflow();
    return static_cast<int32_t>(result);
}

QString FormatMoney2(const vb::Variant &value) { return FormatMoney(value, QStringLiteral("###,###,###,##0.00")); }
QString FormatMoney4(const vb::Variant &value) { return FormatMoney(value, QStringLiteral("###,###,###,##0.0000")); }

QString ActiveStatusText(int32_t status)
{
    switch (status) {
    case kProductActive: return QStringLiteral("Active");
    case kProductInactive: return QStringLiteral("Inactive");
    default: return QString();
    }
}

QString ROStatusText(int32_t status)
{
    switch (status) {
    case kROOpen: return QStringLiteral("Open");
    case kROQuote: return QStringLiteral("Quote");
    case kROPrinted: return QStringLiteral("Printed");
    default: return QString();
    }
}

int16_t FieldToCheck(const vb::Variant &field)
{
    // The blank test comes first, so ToBool never sees a blank; the conditional applies to the
    // whole && expression.
    return Trap(QStringLiteral("FieldToCheck"), kRoundingError,
                [&]() -> int16_t { return !IsBlankValue(field) && field.ToBool() ? 1 : 0; }, int16_t(0));
}

// The opposite sense to FieldToCheck: blank or 0 gives 1, and another number gives 0.
int16_t ProductStatusFieldToCheck(const vb::Variant &field)
{
    return Trap(QStringLiteral("ProductStatusFieldToCheck"), kRoundingError,
                [&]() -> int16_t { return IsBlankValue(field) || field.ToDouble() == 0.0 ? 1 : 0; }, int16_t(0));
}

// Only 1 counts as checked; 2 gives false just as 0 does.
bool CheckToField(int check) { return check == 1; }

uint8_t ProductStatusCheckToField(int check) { return check == 1 ? kProductActive : kProductInactive; }

void ResetModMainState()
{
    strCurrentTechID.clear();
    strPicturePath.clear();
    strProgramTitle.clear();
    strComputerName.clear();
    strUserName.clear();
}

} // namespace tb
