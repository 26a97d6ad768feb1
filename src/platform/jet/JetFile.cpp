// The program's side of the Jet reader: the header check, the reading children and the decoding
// of what they hand back.
#include "platform/jet/JetFile.h"
#include "platform/jet/JetWire.h"

#include "platform/vb/Currency.h"
#include "platform/vb/VbDate.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tb::jet {

namespace {

constexpr int kSignatureAt = 4;
constexpr int kVersionAt = 0x14;
// A child that hands back nothing for this long is taken to be stuck in a damaged file.
constexpr int kSilenceMs = 30000;
// What a child may use besides what it inherits.
constexpr rlim_t kChildExtraMemory = rlim_t(2) << 30;
// Processor time, not elapsed time. It ends a child that loops while still sending data, which the
// silence limit would never catch.
constexpr rlim_t kChildCpuSeconds = 300;

// The first field of statm is the process's whole address space in pages; 50000 pages of 4096
// bytes give 204800000. When the file cannot be read the result is 0, and the child's limit is
// then the extra allowance alone.
rlim_t CurrentAddressSpace()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const long pages = f.readLine().split(' ').value(0).toLong();
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child process and returns what it wrote, which ends in the end mark. Raises
// Error when the child crashed, hung or stopped short.
std::string RunIsolated(const std::function<void(detail::WireOut &)> &body)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Error(QStringLiteral("no reading process could be started (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Taken before the fork because the child starts with a copy of the parent's address space,
    // which already counts against RLIMIT_AS. A fixed limit could be used up before the child
    // allocates anything.
    const rlim_t limit = CurrentAddressSpace() + kChildExtraMemory;
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved at once, as the close calls may overwrite errno.
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw Error(QStringLiteral("no reading process could be started (%1)").arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    if (pid == 0) {
        // The child: only the library, plain memory and the pipe; _exit, so nothing of the
        // program's own shutdown runs here.
        ::close(fds[0]);
        const rlimit mem{limit, limit};
        ::setrlimit(RLIMIT_AS, &mem);
        const rlimit cpu{kChildCpuSeconds, kChildCpuSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);   // the library's complaints about a bad file
        detail::WireOut out(fds[1]);
        body(out);
        // Written only after `body` has returned, so the mark shows that the stream is complete. A
        // failed flush shows up as exit status 3.
        out.U8(detail::kEnd);
        ::_exit(out.Flush() ? 0 : 3);
    }
    ::close(fds[1]);
    // With the parent's own write end closed, read reports the end of the data once the child is
    // gone. Were it still open, the loop would wait out the silence limit every time.
    std::string data;
    bool stuck = false;
    char buf[1 << 16];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The timeout starts anew on each pass, so it limits the silence between two pieces of
        // data and not the whole run. A long table may take longer than 30 seconds as long as data
        // keeps coming.
        const int ready = ::poll(&p, 1, kSilenceMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            stuck = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the child closed its end, normally by exiting. A read error also leaves the
        // loop, and the checks on the exit status and the end mark then decide.
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    // The kill must precede the wait, or waitpid would block on a child that never ends.
    if (stuck) ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child on every path, so that none is left as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Tested before the signal check, which would otherwise report our own SIGKILL as a crash.
    if (stuck) throw Error(QStringLiteral("reading it stopped making progress (the file looks damaged)"));
    if (WIFSIGNALED(status))
        throw Error(QStringLiteral("reading it failed (the file looks damaged; the reader stopped on signal %1)").arg(WTERMSIG(status)));
    // The end mark alone is not enough, since a data byte may happen to have its value; the exit
    // status must be 0 as well. An error record passes here, and the caller raises it when it
    // decodes the stream.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || data.empty() || data.back() != detail::kEnd)
        throw Error(QStringLiteral("reading it stopped short (the file looks damaged)"));
    return data;
}

// Reads the child's records; every read is bounds-checked.
class WireIn {
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit WireIn(const std::string &d) : d_(d) {}
    bool AtEnd() const { return pos_ >= d_.size(); }
    uint8_t U8() { need(1); return static_cast<uint8_t>(d_[pos_++]); }
    // Copies with memcpy because a value can start at any position, aligned or not. The bytes are
    // taken in the machine's own order.
    template <class T> T Get()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, d_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    // A 32-bit length and then that many bytes of UTF-8. The length counts bytes, not characters:
    // "é" has length 2. A negative one is refused before the cast to size_t would make it huge.
    QString Str()
    {
        const int32_t n = Get<int32_t>();
        if (n < 0) Bad();
        need(static_cast<size_t>(n));
        QString s = QString::fromUtf8(d_.data() + pos_, n);
        pos_ += static_cast<size_t>(n);
        return s;
    }

private:
    // Compares with what is left instead of adding n to pos_, a sum that could wrap around. Every
    // advance of pos_ follows this check, so pos_ never passes the end.
    void need(size_t n) { if (d_.size() - pos_ < n || pos_ > d_.size()) Bad(); }
    [[noreturn]] static void Bad() { throw Error(QStringLiteral("reading it gave malformed results")); }
    const std::string &d_;
    size_t pos_ = 0;
};

// A stored date is a day number counted from 12/30/1899 with the time of day as the fraction,
// which keeps its sign apart: -1.25 is 12/29/1899 6:00.
vb::Variant DateFromDays(double days)
{
    // Also stops NaN and infinity. The limit is about 8200 years either side of the base date.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) throw Error(QStringLiteral("a stored date lies outside the calendar"));
    return vb::SerialToDate(days);
}

// A record of the child's stream; an error record becomes an Error.
[[noreturn]] void RaiseChildError(WireIn &in) { throw Error(in.Str()); }

} // namespace

// Reports through the result and does not throw an Error. Callers must look at `problem` first,
// because a file that cannot be opened also has edition None.
Header ReadHeader(const QString &path)
{
    Header h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        h.problem = QStringLiteral("it cannot be opened to read - ") + f.errorString();
        return h;
    }
    const qint64 size = f.size();
    const QByteArray page = f.read(4096);
    // Bytes 4 to 18. A file too short for them yields a shorter text that matches neither
    // signature, so it counts as no Jet file and not as a damaged one.
    const QByteArray signature = page.mid(kSignatureAt, 15);
    if (signature == "Standard Jet DB") h.edition = Edition::Jet4;
    else if (signature == "Standard ACE DB") h.edition = Edition::Ace;
    else return h;
    // 2048 is the smaller of the two page sizes, so less than that cannot hold a header page. Past
    // this point the version byte can be indexed.
    if (page.size() < 2048) {
        h.problem = QStringLiteral("the file is cut short (%1 bytes)").arg(size);
        return h;
    }
    h.versionByte = static_cast<uint8_t>(page[kVersionAt]);
    if (h.edition == Edition::Jet4) {
        // Jet 3 and Jet 4 share one signature, so the edition set above is provisional: version
        // byte 0 turns it into Jet 3, and 1 confirms Jet 4.
        if (h.versionByte == 0) h.edition = Edition::Jet3;
        else if (h.versionByte != 1) {
            h.problem = QStringLiteral("its Jet version mark (%1) is none this program knows").arg(h.versionByte);
            return h;
        }
    } else if (h.versionByte < 2 || h.versionByte > 6) {
        h.problem = QStringLiteral("its Access (ACE) version mark (%1) is none this program knows").arg(h.versionByte);
        return h;
    }
    // Set only for a known version; the returns above leave it 0. With 4096-byte pages the file
    // needs at least 12288 bytes, and 13000 is refused as no multiple of 4096.
    h.pageSize = h.edition == Edition::Jet3 ? 2048 : 4096;
    // The header page, the first usage map and the table catalogue come first; a Jet file is
    // always a whole number of pages.
    if (static_cast<uint8_t>(page[0]) != 0 || static_cast<uint8_t>(page[1]) != 1)
        h.problem = QStringLiteral("its first page is not a database header page");
    else if (size < 3 * h.pageSize || size % h.pageSize != 0)
        h.problem = QStringLiteral("the file is cut short (%1 bytes, not whole pages of %2)").arg(size).arg(h.pageSize);
    return h;
}

// Takes an int because a file may hold codes outside ColumnType: 0x11 gives "Type 17".
QString TypeName(int type)
{
    switch (type) {
    case Boolean: return QStringLiteral("Boolean");
    case Byte: return QStringLiteral("Byte");
    case Integer: return QStringLiteral("Integer");
    case Long: return QStringLiteral("Long");
    case Currency: return QStringLiteral("Currency");
    case Single: return QStringLiteral("Single");
    case Double: return QStringLiteral("Double");
    case DateTime: return QStringLiteral("DateTime");
    case Binary: return QStringLiteral("Binary");
    case Text: return QStringLiteral("Text");
    case OLE: return QStringLiteral("OLE");
    case Memo: return QStringLiteral("Memo");
    case ReplicationID: return QStringLiteral("ReplicationID");
    case Numeric: return QStringLiteral("Numeric");
    default: return QStringLiteral("Type ") + QString::number(type);
    }
}

// The first match wins. The result also indexes a Row, since ReadRows adds one value per column in
// this order.
int Table::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

File File::Open(const QString &path)
{
    const Header h = ReadHeader(path);
    if (!h.problem.isEmpty()) throw Error(h.problem);
    if (h.edition == Edition::None) throw Error(QStringLiteral("it is not a Jet database"));
    File file;
    file.path_ = path;
    file.edition_ = h.edition;
    const QByteArray native = QFile::encodeName(path);
    // The child has its own copy of memory, so nothing it sets is seen here; only what it writes
    // to `out` comes back.
    const std::string data = RunIsolated([&](detail::WireOut &out) { detail::ListTables(native.constData(), out); });
    WireIn in(data);
    for (;;) {
        const uint8_t tag = in.U8();
        if (tag == detail::kEnd) break;
        if (tag == detail::kError) RaiseChildError(in);
        if (tag != detail::kTable) throw Error(QStringLiteral("reading it gave malformed results"));
        Table t;
        t.Name = in.Str();
        const int32_t n = in.Get<int32_t>();
        // The count is not used to reserve memory. One that is too large runs into the end of the
        // data, where WireIn raises an Error.
        for (int32_t i = 0; i < n; ++i) {
            Column c;
            c.Name = in.Str();
            c.Type = in.Get<int32_t>();
            c.Size = in.Get<int32_t>();
            t.Columns.push_back(std::move(c));
        }
        file.tables_.push_back(std::move(t));
    }
    return file;
}

const Table *File::FindTable(const QString &name) const
{
    for (const Table &t : tables_)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

std::vector<Row> File::ReadRows(const QString &table) const
{
    const Table *t = FindTable(table);
    if (!t) throw Error(QStringLiteral("it has no table ") + table);
    const QByteArray native = QFile::encodeName(path_);
    // The spelling found in the file is passed on, not the caller's, which may differ in case.
    const QByteArray name = t->Name.toUtf8();
    const std::string data =
        RunIsolated([&](detail::WireOut &out) { detail::DumpRows(native.constData(), name.constData(), out); });
    WireIn in(data);
    std::vector<Row> rows;
    const size_t cols = t->Columns.size();
    for (;;) {
        const uint8_t tag = in.U8();
        if (tag == detail::kEnd) break;
        if (tag == detail::kError) RaiseChildError(in);
        if (tag != detail::kRow) throw Error(QStringLiteral("reading it gave malformed results"));
        Row row;
        row.reserve(cols);
        // A row carries no count of its own; the number of values comes from the columns that Open
        // listed. Too many or too few values would make the next tag be read from the wrong place.
        for (size_t c = 0; c < cols; ++c) {
            // Each value has its own tag, so a Null can stand in a column of any type, and the
            // tag, not the column's type, picks the Variant's type.
            switch (in.U8()) {
            case detail::vNull: row.emplace_back(vb::Null); break;
            case detail::vBool: row.emplace_back(in.U8() != 0); break;
            case detail::vByte: row.emplace_back(in.U8()); break;
            case detail::vInt16: row.emplace_back(in.Get<int16_t>()); break;
            case detail::vInt32: row.emplace_back(in.Get<int32_t>()); break;
            case detail::vCurrency: row.emplace_back(vb::Currency::FromRaw(in.Get<int64_t>())); break;
            case detail::vSingle: row.emplace_back(in.Get<float>()); break;
            case detail::vDouble: row.emplace_back(in.Get<double>()); break;
            case detail::vDate: row.push_back(DateFromDays(in.Get<double>())); break;
            case detail::vText: row.emplace_back(in.Str()); break;
            default: throw Error(QStringLiteral("reading it gave malformed results"));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace tb::jet
