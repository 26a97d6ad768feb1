#pragma once
// The straightforward number-to-text paths, kept beside the fast ones that Format, CStr and the
// conversions take: tests hold the two to the same text over many patterns and values.
#include "platform/vb/Variant.h"
#include <QString>

namespace tb::vb::detail {

QString FormatGeneral(const Variant &value, const QString &pattern);
QString SingleToStringGeneral(float value);
QString DoubleToStringGeneral(double value);
QString CurrencyToStringGeneral(Currency value);

} // namespace tb::vb::detail
