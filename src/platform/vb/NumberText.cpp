#include "platform/vb/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>

namespace tb::vb {

void FixNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

bool DecimalValue(std::string_view ascii, double *value)
{
    *value = 0;
    if (ascii.empty()) return false;
    bool negative = false;
    if (ascii.front() == '-' || ascii.front() == '+') {
        negative = ascii.front() == '-';
        ascii.remove_prefix(1);
        // from_chars takes no sign of its own; a second one is no number.
        if (ascii.empty() || ascii.front() == '-' || ascii.front() == '+') return false;
    }
    // from_chars reads the C format and nothing else (no locale, no "inf", no hex here).
    if (!((ascii.front() >= '0' && ascii.front() <= '9') || ascii.front() == '.')) return false;
    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(v)) return false;
    *value = negative ? -v : v;
    return true;
}

std::optional<QString> PlainNumberText(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QString plain;
    plain.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) plain.append(text[i++]);
    auto isDigit = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    // The whole part: a first group of any length when no separator follows, else of one to three
    // digits, then groups of exactly three, each after one ",".
    qsizetype group = 0;
    bool grouped = false, wholeDigits = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            plain.append(text[i]);
            ++group;
            wholeDigits = true;
            if (grouped && group > 3) return std::nullopt;
        } else if (text[i] == QLatin1Char(',')) {
            if (group == 0 || (grouped ? group != 3 : group > 3)) return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (grouped && group != 3) return std::nullopt;
    bool fractionDigits = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        plain.append(QLatin1Char('.'));
        for (++i; isDigit(i); ++i) {
            plain.append(text[i]);
            fractionDigits = true;
        }
    }
    if (i != n || !(wholeDigits || fractionDigits)) return std::nullopt;
    return plain;
}

std::optional<QString> TypedPlainNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n > 0 && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) ++i;
    auto isDigit = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    bool digits = false;
    for (; isDigit(i); ++i) digits = true;
    if (i < n && text[i] == QLatin1Char('.'))
        for (++i; isDigit(i); ++i) digits = true;
    if (i != n || !digits) return std::nullopt;
    return text.toString();
}

std::optional<QString> TypedPlainNumber(QStringView text, int shownDecimals)
{
    if (std::optional<QString> typed = TypedPlainNumber(text)) return typed;
    // The program's own grouping only: a "," somewhere, then the point and exactly the decimals the
    // entry's format writes. PlainNumberText checks the groups of three.
    const QStringView trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    if (shownDecimals < 0 || point < 0 || !trimmed.left(point).contains(QLatin1Char(','))) return std::nullopt;
    if (trimmed.size() - point - 1 != shownDecimals) return std::nullopt;
    return PlainNumberText(trimmed);
}

namespace {
// A double's digits in fixed notation: at `decimals` places, or (-1) the shortest that read back
// as the same double (as a float when `asFloat`), trailing zeros and a bare point dropped.
QString FixedText(double value, int decimals, bool asFloat)
{
    char buf[512];
    const std::to_chars_result r =
        decimals >= 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals)
        : asFloat     ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::fixed)
                      : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString();
    std::string text(buf, r.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool ReadsBackAsFloat(const QString &text, float value)
{
    double back = 0;
    const QByteArray ascii = text.toLatin1();
    return DecimalValue(std::string_view(ascii.constData(), static_cast<size_t>(ascii.size())), &back) &&
           static_cast<float>(back) == value;
}
} // namespace

QString TypedNumberText(const Variant &value)
{
    if (value.Holds<float>()) {
        const float f = value.Get<float>();
        if (!std::isfinite(f)) return NzText(value);
        // Quantities are stored at hundredths: shown so where that reads back as the same Single.
        const QString hundredths = FixedText(static_cast<double>(f), 2, false);
        if (ReadsBackAsFloat(hundredths, f)) return hundredths;
        return FixedText(static_cast<double>(f), -1, true);
    }
    if (value.Holds<double>()) {
        const double d = value.Get<double>();
        return std::isfinite(d) ? FixedText(d, -1, false) : NzText(value);
    }
    return NzText(value);
}

bool ReadTypedNumber(QStringView text, double *value)
{
    *value = 0;
    const std::optional<QString> plain = TypedPlainNumber(text);
    if (!plain) return false;
    const QByteArray ascii = plain->toLatin1();
    return DecimalValue(std::string_view(ascii.constData(), static_cast<size_t>(ascii.size())), value);
}

bool LeadingNumber(QStringView text, double *value)
{
    *value = 0;
    std::string clean;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    };
    auto digits = [&] {
        bool any = false;
        for (skip(); i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9'; skip()) {
            clean.push_back(static_cast<char>(text[i++].unicode()));
            any = true;
        }
        return any;
    };
    skip();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        clean.push_back(static_cast<char>(text[i++].unicode()));
    bool any = digits();
    if (i < n && text[i] == QLatin1Char('.')) {
        clean.push_back('.');
        ++i;
        any = digits() || any;
    }
    return any && DecimalValue(clean, value);
}

} // namespace tb::vb
