/*
 * Wraps QString, QFileInfo, QFile and the variant type in free functions that turn odd input into
 * a plain result: an empty text, false, zero or an unchanged value. The path functions share one
 * backward search for a separator, and deleting, killing and copying share the step that makes a
 * file writable first. Apart from blnInIDE the code keeps no changeable state of its own. Wait()
 * depends on outside state, the current clock and the transaction of wsMain, and CompactPath() is
 * the one routine here that throws on its own account.
 */
#include "core/zModGeneral.h"
#include "core/ModDB.h"
#include "platform/system/Clock.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QVariant>
#include <cmath>

namespace tb {

uint8_t blnInIDE = 0;

namespace {
bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'); }

// Searches from the end, so "C:\a/b.txt" splits after the "/" and "C:b.txt" after the colon. The
// -1 for no separator tells the callers to use the whole text.
qsizetype LastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- text

QString Quote(const vb::Variant &value)
{
    // Null gives an empty text without quotes, unlike an empty string, which gives a pair of
    // quotes. A value that cannot be turned into text ends the same way as Null.
    if (value.IsNull()) return QString();
    try {
        return QLatin1Char('"') + value.ToString() + QLatin1Char('"');
    } catch (const vb::Error &) {
        return QString();
    }
}

QString GetToken(const QString &text, const QString &delimiter, int32_t n)
{
    if (n < 1 || delimiter.isEmpty()) return n == 1 ? text : QString();
    // Empty pieces are kept so that positions stay fixed: in "a,,c" piece 2 is "" and piece 3 is
    // "c". The test above comes first because an empty delimiter cuts nothing, leaving the whole
    // text as piece 1.
    const QStringList pieces = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return n <= pieces.size() ? pieces[n - 1] : QString();
}

QString SQLSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('#') && c != QLatin1Char('"') && c != QLatin1Char('\'') && c != QChar(96)) out += c;
    // Trimming comes last because a removed character can expose a blank: "Shop #" becomes "Shop "
    // in the loop and "Shop" here.
    return out.trimmed();
}

bool HoldsControlCharacter(const QString &text)
{
    // Tab and line breaks count as control characters; the blank (32) and the no-break space (160)
    // do not.
    for (QChar c : text)
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160)) return true;
    return false;
}

void ApplyProductName(QObject *window, const QString &name)
{
    if (!window) return;
    static const QString tag = QStringLiteral("<productname>");
    auto replaceIn = [&](QObject *o, const char *prop) {
        const QVariant v = o->property(prop);
        // An object without the property is skipped here. Setting it anyway would add a dynamic
        // property of that name to the object.
        if (!v.isValid() || v.typeId() != QMetaType::QString) return;
        QString s = v.toString();
        if (s.contains(tag)) o->setProperty(prop, s.replace(tag, name));
    };
    replaceIn(window, "windowTitle");
    // findChildren also goes down into nested children, so a label inside a group box is reached
    // as well.
    for (QObject *child : window->findChildren<QObject *>()) {
        replaceIn(child, "text");
        replaceIn(child, "title");      // frames (group boxes) carry their caption here
    }
}

namespace zModGeneral {
QString EnsureTrailing(const QString &text, const QString &ch)
{
    if (text.isEmpty() || ch.isEmpty() || text.endsWith(ch, Qt::CaseSensitive)) return text.trimmed();
    return text.trimmed() + ch;
}
} // namespace zModGeneral

// ---------------------------------------------------------------- paths

QString GetFolderPart(const QString &path)
{
    // Without a separator the whole text comes back, not "", so for "file.txt" the folder part
    // equals the file name part.
    const qsizetype i = LastSeparator(path);
    return (i < 0 ? path : path.left(i + 1)).trimmed();
}

QString GetFileNamePart(const QString &path)
{
    const qsizetype i = LastSeparator(path);
    return (i < 0 ? path : path.mid(i + 1)).trimmed();
}

QString GetBaseNamePart(const QString &path)
{
    const QString name = GetFileNamePart(path);
    // The folder is cut off first, so a dot in a folder name does not count. "a.b/archive.tar.gz"
    // gives "archive.tar", and ".profile" gives "".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)).trimmed();
}

QString GetExtensionPart(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot).trimmed();
}

// ---------------------------------------------------------------- files

bool FileExists(const QString &path)
{
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && fi.lastModified().isValid();
}

bool PathExists(const QString &path)
{
    if (path.isEmpty()) return false;
    // Only the last component works as a pattern; the folder before it is taken literally. Hidden
    // entries count, but "." and ".." are left out, as otherwise "*" would match in an empty
    // folder.
    if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) {
        const QFileInfo fi(path);
        QDir dir = fi.dir();
        return !dir.entryList({fi.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    }
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
    return QFileInfo::exists(p);
}

double FileSize(const QString &path)
{
    if (path.isEmpty()) return 0;
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) return 0;
    return static_cast<double>(fi.size());
}

bool MakeDir(const QString &path)
{
    if (path.trimmed().isEmpty()) return false;
    // Trailing separators are dropped down to one character, so that the root "/" remains a path.
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
    if (QFileInfo::exists(p)) return false;
    return sys::MakeFolder(p);
}

void MakeFullPath(const QString &path)
{
    // Parents come before their children: "/a/b/c.txt" makes "/a", then "/a/b". Starting at 1
    // skips the root's own separator. What follows the last separator is not made, so a path meant
    // wholly as folders must end in one. Failures are not reported.
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (path[i] != QLatin1Char('/') && path[i] != QLatin1Char('\\')) continue;
        const QString folder = path.left(i);
        if (!QFileInfo::exists(folder)) sys::MakeFolder(folder);
    }
}

void ClearFileAttributes(const QString &path)
{
    if (path.isEmpty()) return;
    QFile f(path);
    // The owner's read and write bits are added to the present ones; the other permissions stay.
    if (f.exists()) f.setPermissions(f.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void KillFile(const QString &path)
{
    if (path.isEmpty()) return;
    ClearFileAttributes(path);
    QFile::remove(path);
}

bool DeleteFileOK(const QString &path)
{
    if (path.isEmpty()) return false;
    if (!QFileInfo::exists(path)) return true;
    ClearFileAttributes(path);
    return QFile::remove(path);
}

bool CopyFileOK(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty()) return false;
    if (!QFileInfo(source).isFile()) return false;
    // The original copy overwrote its target; the copy below makes a new file, so clear the way
    // first. The copy takes the bits of its folder, not those of the source (NewFiles.h).
    if (QFileInfo::exists(target) && !DeleteFileOK(target)) return false;
    QFile in(source), out(target);
    if (!in.open(QIODevice::ReadOnly) || !sys::OpenFile(out, QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    // Copying in pieces of 1 MiB (1 << 20 bytes) keeps memory use level for large files. A read
    // error or short write removes the partial target, so it cannot be taken for a full copy.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError || out.write(chunk) != chunk.size()) {
            out.close();
            QFile::remove(target);
            return false;
        }
    }
    // Closing writes out what is still buffered, so the error state is read only afterwards.
    out.close();
    return out.error() == QFileDevice::NoError;
}

bool RenameFileOK(const QString &oldPath, const QString &newPath)
{
    if (oldPath.isEmpty() || newPath.isEmpty()) return false;
    // QFile::rename does not overwrite: an existing newPath makes it return false.
    return QFile::rename(oldPath, newPath);
}

bool IsFileLocked(const QString &path)
{
    if (path.isEmpty()) return false;
    QFile f(path);
    if (!sys::OpenFile(f, QIODevice::ReadWrite)) return false;
    f.close();
    return true;
}

// ---------------------------------------------------------------- values

vb::Variant NullToBlank(const vb::Variant &value)
{
    return value.IsNull() || value.IsEmpty() ? vb::Variant() : value;
}

vb::Variant NullToZero(const vb::Variant &value)
{
    return value.IsNull() || value.IsEmpty() ? vb::Variant(int16_t(0)) : value;
}

void ExpandDateRange(vb::Variant &startValue, vb::Variant &endValue)
{
    // A date "shows no time" when its text has no ":", that is when it falls on midnight.
    auto dateWithoutTime = [](const vb::Variant &v, QDate &day) {
        if (v.Holds<QDateTime>()) {
            const QDateTime d = v.Get<QDateTime>();
            // A QDateTime at exactly midnight counts as having no time, even if midnight was
            // meant, so such an end value moves to the end of its day.
            if (!d.isValid() || d.time() != QTime(0, 0)) return false;
            day = d.date();
            return true;
        }
        if (v.Holds<QString>() && !v.Get<QString>().contains(QLatin1Char(':'))) {
            try {
                const QDateTime d = v.ToDate();
                if (!d.isValid()) return false;
                day = d.date();
                return true;
            } catch (const vb::Error &) {
                return false;
            }
        }
        return false;
    };
    QDate day;
    if (dateWithoutTime(startValue, day)) startValue = vb::Variant(QDateTime(day, QTime(0, 0)));
    // With both ends given as the same day, the range runs from 00:00:00 to 23:59:59 and covers
    // that whole day.
    if (dateWithoutTime(endValue, day)) endValue = vb::Variant(QDateTime(day, QTime(23, 59, 59)));
}

// ---------------------------------------------------------------- waiting

void LetEventsRun()
{
    // User input is held back, not lost: Qt delivers it at the next event processing that allows
    // it.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Wait(int16_t seconds)
{
    const int limit = seconds < 1 ? 1 : seconds;
    sys::Clock &clock = sys::CurrentClock();
    QDateTime start = clock.Now();
    // Milliseconds are cut off here and from each later reading, so whole seconds are compared.
    // Wait(1) begun at 10:00:00.9 counts from 10:00:00 and returns once the clock shows 10:00:02,
    // about 1.1 seconds later.
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
    for (;;) {
        // Asked anew on each pass, since a handler run by the previous pass may have opened or
        // closed a transaction.
        const bool inTransaction = wsMain && wsMain->InTransaction();
        if (!inTransaction && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QDateTime now = clock.Now();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        // The absolute difference also ends the wait when the clock is set back by more than the
        // limit, instead of waiting for it to catch up.
        if (std::llabs(start.secsTo(now)) > limit) return;
        clock.SleepMs(50);
    }
}

// ---------------------------------------------------------------- folder picker

QString BrowseForFolder(const QString &startFolder, const QString &prompt, bool includeFiles, bool newDialogStyle)
{
    (void)includeFiles;        // the Qt folder dialog shows folders only
    (void)newDialogStyle;
    // Without an installed handler the result is "", the same as a cancelled dialog, so callers
    // need only one test.
    vb::PromptHandler *h = vb::CurrentPromptHandler();
    return h ? h->FolderName(prompt, startFolder) : QString();
}

QString CompactPath(const QString &path, int maxWidth, const std::function<int(const QString &)> &textWidth)
{
    if (textWidth(path) <= maxWidth) return path;
    const bool backslash = path.contains(QLatin1Char('\\'));
    const QChar sep = backslash ? QLatin1Char('\\') : QLatin1Char('/');
    const QString ellipsis = QString(sep) + QStringLiteral("...") + sep;
    const qsizetype last = path.lastIndexOf(sep);
    if (last < 0) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    const QString name = path.mid(last + 1);
    QString folder = path.left(last);
    // Each pass drops one more folder before measuring, the first included. "/a/b/c.txt" is tried
    // as "/a/.../c.txt", then "/.../c.txt"; after that no separator is left and the error is
    // thrown. The file name itself is never shortened.
    for (;;) {
        const qsizetype cut = folder.lastIndexOf(sep);
        if (cut < 0) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
        folder = folder.left(cut);
        const QString candidate = folder + ellipsis + name;
        if (textWidth(candidate) <= maxWidth) return candidate;
    }
}

// ---------------------------------------------------------------- error trapping

bool InIDE() { return false; }
// InIDE() is constantly false, so this leaves blnInIDE at 0.
void SetErrorTrapping() { blnInIDE = InIDE() ? 1 : 0; }

QString SafeFileName(const QString &text)
{
    // Works on a copy, one character for one, so the length stays the same. Different texts can
    // meet in one name: "a/b" and "a:b" both become "a_b".
    QString out = text;
    for (QChar &c : out)
        if (QStringLiteral("\\/|?*<>\":").contains(c)) c = QLatin1Char('_');
    return out;
}

} // namespace tb
