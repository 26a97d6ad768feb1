#pragma once
// Field expressions of text boxes ("=OnHandQty * Cost"): numbers, field names, + - * / and
// parentheses. A null or empty field counts as 0, as the layouts' arithmetic does.
#include "platform/vb/Variant.h"
#include <QString>
#include <functional>

namespace tb::reporting {

// expression is the text after the "="; a syntax error raises vb::Error 3075.
vb::Variant EvaluateExpression(const QString &expression, const std::function<vb::Variant(const QString &)> &field);

} // namespace tb::reporting
