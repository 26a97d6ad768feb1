/*
 * Translates a Qt key event into the numbers VB handlers compare: a key code, a Shift mask and a
 * character code. The functions keep no state and read only the event. VbKeyCode names the key and
 * VbKeyAscii the character it types, so one press can have both, and the key pipeline skips the
 * handlers of a number that is 0.
 */
#include "platform/forms/KeyCodes.h"

#include <QKeyEvent>

namespace tb::forms {

int VbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (m & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (m & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

int VbKeyCode(const QKeyEvent *e)
{
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;   // Qt's letter keys are the upper-case codes, as VB's
    // Keypad digits have codes of their own: 5 is 96 + 5 = 101 there and 53 in the top row.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? vbKeyNumpad0 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_NumLock: return vbKeyNumlock;
    case Qt::Key_Asterisk: return keypad ? vbKeyMultiply : 0;
    // Shift changes Qt's key but not the VB code, so + and =, one key on a US keyboard, share a
    // code.
    case Qt::Key_Plus: return keypad ? vbKeyAdd : vbKeyOemPlus;
    case Qt::Key_Equal: return vbKeyOemPlus;
    case Qt::Key_Minus: return keypad ? vbKeySubtract : vbKeyOemMinus;
    case Qt::Key_Underscore: return vbKeyOemMinus;
    case Qt::Key_Comma: case Qt::Key_Less: return vbKeyOemComma;
    case Qt::Key_Period: return keypad ? vbKeyDecimal : vbKeyOemPeriod;
    case Qt::Key_Greater: return vbKeyOemPeriod;
    case Qt::Key_Slash: return keypad ? vbKeyDivide : 191;
    default: return 0;
    }
}

int VbKeyAscii(const QKeyEvent *e)
{
    const int k = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Taken from the key, before the text is looked at: Ctrl+F is 70 - 65 + 1 = 6.
    if (ctrl && k >= Qt::Key_A && k <= Qt::Key_Z)
        return k - Qt::Key_A + 1;   // Ctrl+C is 3, Ctrl+V 22
    switch (k) {
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Escape: return vbKeyEscape;
    default: break;
    }
    const QString t = e->text();
    // Enter, Backspace and Escape have returned above, so they keep their codes even with Alt
    // held.
    if (t.isEmpty() || e->modifiers() & Qt::AltModifier)
        return 0;
    const ushort c = t.at(0).unicode();
    // Tab's character is 9, so it gives 0 and runs no KeyPress.
    return c >= 32 ? c : 0;
}

} // namespace tb::forms
