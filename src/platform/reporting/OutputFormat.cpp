#include "platform/reporting/OutputFormat.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"

namespace tb::reporting {

// The layouts' output formats are VB Format patterns; a value the pattern cannot take (a text
// under a number pattern) prints as it stands, as the report engine did.
QString FormatOutput(const vb::Variant &value, const QString &format)
{
    if (value.IsNull()) return QString();
    if (format.isEmpty()) return value.IsEmpty() ? QString() : value.ToString();
    try {
        return vb::Format(value, format);
    } catch (const vb::Error &) {
        return value.ToString();
    }
}

} // namespace tb::reporting
