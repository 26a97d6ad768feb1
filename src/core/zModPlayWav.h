#pragma once
// Playing a sound file of the program folder (the bad-scan alert).
#include <QString>

namespace tb {

// A name without "." gets ".WAV"; a name without a folder is taken from the program folder. With
// wait the call returns when the sound has ended. A missing file plays nothing. True when the
// sound played (without wait: when its player started); false for an empty name, a missing file,
// no player or a player that failed (no sound device).
bool PlayWaveFile(const QString &name, bool wait);

// The path PlayWaveFile plays for a name ("" for an empty name).
QString WaveFilePath(const QString &name);

} // namespace tb
