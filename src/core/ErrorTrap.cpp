/*
 * Turns exceptions into a number and a text, and decides when an error box may appear. ReportError
 * logs first, then shows the box or, inside a transaction on wsMain, queues it until
 * ShowDeferredMessages runs after that transaction.
 */
#include "core/ErrorTrap.h"

#include "core/ModDB.h"
#include "core/zModLog.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/ReadScope.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"

#include <utility>
#include <vector>

namespace tb {
namespace {

struct Deferred {
    QString text, title;
};
std::vector<Deferred> &Pending()
{
    static std::vector<Deferred> pending;
    return pending;
}

bool InWorkspaceTransaction() { return wsMain && wsMain->InTransaction(); }

} // namespace

Failure FailureOf(std::exception_ptr e)
{
    // An exception_ptr does not reveal its type; rethrowing it lets the handlers sort it.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &err) {
        return {ErrorNumber(err), ErrorDescription(err)};
    } catch (...) {
        return {0, QStringLiteral("Unknown error")};
    }
}

QString ErrorDescription(const std::exception &e)
{
    if (auto *d = dynamic_cast<const dao::Error *>(&e)) return d->Description;
    if (auto *v = dynamic_cast<const vb::Error *>(&e)) return v->Description;
    return QString::fromUtf8(e.what());
}

int ErrorNumber(const std::exception &e)
{
    if (auto *d = dynamic_cast<const dao::Error *>(&e)) return d->Number;
    if (auto *v = dynamic_cast<const vb::Error *>(&e)) return v->Number;
    return 0;
}

void ReportError(const QString &text, const QString &title) { ReportError(text, text, title); }

void ReportError(const QString &logged, const QString &shown, const QString &title)
{
    LogError(logged);
    if (InWorkspaceTransaction()) {
        Pending().push_back({shown, title});
        return;
    }
    // The box waits for the user: a report's read scope keeps no lock meanwhile.
    const dao::ReadsPaused paused(dbMain);
    vb::MsgBox(shown, vb::vbOKOnly | vb::vbExclamation, title);
}

void ShowDeferredMessages()
{
    // With a transaction still open the queue stays as it is, for a later call to show.
    if (InWorkspaceTransaction()) return;
    std::vector<Deferred> shown;
    // Emptied before the first box: a message queued while a box is open goes into the fresh list,
    // not the one being looped over, and none is shown twice.
    shown.swap(Pending());
    const dao::ReadsPaused paused(dbMain);
    for (const Deferred &d : shown) vb::MsgBox(d.text, vb::vbOKOnly | vb::vbExclamation, d.title);
}

} // namespace tb
