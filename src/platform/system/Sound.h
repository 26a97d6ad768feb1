#pragma once
// Plays a WAV file. With wait the call returns when the sound has ended. Linux has no system sound
// call: the file goes to the desktop's command-line player (aplay, else paplay). No player, no
// device or no file means no sound and no error.
#include <QString>
#include <functional>

namespace tb::sys {

void PlayWav(const QString &path, bool wait);
void SetSoundEnabled(bool enabled);       // tests turn sound off
// Tests: sees every file a caller asks to play, before the sound switch and the file are looked at
// (so a test can count the alerts of a window). An empty observer removes it.
void SetPlayObserver(std::function<void(const QString &path)> observer);

} // namespace tb::sys
