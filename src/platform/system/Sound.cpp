#include "platform/system/Sound.h"
#include "platform/system/Processes.h"
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace tb::sys {
namespace {
// A sound of the program lasts well under a second; a player still running after this waits for a
// device it will not get.
constexpr int kPlayerLimitMs = 5000;
bool g_enabled = true;
std::function<void(const QString &)> g_observer;

struct Player {
    QString program;
    QStringList arguments;
};

// The player for the file, or an empty program when the file is missing, sound is off or no
// player is installed. The path is searched anew each time: a player installed while the program
// runs is used from the next sound on.
Player PlayerFor(const QString &path)
{
    if (g_observer) g_observer(path);
    if (!g_enabled || path.isEmpty() || !QFileInfo(path).isFile()) return {};
    for (const char *name : {"aplay", "paplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (exe.isEmpty()) continue;
        // aplay's -q keeps its banner out of the program's own output.
        if (qstrcmp(name, "aplay") == 0) return {exe, {QStringLiteral("-q"), path}};
        return {exe, {path}};
    }
    return {};
}
} // namespace

void SetSoundEnabled(bool enabled) { g_enabled = enabled; }
void SetPlayObserver(std::function<void(const QString &path)> observer) { g_observer = std::move(observer); }

bool PlayWav(const QString &path, bool wait)
{
    const Player player = PlayerFor(path);
    if (player.program.isEmpty()) return false;
    if (!wait) return StartDetached(player.program, player.arguments) != 0;
    int exitCode = -1;
    return StartAndWait(player.program, player.arguments, &exitCode) != 0 && exitCode == 0;
}

void PlayWavThen(const QString &path, std::function<void(bool played)> done)
{
    const Player player = PlayerFor(path);
    if (player.program.isEmpty()) {
        done(false);
        return;
    }
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // One end for every way the player stops (finished, never started, stuck past kPlayerLimitMs
    // on a device another program holds); the flag keeps `done` to one call.
    auto ended = std::make_shared<bool>(false);
    auto finish = [process, ended, done = std::move(done)](bool played) {
        if (*ended) return;
        *ended = true;
        process->deleteLater();
        done(played);
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) finish(false);
    });
    QTimer::singleShot(kPlayerLimitMs, process, [process, finish] {
        process->kill();
        finish(false);
    });
    process->start(player.program, player.arguments);
}

} // namespace tb::sys
