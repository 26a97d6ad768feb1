#include "platform/system/Sound.h"
#include "platform/system/Processes.h"
#include <QFileInfo>
#include <QStandardPaths>

namespace tb::sys {
namespace {
bool g_enabled = true;
std::function<void(const QString &)> g_observer;
}

void SetSoundEnabled(bool enabled) { g_enabled = enabled; }
void SetPlayObserver(std::function<void(const QString &path)> observer) { g_observer = std::move(observer); }

void PlayWav(const QString &path, bool wait)
{
    if (g_observer) g_observer(path);
    if (!g_enabled || !QFileInfo::exists(path)) return;
    for (const char *player : {"aplay", "paplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (exe.isEmpty()) continue;
        const QStringList args = exe.endsWith(QStringLiteral("aplay")) ? QStringList{QStringLiteral("-q"), path}
                                                                       : QStringList{path};
        if (wait) StartAndWait(exe, args);
        else StartDetached(exe, args);
        return;
    }
}

} // namespace tb::sys
