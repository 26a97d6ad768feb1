/*
 * Resolves a caller tag to a window by cutting the suffix and looking up the remaining name.
 */
#include "winbase/CallBacks.h"

#include "platform/forms/Form.h"

namespace tb {

QString CallerWindowName(const QString &callerTag)
{
    const QString tag = callerTag.trimmed();
    // Cuts one suffix at most: "frmAproductro" gives "frmAproduct".
    for (const QLatin1String suffix : {QLatin1String("product"), QLatin1String("ro")})
        if (tag.endsWith(suffix, Qt::CaseInsensitive)) return tag.left(tag.size() - suffix.size());
    return tag;
}

forms::Form *CallerWindow(const QString &callerTag)
{
    const QString name = CallerWindowName(callerTag);
    // A tag of just "ro" leaves no name, hence nullptr without a lookup.
    return name.isEmpty() ? nullptr : forms::Forms::ByName(name);
}

} // namespace tb
