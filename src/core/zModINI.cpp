#include "core/zModINI.h"
#include "core/ModDBFileLock.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "platform/vb/CodePage1252.h"
#include "platform/system/Clock.h"
#include "platform/system/FileLocks.h"
#include "platform/system/NewFiles.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tb {
namespace {

constexpr qsizetype kMaxValueLength = 1999;    // the profile read buffer held 2000 with its NUL
// A line longer than this is no setting anyone wrote: it is not read (its key takes the default)
// and a rewrite keeps its bytes as they were.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// One line of a settings file. A line too long to read keeps only where its bytes lie.
struct IniLine {
    QString text;
    qsizetype rawFrom = 0, rawSize = -1;      // rawSize >= 0: a refused line, bytes in IniLines::bytes
    bool Refused() const { return rawSize >= 0; }
};

struct IniLines {
    std::vector<IniLine> lines;
    QByteArray bytes;        // the file as read, for the refused lines' bytes
    bool exists = false;
};

// The lines already reported as too long in this run: each is warned of once, as soon as the log
// file is known.
QSet<QString> g_reportedLongLines;

void ReportLongLine(const QString &path, qsizetype lineNumber, qsizetype size)
{
    if (strLogFile.isEmpty()) return;
    const QString key = path + QLatin1Char('|') + QString::number(lineNumber) + QLatin1Char('|') + QString::number(size);
    if (g_reportedLongLines.contains(key)) return;
    g_reportedLongLines.insert(key);
    LogWarning(QStringLiteral("The settings file ") + path + QStringLiteral(" has a line of ") + QString::number(size) +
               QStringLiteral(" bytes (line ") + QString::number(lineNumber) +
               QStringLiteral(") - a line longer than 65536 bytes is not read and its setting takes its default"));
}

// The file's lines. A line ends in CR LF, LF or CR alone: files edited by hand or written by other
// tools mix them. The text is UTF-8 (a byte-order mark is skipped); a file that is not valid UTF-8
// was written in the single-byte code page of older versions and is read in that. One pass over
// the bytes finds the line ends, whatever the length of a line.
// A file of this size or more holds a line no one wrote by hand: its last reading is kept while
// the file stays the very same (inode, size, change and modification times), so the start-up's
// fifty reads do not copy it fifty times. Ordinary files are read at every call.
constexpr qint64 kKeepReadingFrom = 1024 * 1024;
struct KeptReading {
    QString path;
    struct stat st {};
    IniLines lines;
};
KeptReading g_kept;

bool SameUnchangedFile(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

IniLines ReadLinesOf(const QString &path, bool report);

IniLines ReadLines(const QString &path, bool report = false)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kKeepReadingFrom)
        return ReadLinesOf(path, report);
    if (g_kept.path != path || !SameUnchangedFile(g_kept.st, st)) {
        g_kept.lines = ReadLinesOf(path, false);
        g_kept.path = path;
        g_kept.st = st;
    }
    if (report)
        for (size_t i = 0; i < g_kept.lines.lines.size(); ++i)
            if (g_kept.lines.lines[i].Refused()) ReportLongLine(path, qsizetype(i) + 1, g_kept.lines.lines[i].rawSize);
    return g_kept.lines;
}

// The paths already reported as no regular file in this run.
QSet<QString> g_reportedNotRegular;

IniLines ReadLinesOf(const QString &path, bool report)
{
    IniLines file;
    // A FIFO would keep the open waiting for a writer for ever; a device or folder holds no
    // settings. Such a path reads as an empty file and is named once.
    const QString notRegular = NotRegularFileText(path);
    if (!notRegular.isEmpty()) {
        if (report && !strLogFile.isEmpty() && !g_reportedNotRegular.contains(path)) {
            g_reportedNotRegular.insert(path);
            LogError(QStringLiteral("Unable to read the settings file - ") + notRegular);
        }
        return file;
    }
    QFile f(path);
    file.exists = f.exists();
    if (!f.open(QIODevice::ReadOnly)) return file;
    file.bytes = f.readAll();
    const char *const begin = file.bytes.constData();
    const char *const end = begin + file.bytes.size();
    const char *p = begin;
    if (file.bytes.startsWith("\xEF\xBB\xBF")) p += 3;
    auto next = [end](char c, const char *from) {
        const void *found = std::memchr(from, c, size_t(end - from));
        return found ? static_cast<const char *>(found) : end;
    };
    struct Span {
        qsizetype from, size;
    };
    std::vector<Span> spans;
    const char *cr = next('\r', p), *lf = next('\n', p);
    while (p < end) {
        if (cr < p) cr = next('\r', p);
        if (lf < p) lf = next('\n', p);
        const char *eol = std::min(cr, lf);
        spans.push_back({p - begin, eol - p});
        if (eol == end) break;
        p = eol + 1;
        if (*eol == '\r' && p < end && *p == '\n') ++p;
    }
    file.lines.resize(spans.size());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    bool isUtf8 = true;
    for (size_t i = 0; i < spans.size() && isUtf8; ++i) {
        if (spans[i].size > kMaxLineBytes) continue;
        file.lines[i].text = utf8(QByteArrayView(begin + spans[i].from, spans[i].size));
        isUtf8 = !utf8.hasError();
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        IniLine &line = file.lines[i];
        if (spans[i].size > kMaxLineBytes) {
            line.text.clear();
            line.rawFrom = spans[i].from;
            line.rawSize = spans[i].size;
            if (report) ReportLongLine(path, qsizetype(i) + 1, spans[i].size);
        } else if (!isUtf8) {
            line.text = vb::FromWindows1252(QByteArray(begin + spans[i].from, spans[i].size));
        }
    }
    return file;
}

// Writes the lines as UTF-8 with CR LF line ends; a refused line goes back as the bytes it was.
// False with the reason in `error`.
bool WriteLines(const QString &path, const IniLines &file, QString &error)
{
    const QFileInfo fi(path);
    // A read-only settings file stays untouched, also for a superuser whom the OS would let write.
    if (fi.exists() && (!fi.isWritable() || !(fi.permissions() & QFileDevice::WriteOwner))) {
        error = QStringLiteral("the file is read-only");
        return false;
    }
    QByteArray bytes;
    for (const IniLine &l : file.lines) {
        if (l.Refused()) bytes.append(file.bytes.constData() + l.rawFrom, l.rawSize);
        else bytes += l.text.toUtf8();
        bytes += "\r\n";
    }
    // The old file is replaced only once every byte of the new one is on disk: a full disk must
    // never leave a truncated settings file that points the next start at the wrong database.
    return WriteFileDurably(path, bytes, &error);
}

// One read-modify-replace of a settings file, under its writer lock from the read to the rename,
// so that two programs writing at once never lose each other's keys. `edit` changes the lines
// read and says whether there is anything to write. The failure is logged once the lock is let
// go (the log may itself be a writer of settings).
template <class F>
bool RewriteSettings(const QString &path, F &&edit)
{
    QString error;
    bool ok = true;
    {
        SettingsWriteLock lock;
        ok = lock.Take(path, kSettingsLockWaitMs, &error);
        if (ok) {
            IniLines ini = ReadLines(path);
            if (edit(ini)) ok = WriteLines(path, ini, error);
        }
    }
    if (!ok) LogError(QStringLiteral("Unable to write the settings file ") + path + QStringLiteral(" - ") + error);
    return ok;
}

// The text without the spaces and tabs around it.
QString TrimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && IsSpaceOrTab(text[from])) ++from;
    while (to > from && IsSpaceOrTab(text[to - 1])) --to;
    return text.mid(from, to - from);
}

// A line whose first non-blank character is ";" is a comment: never a key, whatever follows.
bool IsComment(const QString &line)
{
    for (const QChar c : line)
        if (!IsSpaceOrTab(c)) return c == QLatin1Char(';');
    return false;
}

// The section name of a "[name]" line, its blanks trimmed; nothing for any other line.
std::optional<QString> SectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return TrimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

bool SameName(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A requested section name loses its spaces only, while the file's names lose tabs too: a
// "[\tShop]" line is found as "Shop", never as "\tShop".
QString RequestedSection(const QString &section) { return vb::Trim(section); }

// Index of the first line of `section`'s header, or -1.
qsizetype FindSection(const std::vector<IniLine> &lines, const QString &section)
{
    const QString wanted = RequestedSection(section);
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const std::optional<QString> name = SectionName(lines[size_t(i)].text);
        if (name && name->compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype SectionEnd(const std::vector<IniLine> &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < qsizetype(lines.size()) && !SectionName(lines[size_t(i)].text)) ++i;
    return i;
}

// A value read back: one pair of matching double or single quotes around it is dropped, so an
// installer's or editor's Name="Shop" reads as Shop. The quotes are only looked for after the
// surrounding blanks and tabs are gone; a lone or unmatched quote is part of the value.
QString Unquoted(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool SplitKey(const QString &line, QString &key, QString &value)
{
    if (IsComment(line)) return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

namespace {

// Earlier versions locked "<settings file>.lock" beside the file, and one killed while writing
// left it there: removed when no program locks it any more.
void RemoveOldLockFile(const QString &lockFile)
{
    const QByteArray name = QFile::encodeName(lockFile);
    if (sys::NobodyLocks(name)) ::unlink(name.constData());
}

} // namespace

bool SettingsWriteLock::Take(const QString &settingsFile, int waitMs, QString *why)
{
    Release();
    const QString file = ReplaceTarget(settingsFile);
    const QByteArray name = QFile::encodeName(file);
    sys::Clock &clock = sys::CurrentClock();
    const int64_t until = clock.MonotonicMs() + waitMs;
    for (;;) {
        // A missing file is made empty (it reads as no keys), with the folder's default, so there
        // is a file to lock; the rewrite then replaces it. No link is followed and nothing but a
        // plain file is locked: the folder is one others can write to.
        const sys::NamedFileLock lock = sys::TryLockNamedFile(name);
        switch (lock.outcome) {
        case sys::NamedFileLock::Outcome::Held:
            fd_ = lock.fd;
            return true;
        case sys::NamedFileLock::Outcome::Replaced:
            continue;
        case sys::NamedFileLock::Outcome::OpenFailed:
            if (why)
                *why = (lock.error == EACCES || lock.error == EROFS) && QFileInfo::exists(file)
                           ? QStringLiteral("the file is read-only")
                           : QStringLiteral("cannot open it for writing: ") + QString::fromLocal8Bit(std::strerror(lock.error));
            return false;
        case sys::NamedFileLock::Outcome::NotRegular:
            if (why) *why = QStringLiteral("it is not a regular file");
            return false;
        case sys::NamedFileLock::Outcome::LockFailed:
            if (why) *why = QStringLiteral("cannot lock it: ") + QString::fromLocal8Bit(std::strerror(lock.error));
            return false;
        case sys::NamedFileLock::Outcome::Busy:
            break;
        }
        if (clock.MonotonicMs() >= until) {
            if (why) *why = QStringLiteral("another program held its writer lock for ") + QString::number(waitMs / 1000.0) +
                            QStringLiteral(" seconds; nothing was written");
            return false;
        }
        // A short, varied pause: many writers waiting at once do not all try again in step.
        clock.SleepMs(2 + int(QRandomGenerator::global()->bounded(8)));
    }
}

void SettingsWriteLock::Release()
{
    if (fd_ < 0) return;
    // The lock goes with the descriptor; a killed writer's goes with its process.
    ::close(fd_);
    fd_ = -1;
}

QString PrepareSettingsFile(const QString &path)
{
    const QString refused = NotRegularFileText(path);
    if (!refused.isEmpty()) return refused;
    // A rewrite killed before its rename leaves "<name>.tmp<hex>" beside the file for good; one
    // that a running program (the conduit) still writes holds its use lock and stays.
    const QFileInfo target(ReplaceTarget(path));
    RemoveOldLockFile(target.absoluteFilePath() + QStringLiteral(".lock"));
    const QString prefix = target.fileName() + QStringLiteral(".tmp");
    for (const QFileInfo &f : QDir(target.absolutePath()).entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        DBUseLock probe;
        if (!f.isFile() || f.isSymLink() || !probe.AcquireExclusive(f.absoluteFilePath())) continue;
        probe.Release();
        QFile::remove(f.absoluteFilePath());
    }
    return QString();
}

QString SettingsFilePath()
{
    return sys::ProgramFolder() + QLatin1Char('/') + sys::ProgramFileName().toLower() + QStringLiteral(".ini");
}

QString ResolveINIFile(const QString &file)
{
    QString f = file;
    if (f == QLatin1String("-")) f = strINIFile.isEmpty() ? SettingsFilePath() : strINIFile;
    if (f.isEmpty()) return QString();
    if (!f.contains(QLatin1Char('/')) && !f.contains(QLatin1Char('\\'))) {
        if (strAppPath.isEmpty()) strAppPath = zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/"));
        return strAppPath + f;
    }
    return f;
}

QString ReadINI(const QString &section, const QString &key, const QString &defaultValue, const QString &file)
{
    const QString path = ResolveINIFile(file);
    if (path.isEmpty()) return defaultValue;
    const IniLines ini = ReadLines(path, true);
    const std::vector<IniLine> &lines = ini.lines;
    const qsizetype header = FindSection(lines, section);
    if (header < 0) return defaultValue;
    const qsizetype end = SectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (!SplitKey(lines[size_t(i)].text, k, v) || !SameName(k, key)) continue;
        // Nothing inside the quotes is an empty value, which reads as the default; blanks inside
        // them still go, as around any value read.
        v = Unquoted(v).left(kMaxValueLength);
        return v.isEmpty() ? defaultValue : v.trimmed();
    }
    return defaultValue;
}

bool WriteINI(const QString &section, const QString &key, const vb::Variant &value, const QString &file)
{
    // The section "" is a section like any other: its header is "[]".
    if (value.IsNull() || key.trimmed().isEmpty()) return false;
    QString text;
    try {
        text = value.ToString().trimmed();
    } catch (const vb::Error &) {
        return false;
    }
    const QString path = ResolveINIFile(file);
    if (path.isEmpty()) return false;
    const QString entry = key.trimmed() + QLatin1Char('=') + text;
    return RewriteSettings(path, [&](IniLines &ini) {
        std::vector<IniLine> &lines = ini.lines;
        const qsizetype header = FindSection(lines, section);
        if (header < 0) {
            lines.push_back({QLatin1Char('[') + RequestedSection(section) + QLatin1Char(']')});
            lines.push_back({entry});
            return true;
        }
        const qsizetype end = SectionEnd(lines, header);
        qsizetype lastFilled = header;
        for (qsizetype i = header + 1; i < end; ++i) {
            IniLine &line = lines[size_t(i)];
            QString k, v;
            if (SplitKey(line.text, k, v) && SameName(k, key)) {
                // The same value again leaves the file as it is: the start-up writes its program
                // keys every time, and a rewrite of a file the conduit shares is never free.
                if (v == text) return false;
                line.text = k + QLatin1Char('=') + text;     // the key keeps the spelling it was stored with
                return true;
            }
            if (line.Refused() || !line.text.trimmed().isEmpty()) lastFilled = i;
        }
        lines.insert(lines.begin() + lastFilled + 1, IniLine{entry});
        return true;
    });
}

bool DeleteINISection(const QString &section, const QString &file)
{
    const QString path = ResolveINIFile(file);
    if (path.isEmpty()) return false;
    return RewriteSettings(path, [&](IniLines &ini) {
        // As the profile routines do, deleting from a file that is not there leaves it there, empty.
        if (!ini.exists) return true;
        std::vector<IniLine> &lines = ini.lines;
        bool changed = false;
        for (qsizetype header; (header = FindSection(lines, section)) >= 0;) {
            lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
            changed = true;
        }
        return changed;
    });
}

QString EnsureTrailing(const QString &text, const QString &ch) { return zModGeneral::EnsureTrailing(text, ch); }

FormPosition LoadFormPosition(const QString &windowName)
{
    const QString section = QStringLiteral("Window-") + windowName;
    auto number = [&](const char *key, const char *def) -> std::optional<float> {
        try {
            return vb::Variant(ReadINI(section, QLatin1String(key), QLatin1String(def), QStringLiteral("-"))).ToSingle();
        } catch (const vb::Error &) {
            return std::nullopt;
        }
    };
    FormPosition p;
    p.Top = number("Top", "50");
    p.Left = number("Left", "50");
    p.Height = number("Height", "6330");
    p.Width = number("Width", "9690");
    try {
        p.State = vb::Variant(ReadINI(section, QStringLiteral("State"), QStringLiteral("0"), QStringLiteral("-"))).ToInteger();
    } catch (const vb::Error &) {
    }
    return p;
}

void SaveFormPosition(const QString &windowName, int16_t state, float top, float left, float height, float width)
{
    const QString section = QStringLiteral("Window-") + windowName;
    const QString ini = QStringLiteral("-");
    if (state != 1) WriteINI(section, QStringLiteral("State"), vb::Variant(state), ini);
    if (state != 0) return;
    WriteINI(section, QStringLiteral("Top"), vb::Variant(top), ini);
    WriteINI(section, QStringLiteral("Left"), vb::Variant(left), ini);
    WriteINI(section, QStringLiteral("Height"), vb::Variant(height), ini);
    WriteINI(section, QStringLiteral("Width"), vb::Variant(width), ini);
}

} // namespace tb
