/*
 * Turns a short sound name into a path and plays that file when it exists.
 */
#include "core/zModPlayWav.h"

#include "core/zModGeneral.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Sound.h"

namespace tb {

QString WaveFilePath(const QString &name)
{
    if (name.isEmpty()) return QString();
    QString path = name;
    // "alert" becomes "alert.WAV" in the program folder, while "x/alert" gains only the extension
    // and keeps its own folder.
    if (!path.contains(QLatin1Char('.'))) path += QStringLiteral(".WAV");
    if (!path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')))
        path = zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/")) + path;
    return path;
}

bool PlayWaveFile(const QString &name, bool wait)
{
    const QString path = WaveFilePath(name);
    if (path.isEmpty() || !FileExists(path)) return false;
    return sys::PlayWav(path, wait);
}

} // namespace tb
