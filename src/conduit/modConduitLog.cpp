#include "conduit/modConduitLog.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitStatus.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tb {
namespace {

void AppendLine(const QString &file, const QString &line)
{
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(vb::ToWindows1252(line + QStringLiteral("\r\n")));
}

// The user log takes a line for each record a download sends, so a line costs one write(2): the
// file stays open between lines on a plain descriptor, and the line is encoded into a buffer on
// the stack. Each write reaches the file at once (nothing waits in a buffer if the sync stops).
// A file removed meanwhile (a new sync starts its log afresh) or another name is opened anew; one
// fstat per line tells a removed file by its link count.
class UserLogFile {
public:
    ~UserLogFile() { Close(); }

    void Append(const QString &file, QStringView label, QStringView value)
    {
        if (file.isEmpty()) return;
        if (fd_ >= 0 && (file != name_ || Removed())) Close();
        if (fd_ < 0 && !Open(file)) return;
        char stack[1024];
        std::unique_ptr<char[]> heap;
        const qsizetype room = label.size() + value.size() + 2;
        char *buffer = stack;
        if (room > qsizetype(sizeof stack)) {
            heap.reset(new char[size_t(room)]);
            buffer = heap.get();
        }
        qsizetype size = vb::ToWindows1252(label, buffer);
        size += vb::ToWindows1252(value, buffer + size);
        buffer[size++] = '\r';
        buffer[size++] = '\n';
        if (!WriteAll(buffer, size)) Close();
    }

private:
    bool Open(const QString &file)
    {
        const QByteArray path = QFile::encodeName(file);
        fd_ = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return false;
        name_ = file;
        return true;
    }
    void Close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        name_.clear();
    }
    bool Removed() const
    {
        struct stat st {};
        return ::fstat(fd_, &st) != 0 || st.st_nlink == 0;
    }
    bool WriteAll(const char *data, qsizetype size) const
    {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size_t(size));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= n;
        }
        return true;
    }

    int fd_ = -1;
    QString name_;
};

void AppendUserLine(const QString &file, QStringView label, QStringView value = {})
{
    static UserLogFile log;
    log.Append(file, label, value);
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

void AppendUserLog(QStringView label, QStringView value)
{
    try {
        AppendUserLine(strUserLogFile, label, value);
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
