#pragma once
// Plays a WAV file. Linux has no system sound call: the file goes to a command-line player (aplay
// of alsa-utils, which the set-up installs, else paplay), started as a program of its own with
// the path as its one argument. A sound "played" means the player ran the file to its end: no
// player, no file, a player that cannot start or that ends with an error (no sound device) is a
// sound not played, which the caller may make up for (the bad-scan alert rings the bell).
#include <QString>
#include <functional>

namespace tb::sys {

// With wait the call returns when the sound has ended (window events run meanwhile) and tells
// whether it played; without wait it returns once the player is started (true) or could not be.
bool PlayWav(const QString &path, bool wait);
// Starts the sound and returns at once; `done` runs on the event loop's thread when the sound has
// ended, with whether it played. Without a file, a player or sound (switched off) `done(false)`
// runs before PlayWavThen returns, so the caller's stand-in comes at once. A player still running
// after 5 seconds is stopped: the sound did not play.
void PlayWavThen(const QString &path, std::function<void(bool played)> done);

void SetSoundEnabled(bool enabled);       // tests turn sound off
// Tests: sees every file a caller asks to play, before the sound switch and the file are looked at
// (so a test can count the alerts of a window). An empty observer removes it.
void SetPlayObserver(std::function<void(const QString &path)> observer);

} // namespace tb::sys
