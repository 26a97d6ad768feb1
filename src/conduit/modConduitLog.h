#pragma once
// The conduit's log lines. Every line goes to the main log (shared with the desktop program) as
// "ddd m/d/yy H:Nn:ss AM/PM - <HotSync user>: <message>", and the message alone to the user's
// own log "PDA <user>.log". The main log is opened for each line, the user's log stays open
// between lines; every line is written through at once, but inside a UserLogBatch. A file that cannot be written loses that
// line and nothing else, so logging never stops a sync.
#include <QString>
#include <QStringView>

namespace tb {

void ConduitWriteLog(const QString &message);      // the main log line, then AppendUserLog
void AppendUserLog(const QString &message);        // the user's log; nothing while strUserLogFile is empty
void AppendUserLog(QStringView label, QStringView value);   // the line label + value, without joining them first
void ConduitLog(const QString &message);

// While one lives, the user's log lines of a record loop gather in memory and reach the file at
// most 50 ms apart and when the last batch ends (a download writes a line per record). The main
// log is not batched.
class UserLogBatch {
public:
    UserLogBatch();
    ~UserLogBatch();
    UserLogBatch(const UserLogBatch &) = delete;
    UserLogBatch &operator=(const UserLogBatch &) = delete;
};
void ConduitLogExtended(const QString &message);   // only while bytExtendedLog is not 0
// An error: a blank line, the line, a blank line in the main log; the line in the user's log;
// one more error in lngErrorCount. The message carries no prefix.
void ConduitLogError(const QString &message);

// Makes the shared core and ledger routines write their history, extended and error lines
// through ConduitLog, ConduitLogExtended and ConduitLogError.
void InstallConduitLogWriters();

} // namespace tb
