/*
 * Words the refusals of typed numbers; the two messages that quote the typed text share one
 * helper, so they quote it alike.
 */
#include "platform/vb/NumberTextMessages.h"

namespace tb::vb {

namespace {
// The field and, when there is one, the text as typed.
QString FieldAndText(const QString &field, QStringView typed)
{
    // Trimming first means a box of blanks counts as empty and the field's name stands alone.
    const QString text = typed.trimmed().toString();
    return text.isEmpty() ? field : field + QLatin1Char(' ') + text;
}
} // namespace

QString NotANumberMessage(const QString &field, QStringView typed)
{
    return FieldAndText(field, typed) + QStringLiteral(" is not a number. ") + kTypeNumberHint;
}

QString TooLargeMessage(const QString &field, QStringView typed, const QString &limit)
{
    return FieldAndText(field, typed) + QStringLiteral(" is too large: at most ") + limit +
           QLatin1Char('.');
}

QString BelowZeroMessage(const QString &field) { return field + QStringLiteral(" must be 0 or more."); }

} // namespace tb::vb
