/*
 * Filters typed character codes for number fields and turns the keypad's decimal key into a point.
 */
#include "platform/forms/NumberKeys.h"

#include <QKeyEvent>
#include <cstring>

namespace tb::forms {

int MaskedKey(NumberKeys mask, int keyAscii)
{
    constexpr int kBackspace = 8;
    if (mask == NumberKeys::Any || mask == NumberKeys::Unmasked) return keyAscii;
    if (keyAscii == kBackspace || (keyAscii >= '0' && keyAscii <= '9')) return keyAscii;
    // Code 0 must stay out: strchr would find it as the string's terminator.
    if (keyAscii > 0 && keyAscii < 128 && std::strchr(".,-+eE", keyAscii)) return keyAscii;
    return 0;
}

int KeypadDecimalPoint(const QKeyEvent *e, int keyAscii)
{
    // A null event leaves the code unchanged.
    if (e && (e->modifiers() & Qt::KeypadModifier) && (keyAscii == ',' || keyAscii == '.')) return '.';
    return keyAscii;
}

} // namespace tb::forms
