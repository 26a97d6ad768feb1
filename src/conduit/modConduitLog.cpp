#include "conduit/modConduitLog.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitStatus.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QFile>
#include <limits>
#include <sys/stat.h>

namespace tb {
namespace {

void AppendLine(const QString &file, const QString &line)
{
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(vb::ToWindows1252(line + QStringLiteral("\r\n")));
}

// The user log takes a line for each record a download sends: it stays open between lines
// instead of being opened and closed for each. Every line is flushed at once, so nothing waits in
// memory if the sync stops; a file removed meanwhile (a new sync starts its log afresh) or another
// name is opened anew.
void AppendUserLine(const QString &file, const QString &line)
{
    static QFile log;
    if (file.isEmpty()) return;
    struct stat st {};
    const bool removed = log.isOpen() && (::fstat(log.handle(), &st) != 0 || st.st_nlink == 0);
    if (!log.isOpen() || log.fileName() != file || removed) {
        log.close();
        log.setFileName(file);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    }
    if (log.write(vb::ToWindows1252(line + QStringLiteral("\r\n"))) < 0 || !log.flush()) log.close();
}

} // namespace

void ConduitWriteLog(const QString &message)
{
    try {
        AppendLine(strLogFile, LogTimeStamp(sys::Now()) + QStringLiteral(" - ") + strHotSyncUser + QStringLiteral(": ") + message);
    } catch (...) {
        // A lost log line must not stop the sync.
    }
    AppendUserLog(message);
}

void AppendUserLog(const QString &message)
{
    try {
        AppendUserLine(strUserLogFile, message);
    } catch (...) {
        // As above.
    }
}

void ConduitLog(const QString &message) { ConduitWriteLog(message); }

void ConduitLogExtended(const QString &message)
{
    if (bytExtendedLog != 0) ConduitWriteLog(message);
}

void ConduitLogError(const QString &message)
{
    TB_Conduit::StatusLog(message, false);
    MarkStatusWindowError();
    LogBlankLine();
    ConduitWriteLog(message);
    LogBlankLine();
    if (lngErrorCount < std::numeric_limits<int32_t>::max()) ++lngErrorCount;
}

void InstallConduitLogWriters()
{
    SetLogWriters(LogWriters{&ConduitLog, &ConduitLogExtended, &ConduitLogError});
}

} // namespace tb
