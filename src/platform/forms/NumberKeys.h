#pragma once
// The key masks of number boxes, applied by the text box itself (TextBox::SetNumberKeys) so that
// every number box of every window takes its keys by one rule.
//
// Backspace and the digits pass every mask, and so does every other key that is part of how people
// write numbers: ".", ",", "-", "+", "e" and "E". Dropping one of those would leave another number
// than the one typed ("12.50" in a whole-number box became 1250, "1e20" became 120, "-5" in a box
// for amounts became 5), so the box keeps it and its save refuses the entry with the field's
// message (NumberTextMessages.h): the mask never judges the text, the box's reader does. Every
// other key is swallowed, control keys included (Enter, Tab, Escape, the clipboard's Ctrl keys),
// and the box calls its KeyRefused for it.
//
// The mask kind names the box's rule, which its save applies: whole numbers, amounts that are
// never negative, amounts of either sign; or a number box without a mask, whose reader alone
// refuses what is no number (with the field's message). Every kind but Any marks a number entry.
//
// The keypad's decimal key is the decimal point in a number box, whatever the keyboard layout has
// it type (a German keypad types ","): it never means anything else on a number pad. Grid cells
// that hold numbers read it the same way (KeypadDecimalPoint).
//
// Never: swallows a key that is part of a written number, so that what the box shows is always
// what was typed.
class QKeyEvent;

namespace tb::forms {

enum class NumberKeys {
    Any,   // no mask: a plain text box
    Integer,   // IntegerOnlyMask: whole numbers
    Real,   // RealOnlyMask: amounts with decimals, never negative
    RealNegative,   // RealOnlyMaskNegative: amounts with decimals, negative ones too
    Unmasked,   // a number box that takes every key (Label Setup's sizes): only its reader judges
};

// The character code a mask leaves of a typed one: the code itself, or 0 when it is swallowed.
int MaskedKey(NumberKeys mask, int keyAscii);

// The character a key types into a number field: "." for the keypad's decimal key (which a German
// layout has type ","), else keyAscii as it is.
int KeypadDecimalPoint(const QKeyEvent *e, int keyAscii);

} // namespace tb::forms
