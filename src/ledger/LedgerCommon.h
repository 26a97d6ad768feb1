#pragma once
// Small helpers shared by the ledger's modules: null-safe field values and the whole-second time
// stamp. Errors go through core/ErrorTrap.h, transactions through core/Transaction.h.
#include "core/ErrorTrap.h"
#include "core/Transaction.h"
#include "core/zModStatus.h"
#include "platform/vb/Currency.h"
#include "platform/vb/VbError.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>

namespace tb::ledger {

// Text for a column that must never hold Null: a null QString becomes empty text.
inline QString Text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// VB's Trim: blanks (not tabs or line breaks) off both ends; never null.
QString TrimSpaces(const QString &s);

// Field values with Null (and Empty) read as zero or empty text.
float SingleOf(const vb::Variant &v);
double DoubleOf(const vb::Variant &v);
int32_t LongOf(const vb::Variant &v);
vb::Currency CurrencyOf(const vb::Variant &v);
QString TextOf(const vb::Variant &v);

// The current time to the whole second.
QDateTime StampNow();

} // namespace tb::ledger
