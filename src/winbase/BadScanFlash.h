#pragma once
// The bad-scan alert's flash: the window turns pure red at once and stays red while the "BadScan"
// sound plays, and never for less than kMinimumMs, so a person at the bench sees it even where
// the sound is short or cannot play. Where no sound can be played (the file missing, no player,
// the player failing: no sound device) the display's bell rings in its place at once.
//
// It never waits on the event loop: the alert returns at once and a timer and the player's end
// put the colour back. Keys the scanner types meanwhile are handled in their order, after the
// handler that raised the alert, as for any other handler; a nested wait would run them inside
// it, a blocking wait would leave the window unpainted.
//
// An alert while the window is still red lengthens the flash; the colour put back is the one the
// window had before the first.
//
// It never puts back a colour other than the window's own, never leaves a window red once the
// sound and the minimum are over, and never holds up its caller until the sound ends.
#include <QObject>
#include <QColor>
#include <QPointer>
#include <functional>

namespace tb {
namespace forms { class Form; }

class BadScanFlash : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinimumMs = 334;
    // One alert on the window: red now, the sound started, the bell when it cannot play.
    static void Start(forms::Form *window);
    // Tests: whether the window is in a flash now; what rings in place of a sound that cannot play
    // (an empty function restores the display's bell).
    static bool Flashing(const forms::Form *window);
    static void SetBell(std::function<void()> bell);

private:
    explicit BadScanFlash(forms::Form *window);
    void Arm();
    void SoundEnded();
    void EndWhenDone();

    QPointer<forms::Form> window_;
    QColor before_;
    int playing_ = 0;
    bool minimumOver_ = false;
    int generation_ = 0;     // the latest alert's minimum timer
};

} // namespace tb
