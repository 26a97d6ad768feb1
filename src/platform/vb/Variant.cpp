#include "platform/vb/Variant.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <cmath>
#include <limits>

// The conversions follow VB's coercion rules: texts read as VB read them (thousands commas, "$",
// "&H"), dates convert through VB's serial date on the wall clock, CStr prints like VB.
namespace tb::vb {

VarType Variant::Type() const
{
    // The cases follow the order of the alternatives in v_, not the VarType numbers: int16_t sits
    // at index 4 while VarType::Integer is 2. Moving or adding an alternative in the header means
    // changing this switch too.
    switch (v_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Boolean;
    case 3: return VarType::Byte;
    case 4: return VarType::Integer;
    case 5: return VarType::Long;
    case 6: return VarType::LongLong;
    case 7: return VarType::Single;
    case 8: return VarType::Double;
    case 9: return VarType::Currency;
    case 10: return VarType::Date;
    default: return VarType::String;
    }
}

bool Variant::IsNumeric() const
{
    switch (Type()) {
    case VarType::Empty: case VarType::Boolean: case VarType::Byte: case VarType::Integer:
    case VarType::Long: case VarType::LongLong: case VarType::Single: case VarType::Double:
    case VarType::Currency:
        return true;
    case VarType::String:
        return ParseNumber(Get<QString>(), nullptr);
    default:
        return false;
    }
}

double Variant::ToDouble() const
{
    return std::visit([](const auto &x) -> double {
        using T = std::decay_t<decltype(x)>;
        // The branches are chosen at compile time by the held type. True becomes -1, as in VB, and
        // the closing cast serves the plain integer and floating types.
        if constexpr (std::is_same_v<T, std::monostate>) return 0.0;
        else if constexpr (std::is_same_v<T, NullValue>) RaiseInvalidUse();
        else if constexpr (std::is_same_v<T, bool>) return x ? -1.0 : 0.0;
        else if constexpr (std::is_same_v<T, Currency>) return x.ToDouble();
        else if constexpr (std::is_same_v<T, QDateTime>) return DateToSerial(x);
        else if constexpr (std::is_same_v<T, QString>) {
            double d = 0;
            if (!ParseNumber(x, &d)) RaiseTypeMismatch();
            return d;
        } else return static_cast<double>(x);
    }, v_);
}

float Variant::ToSingle() const
{
    if (Holds<float>()) return Get<float>();
    const double d = ToDouble();
    // The range is tested before the cast because 1e39 has no float to become. Infinity and NaN
    // skip the test and stay what they are.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) RaiseOverflow();
    return static_cast<float>(d);
}

int64_t Variant::ToLongLong() const
{
    // Returned directly, because a double would lose the low digits of whole numbers beyond 2^53.
    if (Holds<int64_t>()) return Get<int64_t>();
    if (Holds<Currency>()) {
        const int64_t r = Get<Currency>().Raw();
        // Rounds half to even on the raw ten-thousandths, without a double. Raw 25000 (2.5) gives
        // q 2 and rem 5000, and the even 2 stays; 35000 gives 3, which is odd and becomes 4.
        // Division truncates towards zero, so the step goes away from it: -35000 becomes -4.
        int64_t q = r / 10000, rem = r % 10000;
        if (std::llabs(rem) > 5000 || (std::llabs(rem) == 5000 && (q % 2 != 0))) q += r < 0 ? -1 : 1;
        return q;
    }
    const double d = ToDouble();
    const double r = std::nearbyint(d);
    // The bound is 2^63, the first double too large for int64_t, and it must be refused before the
    // cast.
    if (!std::isfinite(r) || std::fabs(r) >= 9.2233720368547758e18) RaiseOverflow();
    return static_cast<int64_t>(r);
}

int32_t Variant::ToLong() const
{
    const int64_t v = ToLongLong();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) RaiseOverflow();
    return static_cast<int32_t>(v);
}

int16_t Variant::ToInteger() const
{
    // Rounding comes before the range check, so 32767.4 fits as 32767 while 32767.5 rounds to
    // 32768 and overflows.
    const int64_t v = ToLongLong();
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) RaiseOverflow();
    return static_cast<int16_t>(v);
}

bool Variant::ToBool() const
{
    if (Holds<bool>()) return Get<bool>();
    if (Holds<QString>()) {
        const QString s = Get<QString>().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return ToDouble() != 0.0;
}

Currency Variant::ToCurrency() const
{
    if (Holds<Currency>()) return Get<Currency>();
    return Currency::FromDouble(ToDouble());
}

QDateTime Variant::ToDate() const
{
    if (Holds<QDateTime>()) return Get<QDateTime>();
    if (IsNull()) RaiseInvalidUse();
    if (Holds<QString>()) {
        QDateTime d;
        // A text is tried as a date first and only then as a serial number: "45000" matches no
        // date form and becomes 3/15/2023.
        if (ParseDateText(Get<QString>(), &d)) return d;
        double serial = 0;
        if (!ParseNumber(Get<QString>(), &serial)) RaiseTypeMismatch();
        return SerialToDate(serial);
    }
    return SerialToDate(ToDouble());
}

namespace {

// The texts of 0 to 999 as static data: a listing prints a small number (a quantity, a count, a
// flag) on nearly every row, and a text of static data is copied and freed without an allocation.
QString SmallNumberText(int n)
{
    struct Table {
        char16_t text[1000][4] = {};
        unsigned char size[1000] = {};
        Table()
        {
            for (int i = 0; i < 1000; ++i)
                size[i] = static_cast<unsigned char>(detail::PutNumber(text[i], i) - text[i]);
        }
    };
    // Built once, on first use, and kept until the process ends, which fromRawData needs because
    // the returned text points into the table.
    static const Table table;
    return QString::fromRawData(reinterpret_cast<const QChar *>(table.text[n]), table.size[n]);
}

template <class T> QString IntegerText(T x)
{
    const auto wide = static_cast<int64_t>(x);
    if (wide >= 0 && wide < 1000) return SmallNumberText(static_cast<int>(wide));
    return QString::number(x);
}

} // namespace

QString Variant::ToString() const
{
    return std::visit([](const auto &x) -> QString {
        using T = std::decay_t<decltype(x)>;
        // bool has its own branch ahead of the integer one, which would print it as a number. Null
        // raises here, which is why NzText tests for it first.
        if constexpr (std::is_same_v<T, std::monostate>) return QString();
        else if constexpr (std::is_same_v<T, NullValue>) RaiseInvalidUse();
        else if constexpr (std::is_same_v<T, bool>) return x ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_same_v<T, QString>) return x;
        else if constexpr (std::is_same_v<T, float>) return SingleToString(x);
        else if constexpr (std::is_same_v<T, double>) return DoubleToString(x);
        else if constexpr (std::is_same_v<T, Currency>) return CurrencyToString(x);
        else if constexpr (std::is_same_v<T, QDateTime>) return DateToString(x);
        else return IntegerText(x);
    }, v_);
}

} // namespace tb::vb
