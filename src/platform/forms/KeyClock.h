#pragma once
// The press time of a key on our own clock. The window system stamps each key with a clock of its
// own (milliseconds from an origin we do not know); a key can only arrive after it was pressed, so
// the smallest difference seen between our clock and a stamp as it arrives is the offset of the
// two clocks. A stamp more than a minute below the last one means the window system's clock
// started again (a new X server, a wrap): the offset is then learnt anew. Keys the program or a
// test makes carry no stamp (0); the callers leave those out.
#include <QtGlobal>
#include <limits>

namespace tb::forms {

// A keyboard wedge types the keys of a code closer than this; a key a user presses on its own
// stands at least this far from the next. The scan box and the scan questions tell the two apart
// by it.
inline constexpr qint64 kWedgeKeyGapMs = 50;

class KeyClock {
public:
    // Our clock: steady milliseconds.
    static qint64 Now();
    // A stamped key has arrived: the offset learnt from it, its press time on our clock returned.
    qint64 Arrived(quint64 stamp);
    // The press time of a stamp without learning from it (a key the toolkit offers twice, such as
    // its shortcut check before the press); Now() while no key has told the offset yet.
    qint64 PressTime(quint64 stamp) const;
    // Whether a key has told the offset yet, and the window system's stamp of "now" (never below 0).
    bool Known() const { return offset_ != kUnknown; }
    quint64 StampNow() const;

private:
    static constexpr qint64 kUnknown = std::numeric_limits<qint64>::max() / 2;
    static constexpr quint64 kRestartGapMs = 60000;
    qint64 offset_ = kUnknown;
    quint64 last_ = 0;
};

} // namespace tb::forms
