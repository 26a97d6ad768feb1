#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/vb/Interaction.h"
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

double RoundHalfUp(float value, int decimals)
{
    long double scale = 1.0L;
    for (int i = 0; i < decimals; ++i) scale *= 10.0L;
    return static_cast<double>(std::floor(static_cast<long double>(value) * scale + 0.5L) / scale);
}

float SingleOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0f : v.ToSingle(); }
double DoubleOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble(); }
int32_t LongOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? 0 : v.ToLong(); }
vb::Currency CurrencyOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? vb::Currency() : v.ToCurrency(); }
QString TextOf(const vb::Variant &v) { return v.IsNull() || v.IsEmpty() ? QString(QLatin1String("")) : v.ToString(); }

void ReportError(const QString &text, const QString &title)
{
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, title);
}

QDateTime StampNow()
{
    // The clock gives whole seconds already; moving a local time, even by 0 ms, goes through the
    // C library's time-zone lookup (a file check) on every booking.
    const QDateTime now = sys::Now();
    const int ms = now.time().msec();
    return ms == 0 ? now : now.addMSecs(-ms);
}

namespace {
dao::Workspace &Workspace()
{
    if (!wsMain || !blnDBOpen) dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
    return *wsMain;
}
} // namespace

Transaction::Transaction(const QString &routine) : routine_(routine)
{
    RetryDB(routine_, [] { Workspace().BeginTrans(); });
    active_ = true;
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit()
{
    if (!active_) return;
    RetryDB(routine_, [] { Workspace().CommitTrans(); });
    active_ = false;
}

void Transaction::Rollback()
{
    if (!active_) return;
    active_ = false;
    try {
        if (wsMain) wsMain->Rollback();
    } catch (...) {
        // A failed rollback leaves nothing more to undo here.
    }
}

void StatusShow(const QString &message, const QString &hint, const QString &percentText)
{
    ShowStatus(message, hint, percentText);
}
void StatusRange(int32_t minimum, int32_t maximum) { SetStatusProgressRange(minimum, maximum); }
void StatusProgress(int32_t value) { SetStatusProgress(value); }
void StatusHide()
{
    try {
        HideStatus();
    } catch (...) {
        // Hiding happens on the way out, where nothing more can be done about it.
    }
}

namespace {
void SetHourglass(bool on)
{
    try {
        if (StatusSink *sink = CurrentStatusSink()) sink->SetHourglass(on);
    } catch (...) {
        // The pointer is cosmetic; the routine goes on.
    }
}
} // namespace

Hourglass::Hourglass() { SetHourglass(true); }
Hourglass::~Hourglass() { SetHourglass(false); }

} // namespace tb::ledger
