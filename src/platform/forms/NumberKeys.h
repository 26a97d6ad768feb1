#pragma once
// The key masks of number boxes, applied by the text box itself (TextBox::SetNumberKeys) so that
// every number box of every window takes its keys by one rule.
//
// Backspace and the digits pass every mask; "." passes the decimal masks (any number of times:
// the mask never looks at the text), "-" the one for negative amounts too. "," passes every mask:
// the box's whole-number reader then judges it (NumberText.h), so "1,250" is 1250 and "12,50" is
// refused with the field's message instead of being read as 1250 with the comma dropped. Every
// other key is swallowed, control keys included (Enter, Tab, Escape, the clipboard's Ctrl keys).
//
// The keypad's decimal key is the decimal point in a box with decimals, whatever the keyboard
// layout has it type (a German keypad types ","): it never means anything else on a number pad.
namespace tb::forms {

enum class NumberKeys {
    Any,   // no mask: a plain text box
    Integer,   // IntegerOnlyMask: whole numbers
    Real,   // RealOnlyMask: amounts with decimals, never negative
    RealNegative,   // RealOnlyMaskNegative: amounts with decimals, negative ones too
};

// The character code a mask leaves of a typed one: the code itself, or 0 when it is swallowed.
int MaskedKey(NumberKeys mask, int keyAscii);

} // namespace tb::forms
