#pragma once
// VB's Variant: Empty, Null, or one typed value. Database fields, INI values and loosely typed
// routine arguments travel as Variants; the conversions follow the VB runtime (CStr, CDbl, ...).
#include "platform/vb/Currency.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace tb::vb {

enum class VarType : int {
    Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5, Currency = 6,
    Date = 7, String = 8, Boolean = 11, Byte = 17, LongLong = 20,
};

struct NullValue { bool operator==(const NullValue &) const = default; };
inline constexpr NullValue Null{};

class Variant {
public:
    Variant() = default;                                // Empty
    Variant(NullValue) : v_(NullValue{}) {}
    Variant(bool b) : v_(b) {}
    Variant(uint8_t b) : v_(b) {}
    Variant(int16_t i) : v_(i) {}
    Variant(int32_t i) : v_(i) {}
    Variant(int64_t i) : v_(i) {}
    // qint64 is long long, a type apart from int64_t where that is long.
    template <class T>
        requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
    Variant(T i) : v_(static_cast<int64_t>(i)) {}
    Variant(float f) : v_(f) {}
    Variant(double d) : v_(d) {}
    Variant(Currency c) : v_(c) {}
    Variant(const QDateTime &d) : v_(d) {}
    Variant(const QString &s) : v_(s) {}
    // A fresh value (a text just decoded, a date just parsed) moves in: no second reference to
    // count up and the temporary's to count down again.
    Variant(QDateTime &&d) noexcept : v_(std::move(d)) {}
    Variant(QString &&s) noexcept : v_(std::move(s)) {}
    Variant(const char *s) : v_(QString::fromUtf8(s)) {}

    VarType Type() const;
    bool IsEmpty() const { return v_.index() == 0; }
    bool IsNull() const { return std::holds_alternative<NullValue>(v_); }
    bool IsNumeric() const;                             // a number type, or a numeric text

    // VB conversions. Null raises "Invalid use of Null" (94); a text that is not a number raises
    // "Type mismatch" (13); out-of-range values raise "Overflow" (6). Empty is 0 / "".
    QString ToString() const;                           // CStr
    double ToDouble() const;                            // CDbl
    float ToSingle() const;                             // CSng
    int16_t ToInteger() const;                          // CInt (banker's rounding)
    int32_t ToLong() const;                             // CLng (banker's rounding)
    int64_t ToLongLong() const;
    bool ToBool() const;                                // CBool
    Currency ToCurrency() const;                        // CCur
    QDateTime ToDate() const;                           // CDate

    template <class T> bool Holds() const { return std::holds_alternative<T>(v_); }
    template <class T> const T &Get() const { return std::get<T>(v_); }

    bool operator==(const Variant &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, NullValue, bool, uint8_t, int16_t, int32_t, int64_t, float, double,
                 Currency, QDateTime, QString> v_;
};

// NullToBlank-style helpers used everywhere a field may be Null.
inline QString NzText(const Variant &v) { return v.IsNull() || v.IsEmpty() ? QString() : v.ToString(); }

} // namespace tb::vb
