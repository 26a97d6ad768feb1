#pragma once
// The output format of a text box applied to a value (number patterns such as "#,##0.00" and
// date patterns such as "m/d/yyyy"). Null gives an empty text; no format gives the value's
// general text form.
#include "platform/vb/Variant.h"
#include <QString>

namespace tb::reporting {

QString FormatOutput(const vb::Variant &value, const QString &format);

} // namespace tb::reporting
