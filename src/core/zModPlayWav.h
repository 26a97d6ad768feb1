#pragma once
// Playing a sound file of the program folder (the bad-scan alert).
#include <QString>

namespace tb {

// A name without "." gets ".WAV"; a name without a folder is taken from the program folder. With
// wait the call returns when the sound has ended. A missing file plays nothing.
void PlayWaveFile(const QString &name, bool wait);

// The path PlayWaveFile plays for a name ("" for an empty name).
QString WaveFilePath(const QString &name);

} // namespace tb
