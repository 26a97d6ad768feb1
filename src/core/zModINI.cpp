#include "core/zModINI.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "platform/vb/CodePage1252.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace tb {
namespace {

constexpr qsizetype kMaxValueLength = 1999;    // the profile read buffer held 2000 with its NUL

QStringList ReadLines(const QString &path, bool *exists = nullptr)
{
    QFile f(path);
    if (exists) *exists = f.exists();
    if (!f.open(QIODevice::ReadOnly)) return {};
    // A line ends in CR LF, LF or CR alone: files edited by hand or written by other tools mix them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = vb::FromWindows1252(f.readAll()).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();    // the final line end
    return lines;
}

bool WriteLines(const QString &path, const QStringList &lines)
{
    const QFileInfo fi(path);
    // A read-only settings file stays untouched, also for a superuser whom the OS would let write.
    if (fi.exists() && (!fi.isWritable() || !(fi.permissions() & QFileDevice::WriteOwner))) {
        LogError(QStringLiteral("Unable to write the settings file ") + path + QStringLiteral(" - the file is read-only"));
        return false;
    }
    QByteArray bytes;
    for (const QString &l : lines) bytes += vb::ToWindows1252(l) + "\r\n";
    // The old file is replaced only once every byte of the new one is on disk: a full disk must
    // never leave a truncated settings file that points the next start at the wrong database.
    QString error;
    if (WriteFileDurably(path, bytes, &error)) return true;
    LogError(QStringLiteral("Unable to write the settings file ") + path + QStringLiteral(" - ") + error);
    return false;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without the spaces and tabs around it.
QString TrimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && IsBlank(text[from])) ++from;
    while (to > from && IsBlank(text[to - 1])) --to;
    return text.mid(from, to - from);
}

// A line whose first non-blank character is ";" is a comment: never a key, whatever follows.
bool IsComment(const QString &line)
{
    for (const QChar c : line)
        if (!IsBlank(c)) return c == QLatin1Char(';');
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
qsizetype FindSection(const QStringList &lines, const QString &section)
{
    const QString wanted = RequestedSection(section);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionName(lines[i]);
        if (name && name->compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
qsizetype SectionEnd(const QStringList &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && !SectionName(lines[i])) ++i;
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
    const QStringList lines = ReadLines(path);
    const qsizetype header = FindSection(lines, section);
    if (header < 0) return defaultValue;
    const qsizetype end = SectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (!SplitKey(lines[i], k, v) || !SameName(k, key)) continue;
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
    QStringList lines = ReadLines(path);
    const QString entry = key.trimmed() + QLatin1Char('=') + text;
    const qsizetype header = FindSection(lines, section);
    if (header < 0) {
        lines << QLatin1Char('[') + RequestedSection(section) + QLatin1Char(']') << entry;
        return WriteLines(path, lines);
    }
    const qsizetype end = SectionEnd(lines, header);
    qsizetype lastFilled = header;
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (SplitKey(lines[i], k, v) && SameName(k, key)) {
            lines[i] = k + QLatin1Char('=') + text;     // the key keeps the spelling it was stored with
            return WriteLines(path, lines);
        }
        if (!lines[i].trimmed().isEmpty()) lastFilled = i;
    }
    lines.insert(lastFilled + 1, entry);
    return WriteLines(path, lines);
}

bool DeleteINISection(const QString &section, const QString &file)
{
    const QString path = ResolveINIFile(file);
    if (path.isEmpty()) return false;
    bool exists = false;
    QStringList lines = ReadLines(path, &exists);
    // As the profile routines do, deleting from a file that is not there leaves it there, empty.
    if (!exists) return WriteLines(path, {});
    bool changed = false;
    for (qsizetype header; (header = FindSection(lines, section)) >= 0;) {
        lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
        changed = true;
    }
    return !changed || WriteLines(path, lines);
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
