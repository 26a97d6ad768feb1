/*
 * Answers from two process-wide overrides while they are set, otherwise from QCoreApplication.
 */
#include "platform/system/ProgramFolder.h"
#include <QCoreApplication>
#include <QFileInfo>

namespace tb::sys {
namespace {
QString g_folder;
QString g_name;
}

QString ProgramFolder()
{
    if (!g_folder.isEmpty()) return g_folder;
    return QCoreApplication::applicationDirPath();
}

QString ProgramFileName()
{
    if (!g_name.isEmpty()) return g_name;
    const QString path = QCoreApplication::applicationFilePath();
    // Only the last suffix is cut: "a.b.exe" gives "a.b".
    return path.isEmpty() ? QStringLiteral("Tallybay") : QFileInfo(path).completeBaseName();
}

void SetProgramFolder(const QString &folder)
{
    // Trailing slashes are cut, but a lone "/" stays, as an empty value would mean the default.
    g_folder = folder;
    while (g_folder.size() > 1 && g_folder.endsWith(QLatin1Char('/'))) g_folder.chop(1);
}

void SetProgramFileName(const QString &name) { g_name = name; }

} // namespace tb::sys
