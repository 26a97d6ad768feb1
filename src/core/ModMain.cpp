#include "core/ModMain.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include <cfloat>
#include <cmath>
#include <limits>

namespace tb {

QString strCurrentTechID;
std::function<void(QString title, QString text)> RoundingErrorPrompt;

namespace {

// The trap of the small routines: log, tell the user, and let the caller return its failure value.
void ReportFailure(const char *routine, const QString &description)
{
    const QString text = QStringLiteral("Error in ") + QLatin1String(routine) + QStringLiteral(" - ") + description;
    LogError(text);
    const QString title = QStringLiteral("Rounding Error");
    if (RoundingErrorPrompt) RoundingErrorPrompt(title, text);
    else vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, title);
}

bool IsBlank(const vb::Variant &v)
{
    return v.IsNull() || v.IsEmpty() || (v.Holds<QString>() && v.Get<QString>().isEmpty());
}

QString FormatMoney(const vb::Variant &value, const QString &pattern)
{
    if (IsBlank(value) || value.ToDouble() == 0.0) return QString();
    return vb::Format(value, pattern);
}

} // namespace

float Round(float value, int16_t decimals)
{
    try {
        const double p = std::pow(10.0, static_cast<double>(decimals));
        if (p == 0.0) throw vb::Error(11, QStringLiteral("Division by zero"));
        // The product and the sum in extended precision, as the original's floating-point unit.
        const long double shifted = std::floor(static_cast<long double>(value) * p + 0.5L);
        const long double result = shifted / p;
        if (!std::isfinite(p) || !std::isfinite(result) || std::fabs(result) > FLT_MAX) vb::RaiseOverflow();
        return static_cast<float>(result);
    } catch (const vb::Error &e) {
        ReportFailure("Round", e.Description);
        return 0.0f;
    }
}

int32_t Ceiling(float value)
{
    const double whole = std::trunc(static_cast<double>(value));
    const double result = whole != static_cast<double>(value) ? whole + 1.0 : whole;
    if (!(result >= std::numeric_limits<int32_t>::min() && result <= std::numeric_limits<int32_t>::max()))
        vb::RaiseOverflow();
    return static_cast<int32_t>(result);
}

QString FormatMoney2(const vb::Variant &value) { return FormatMoney(value, QStringLiteral("###,###,###,##0.00")); }
QString FormatMoney4(const vb::Variant &value) { return FormatMoney(value, QStringLiteral("###,###,###,##0.0000")); }

QString ActiveStatusText(int32_t status)
{
    switch (status) {
    case 0: return QStringLiteral("Active");
    case 99: return QStringLiteral("Inactive");
    default: return QString();
    }
}

QString ROStatusText(int32_t status)
{
    switch (status) {
    case 0: return QStringLiteral("Open");
    case 1: return QStringLiteral("Quote");
    case 99: return QStringLiteral("Printed");
    default: return QString();
    }
}

namespace {
constexpr int kBackspace = 8;
bool IsDigitKey(int k) { return k >= '0' && k <= '9'; }
} // namespace

void IntegerOnlyMask(int &KeyAscii)
{
    if (KeyAscii != kBackspace && !IsDigitKey(KeyAscii)) KeyAscii = 0;
}

void RealOnlyMask(int &KeyAscii)
{
    if (KeyAscii != kBackspace && KeyAscii != '.' && !IsDigitKey(KeyAscii)) KeyAscii = 0;
}

void RealOnlyMaskNegative(int &KeyAscii)
{
    if (KeyAscii != kBackspace && KeyAscii != '.' && KeyAscii != '-' && !IsDigitKey(KeyAscii)) KeyAscii = 0;
}

int16_t FieldToCheck(const vb::Variant &field)
{
    try {
        return !IsBlank(field) && field.ToBool() ? 1 : 0;
    } catch (const vb::Error &e) {
        ReportFailure("FieldToCheck", e.Description);
        return 0;
    }
}

int16_t ProductStatusFieldToCheck(const vb::Variant &field)
{
    try {
        return IsBlank(field) || field.ToDouble() == 0.0 ? 1 : 0;
    } catch (const vb::Error &e) {
        ReportFailure("ProductStatusFieldToCheck", e.Description);
        return 0;
    }
}

bool CheckToField(int check) { return check == 1; }

uint8_t ProductStatusCheckToField(int check) { return check == 1 ? 0 : 99; }

void ResetModMainState()
{
    strCurrentTechID.clear();
    RoundingErrorPrompt = nullptr;
}

} // namespace tb
