/*
 * Finds files whose letter case may differ from the name asked for, and maps COM ports to devices.
 * FindFixedPath splits at the last slash and leaves the match to FindFixedName, so the folder part
 * must already be spelled exactly.
 */
#include "platform/system/FixedNames.h"

#include <QDir>
#include <QFileInfo>

namespace tb::sys {

QString FindFixedName(const QString &folder, const QString &name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

QString FindFixedPath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The lookup gives "./name"; mid(2) drops the "./" so a bare name stays bare.
    if (slash < 0)
        return FindFixedName(QStringLiteral("."), path).mid(2);
    const QString found = FindFixedName(path.left(slash + 1), path.mid(slash + 1));
    return QFileInfo::exists(found) ? path.left(slash + 1) + QFileInfo(found).fileName() : path;
}

QString ComPortDevice(int port, const QString &configured)
{
    if (!configured.trimmed().isEmpty())
        return configured.trimmed();
    // COM1 becomes /dev/ttyS0.
    return QStringLiteral("/dev/ttyS") + QString::number(port - 1);
}

} // namespace tb::sys
