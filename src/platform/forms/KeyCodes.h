#pragma once
// VB key codes (the Windows virtual-key codes) and the Shift mask of KeyDown/KeyUp, with the
// translation from Qt's keys. Windows compare these numbers (Ctrl+F is 70 with vbCtrlMask).
#include <Qt>

class QKeyEvent;

namespace tb::forms {

enum ShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

enum KeyCode : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33,
    vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39,
    vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKeyA = 65, vbKeyF = 70,
    vbKeyNumpad0 = 96, vbKeyMultiply = 106, vbKeyAdd = 107, vbKeySubtract = 109, vbKeyDecimal = 110,
    vbKeyDivide = 111, vbKeyF1 = 112, vbKeyF3 = 114, vbKeyF12 = 123, vbKeyNumlock = 144,
    vbKeyOemPlus = 187, vbKeyOemComma = 188, vbKeyOemMinus = 189, vbKeyOemPeriod = 190,
};

// 0 for keys VB has no code for.
int VbKeyCode(const QKeyEvent *e);
int VbShift(Qt::KeyboardModifiers m);
// The KeyPress character code of a key event (Enter 13, Backspace 8, Escape 27, Ctrl+C 3), or 0
// when the key types nothing.
int VbKeyAscii(const QKeyEvent *e);

} // namespace tb::forms
