#include "platform/reporting/OutputFormat.h"
#include <QDateTime>
#include <cmath>

namespace tb::reporting {

namespace {

bool ToNumber(const vb::Variant &v, double &out)
{
    if (v.IsEmpty()) { out = 0; return true; }
    if (v.IsNull() || v.Holds<QDateTime>()) return false;
    if (v.Holds<QString>()) {
        QString s = v.Get<QString>().trimmed();
        s.remove(QLatin1Char(','));
        s.remove(QLatin1Char('$'));
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    try {
        out = v.ToDouble();
        return true;
    } catch (...) {
        return false;
    }
}

bool IsDatePattern(const QString &f)
{
    const QString l = f.toLower();
    return l.contains(QLatin1String("yy")) || l.contains(QLatin1String("nn")) || l == QLatin1String("m/d") ||
           l.contains(QLatin1String("dd")) || l.contains(QLatin1String("hh"));
}

QString FormatDate(const QDateTime &dt, const QString &f)
{
    // Tokens as the VB runtime reads them: m/mm month (minutes after h), d/dd, yy/yyyy, h/hh, nn, ss, AM/PM.
    QString out;
    const QString l = f.toLower();
    bool afterHour = false;
    const bool twelve = l.contains(QLatin1String("am/pm"));
    for (int i = 0; i < f.size();) {
        auto run = [&](QChar c) { int n = 0; while (i + n < l.size() && l[i + n] == c) ++n; return n; };
        const QChar c = l[i];
        if (l.mid(i, 5) == QLatin1String("am/pm")) {
            out += dt.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
        } else if (c == QLatin1Char('y')) {
            int n = run(c);
            out += n >= 4 ? QString::number(dt.date().year())
                          : QString::number(dt.date().year() % 100).rightJustified(2, QLatin1Char('0'));
            i += n;
        } else if (c == QLatin1Char('m')) {
            int n = run(c);
            int v = afterHour ? dt.time().minute() : dt.date().month();
            out += n >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
            i += n;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')) {
            int n = run(c);
            int v = c == QLatin1Char('d') ? dt.date().day()
                    : c == QLatin1Char('h') ? (twelve ? (dt.time().hour() + 11) % 12 + 1 : dt.time().hour())
                    : c == QLatin1Char('n') ? dt.time().minute() : dt.time().second();
            afterHour = c == QLatin1Char('h');
            out += n >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
            i += n;
        } else {
            out += f[i];
            ++i;
        }
    }
    return out;
}

QString FormatNumber(double x, QString f)
{
    const int semi = f.indexOf(QLatin1Char(';'));
    if (semi >= 0) f = f.left(semi);
    int first = -1, last = -1;
    for (int i = 0; i < f.size(); ++i)
        if (f[i] == QLatin1Char('#') || f[i] == QLatin1Char('0') || f[i] == QLatin1Char(',') ||
            (f[i] == QLatin1Char('.') && first >= 0)) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return f;
    const QString prefix = f.left(first), suffix = f.mid(last + 1), pat = f.mid(first, last - first + 1);
    const int dot = pat.indexOf(QLatin1Char('.'));
    const QString ip = dot >= 0 ? pat.left(dot) : pat, dp = dot >= 0 ? pat.mid(dot + 1) : QString();
    const int minDec = static_cast<int>(dp.count(QLatin1Char('0'))), maxDec = static_cast<int>(dp.size());
    const int minInt = static_cast<int>(ip.count(QLatin1Char('0')));
    const bool group = ip.contains(QLatin1Char(','));
    // Half away from zero at the last shown decimal, as the VB runtime rounds in Format.
    const double scale = std::pow(10.0, maxDec);
    const double r = std::round(std::fabs(x) * scale * (1 + 1e-15)) / scale;
    QString digits = QString::number(r, 'f', maxDec);
    QString intPart = digits, decPart;
    if (maxDec > 0) {
        intPart = digits.section(QLatin1Char('.'), 0, 0);
        decPart = digits.section(QLatin1Char('.'), 1);
        while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    }
    if (intPart == QLatin1String("0") && minInt == 0) intPart.clear();
    intPart = intPart.rightJustified(minInt, QLatin1Char('0'));
    if (group)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    QString num = intPart;
    if (maxDec > 0 && (!decPart.isEmpty() || dp.isEmpty())) num += QLatin1Char('.') + decPart;
    else if (maxDec > 0 && dot >= 0 && minDec == 0 && decPart.isEmpty()) num += QLatin1Char('.');
    const bool negative = x < 0 && r != 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + num + suffix;
}

} // namespace

QString FormatOutput(const vb::Variant &value, const QString &format)
{
    if (value.IsNull()) return QString();
    if (format.isEmpty()) return value.IsEmpty() ? QString() : value.ToString();
    if (IsDatePattern(format)) {
        if (value.Holds<QDateTime>()) return FormatDate(value.Get<QDateTime>(), format);
        if (value.Holds<QString>()) {
            try {
                return FormatDate(value.ToDate(), format);
            } catch (...) {
                return value.Get<QString>();
            }
        }
        return value.ToString();
    }
    double x = 0;
    if (!ToNumber(value, x)) return value.ToString();
    return FormatNumber(x, format);
}

} // namespace tb::reporting
