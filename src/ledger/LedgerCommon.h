#pragma once
// Small helpers shared by the ledger's modules: null-safe field values, the whole-second time
// stamp and the checked row of the document writers. Errors go through core/ErrorTrap.h,
// transactions through core/Transaction.h.
#include "core/ErrorTrap.h"
#include "core/Transaction.h"
#include "core/zModStatus.h"
#include "platform/vb/Currency.h"
#include "platform/vb/VbError.h"
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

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

// Each value on its way to its column (the column's name, the value): a caller's own checks and
// conversions (the conduit converts every handheld value for its column), raising what refuses
// the value. None: the values go as they are.
using ColumnCheck = std::function<vb::Variant(const QString &column, const vb::Variant &value)>;

// The columns and values of one statement of a document writer, each value checked as it is set,
// in the order it is set (so the first value refused is the one the caller's check meets first).
class CheckedRow {
public:
    explicit CheckedRow(const ColumnCheck &check) : check_(check) {}
    CheckedRow &Set(const char *column, const vb::Variant &value);
    bool Empty() const { return names_.isEmpty(); }
    // INSERT INTO table (the columns set) VALUES (...), through RetryDB under the routine's name.
    void Insert(const QString &routine, const QString &table);
    // UPDATE table SET (the columns set) WHERE `where`; the rows it changed.
    int Update(const QString &routine, const QString &table, const QString &where, const dao::Params &whereValues);

private:
    const ColumnCheck &check_;
    QStringList names_;
    dao::Params values_;
};

} // namespace tb::ledger
