/*
 * Combines Caps Lock and Num Lock, taken from a set reader or else from the X11 display, with an
 * Insert flag kept here. Callers get a snapshot, so they must read again to see a change.
 */
#include "platform/toolbar/KeyboardState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace tb::toolbar {
namespace {

// A static inside the function is built on first use, whatever the order in which other statics
// start.
std::function<LockKeys()> &Reader()
{
    static std::function<LockKeys()> reader;
    return reader;
}

bool g_insert = false;

LockKeys DisplayLockKeys()
{
    LockKeys keys;
#if QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    // Without an X11 display the defaults stand: all locks off.
    if (!display)
        return keys;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return keys;
    // Num Lock is whichever modifier the keymap binds it to (Mod2 on most).
    const unsigned numMask = XkbKeysymToModifiers(display, XK_Num_Lock);
    keys.CapsLock = (state.locked_mods & LockMask) != 0;
    keys.NumLock = numMask != 0 && (state.locked_mods & numMask) != 0;
#endif
    return keys;
}

} // namespace

LockKeys ReadLockKeys()
{
    LockKeys keys = Reader() ? Reader()() : DisplayLockKeys();
    // Set last, so it replaces whatever Insert state a reader returned.
    keys.Insert = g_insert;
    return keys;
}

void ToggleInsertMode() { g_insert = !g_insert; }

void SetLockKeyReader(std::function<LockKeys()> reader)
{
    Reader() = std::move(reader);
    g_insert = false;
}

} // namespace tb::toolbar
