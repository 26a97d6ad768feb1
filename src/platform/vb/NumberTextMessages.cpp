#include "platform/vb/NumberTextMessages.h"

namespace tb::vb {

QString NotANumberMessage(const QString &field, QStringView typed)
{
    return field + QLatin1Char(' ') + typed.trimmed().toString() + QStringLiteral(" is not a number. ") + kTypeNumberHint;
}

QString TooLargeMessage(const QString &field, QStringView typed, const QString &limit)
{
    return field + QLatin1Char(' ') + typed.trimmed().toString() + QStringLiteral(" is too large: at most ") + limit +
           QLatin1Char('.');
}

QString BelowZeroMessage(const QString &field) { return field + QStringLiteral(" must be 0 or more."); }

} // namespace tb::vb
