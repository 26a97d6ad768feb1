#include "conduit/modConduitLog.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitStatus.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/ErrorText.h"
#include <QFile>
#include <cerrno>
#include <chrono>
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
    if (!sys::OpenFile(f, QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write((line + QStringLiteral("\r\n")).toUtf8());
}

// The user log takes a line for each record a download or upload handles, so a line costs one
// write(2): the file stays open between lines on a plain descriptor, and the line is encoded into
// a buffer on the stack. Outside a UserLogBatch each write reaches the file at once. Inside one
// the lines gather in memory and are written together at most 50 ms apart (or at 64 KB), and when
// the batch ends: a record loop's lines then cost a few writes a second, not one each. A file
// removed meanwhile (a new sync starts its log afresh) or another name is opened anew; one fstat
// per write tells a removed file by its link count.
class UserLogFile {
public:
    ~UserLogFile()
    {
        Flush();
        Close();
    }

    void Append(const QString &file, QStringView label, QStringView value)
    {
        if (file.isEmpty()) return;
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
        if (batching_ == 0) {
            Write(file, buffer, size);
            return;
        }
        if (!pending_.isEmpty() && file != pendingFile_) Flush();
        pendingFile_ = file;
        pending_.append(buffer, size);
        if (pending_.size() >= kBatchBytes || std::chrono::steady_clock::now() - flushed_ >= kBatchPeriod) Flush();
    }

    void BeginBatch()
    {
        if (batching_++ == 0) flushed_ = std::chrono::steady_clock::now();
    }
    void EndBatch()
    {
        if (batching_ > 0 && --batching_ == 0) Flush();
    }

private:
    static constexpr qsizetype kBatchBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kBatchPeriod{50};

    void Flush()
    {
        flushed_ = std::chrono::steady_clock::now();
        if (pending_.isEmpty()) return;
        Write(pendingFile_, pending_.constData(), pending_.size());
        pending_.clear();
    }
    void Write(const QString &file, const char *data, qsizetype size)
    {
        if (fd_ >= 0 && (file != name_ || Removed())) Close();
        if (fd_ < 0 && !Open(file)) return;
        if (!WriteAll(data, size)) Close();
    }
    bool Open(const QString &file)
    {
        const QByteArray path = QFile::encodeName(file);
        fd_ = sys::OpenFile(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC);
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
    int batching_ = 0;
    QByteArray pending_;
    QString pendingFile_;
    std::chrono::steady_clock::time_point flushed_{};
};

UserLogFile &UserLog()
{
    static UserLogFile log;
    return log;
}

void AppendUserLine(const QString &file, QStringView label, QStringView value = {})
{
    UserLog().Append(file, label, value);
}

} // namespace

void ConduitWriteLog(const QString &message)
{
    // A lost log line must not stop the sync.
    IgnoreErrors([&] {
        AppendLine(strLogFile, LogTimeStamp(sys::Now()) + QStringLiteral(" - ") + strHotSyncUser + QStringLiteral(": ") + message);
    });
    AppendUserLog(message);
}

void AppendUserLog(const QString &message)
{
    IgnoreErrors([&] { AppendUserLine(strUserLogFile, message); });   // as above
}

void AppendUserLog(QStringView label, QStringView value)
{
    IgnoreErrors([&] { AppendUserLine(strUserLogFile, label, value); });   // as above
}

UserLogBatch::UserLogBatch() { UserLog().BeginBatch(); }

UserLogBatch::~UserLogBatch()
{
    IgnoreErrors([] { UserLog().EndBatch(); });   // as above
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
