#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <utility>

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

namespace {

// Whether the text is a number written with an exponent ("1e20", "-2.5E+300", "1e400") whose size
// lies beyond every amount a box holds (the largest is a Currency's, below 1e15).
bool ExponentNumberBeyondAnyBox(QStringView text)
{
    const QByteArray ascii = text.trimmed().toLatin1();
    std::string_view s(ascii.constData(), size_t(ascii.size()));
    const size_t e = s.find_first_of("eE");
    if (e == std::string_view::npos) return false;
    double mantissa = 0;
    std::string_view m = s.substr(0, e);
    if (!m.empty() && m.front() == '+') m.remove_prefix(1);
    if (!DecimalValue(m, &mantissa) || mantissa == 0) return false;
    std::string_view x = s.substr(e + 1);
    if (!x.empty() && x.front() == '+') x.remove_prefix(1);
    int exponent = 0;
    const auto r = std::from_chars(x.data(), x.data() + x.size(), exponent);
    if (x.empty() || r.ptr != x.data() + x.size()) return false;
    if (r.ec == std::errc::result_out_of_range) return x.front() != '-';
    return std::log10(std::fabs(mantissa)) + exponent >= 15;
}

} // namespace

QString TypedNumberText(QStringView text)
{
    if (text.trimmed().isEmpty()) return QString();
    std::optional<QString> plain = PlainNumberText(text);
    if (!plain) {
        // "1e20" is no number as the program shows one, but the user meant one far too large:
        // told as that, not as a text that is no number.
        if (ExponentNumberBeyondAnyBox(text)) RaiseOverflow();
        RaiseTypeMismatch();
    }
    return *std::move(plain);
}

bool ReadTypedNumber(QStringView text, double *value)
{
    *value = 0;
    const std::optional<QString> plain = PlainNumberText(text);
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
