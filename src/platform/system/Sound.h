#pragma once
// Plays a WAV file. With wait the call returns when the sound has ended. Linux has no system sound
// call: the file goes to the desktop's command-line player (aplay, else paplay). No player, no
// device or no file means no sound and no error.
#include <QString>

namespace tb::sys {

void PlayWav(const QString &path, bool wait);
void SetSoundEnabled(bool enabled);       // tests turn sound off

} // namespace tb::sys
