#pragma once
// The lock keys as the keyboard has them now, for the status bar's keyboard panes. On X11 Caps Lock
// and Num Lock are the display's locked modifiers; on a platform without a keyboard of its own
// (the offscreen one of the tests) they read as off unless a reader is set. X11 keeps no Insert
// lock, so the program keeps its own: every Insert key press it receives switches it.
#include <functional>

namespace tb::toolbar {

struct LockKeys {
    bool CapsLock = false;
    bool NumLock = false;
    bool Insert = false;
    bool operator==(const LockKeys &) const = default;
};

LockKeys ReadLockKeys();
void ToggleInsertMode();
// Tests: reports these Caps Lock and Num Lock states instead of the display's; an empty function
// restores the display. Also clears the Insert lock.
void SetLockKeyReader(std::function<LockKeys()> reader);

} // namespace tb::toolbar
