#pragma once
// Small helpers shared by the ledger's modules: null-safe field values, the whole-second time
// stamp and the transaction scope on wsMain.
#include "platform/dao/DaoError.h"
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

// value x 10^decimals + 0.5, floored, divided back, in extended precision with a double result,
// so a line worth 1,234,567.875 (the float nearest 1,234,567.89) counts 1,234,567.88.
double RoundHalfUp(float value, int decimals);

// Field values with Null (and Empty) read as zero or empty text.
float SingleOf(const vb::Variant &v);
double DoubleOf(const vb::Variant &v);
int32_t LongOf(const vb::Variant &v);
vb::Currency CurrencyOf(const vb::Variant &v);
QString TextOf(const vb::Variant &v);

// An error line and the same text in a message box with the exclamation icon.
void ReportError(const QString &text, const QString &title);

// Runs `body`; a dao::Error, vb::Error or other exception goes to `onError` with its description.
// True when the body ran through.
template <class F, class E>
bool Attempt(F &&body, E &&onError)
{
    try {
        body();
        return true;
    } catch (const dao::Error &e) {
        onError(e.Description);
    } catch (const vb::Error &e) {
        onError(e.Description);
    } catch (const std::exception &e) {
        onError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The current time to the whole second.
QDateTime StampNow();

// A transaction on wsMain (a savepoint when the caller already has one open). Begin and commit
// go through the retry rule under `routine`; a scope left without Commit rolls back, ignoring
// errors of the rollback itself. Raises dao::Error 3420 when the database is not open.
class Transaction {
public:
    explicit Transaction(const QString &routine);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void Commit();
    void Rollback();
    bool Active() const { return active_; }
private:
    QString routine_;
    bool active_ = false;
};

// The status window of long runs (message, hint, status-bar text; progress range and value).
void StatusShow(const QString &message, const QString &hint, const QString &percentText);
void StatusRange(int32_t minimum, int32_t maximum);
void StatusProgress(int32_t value);
void StatusHide();

// The hourglass while a routine works for the user, restored on every way out.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace tb::ledger
