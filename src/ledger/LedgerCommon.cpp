#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "platform/system/Clock.h"

#include <cmath>

namespace tb::ledger {

QString TrimSpaces(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' ')) ++from;
    while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
    return Text(s.mid(from, to - from));
}

float SingleOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0f : v.ToSingle(); }
double DoubleOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble(); }
int32_t LongOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0 : v.ToLong(); }
vb::Currency CurrencyOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? vb::Currency() : v.ToCurrency(); }
QString TextOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? QString(QLatin1String("")) : v.ToString(); }

QDateTime StampNow()
{
    // The clock gives whole seconds already; moving a local time, even by 0 ms, goes through the
    // C library's time-zone lookup (a file check) on every booking.
    const QDateTime now = sys::Now();
    const int ms = now.time().msec();
    return ms == 0 ? now : now.addMSecs(-ms);
}

CheckedRow &CheckedRow::Set(const char *column, const vb::Variant &value)
{
    const QString name = QString::fromLatin1(column);
    names_ << name;
    values_.push_back(check_ ? check_(name, value) : value);
    return *this;
}

void CheckedRow::Insert(const QString &routine, const QString &table)
{
    // A writer adding many lines sets the same columns each time: its statement's text is made
    // once, not once per line.
    static QString lastTable, lastSql;
    static QStringList lastNames;
    if (table != lastTable || names_ != lastNames) {
        lastSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names_.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + QStringList(names_.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                  QLatin1Char(')');
        lastTable = table;
        lastNames = names_;
    }
    const QString sql = lastSql;
    RetryDB(routine, [&] { dbMain.Execute(sql, values_); });
}

int CheckedRow::Update(const QString &routine, const QString &table, const QString &where, const dao::Params &whereValues)
{
    dao::Params values = values_;
    values.insert(values.end(), whereValues.begin(), whereValues.end());
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + names_.join(QStringLiteral(" = ?, ")) +
                        QStringLiteral(" = ? WHERE ") + where;
    return RetryDB(routine, [&] { return dbMain.Execute(sql, values); });
}

} // namespace tb::ledger
