#pragma once
// The scan box of a scanning window, wired once: while it has the focus it is light red and the
// window's message label shows its prompt; Enter or leaving the box takes its text, trimmed,
// empties the box and hands the code to the window (so a code typed without Enter is still
// handled before the button the user clicked does its work, unless the focus moves in the middle
// of a code: MidCode); Alt+Down opens the window's product
// search. The window's own code reader (ParseScanCommand) decides what the code does. A question
// the code raises takes no scanner keys; the codes scanned meanwhile are handled after it, in
// their order (winbase/ScanQuestions.h).
// A quantity code ("/C...") right after a product code the window refused (not found and "Add
// Product?" answered No, inactive and not activated, not on the order, the picker for a code that
// names several products left without a choice) was meant for that code, whose line was never
// made: it is refused here with the bad-scan alert, for every scan window, instead of reaching the
// window, which would apply it to the line that happens to be current, another product. The box
// learns what became of a product code from the window's handler (`process`: taken or not) and
// keeps the refusal until the window takes a product code or its lines change: a line the product
// picker or the product editor made or raised, the lines cleared, another document's lines loaded,
// a line's quantity changed by a button. So no window has to tell it. Any change of the lines
// counts, a new colour or column format too: that side only gives the code back to the window, as
// before the refusal. A code that opened a window (the product editor after Yes) is not a
// refusal: the product saved there makes the line.
#include <QString>
#include <functional>

namespace tb {
namespace forms { class Control; class Label; class TextBox; }
namespace grid { class FlexGrid; }

struct ScanBoxWiring {
    forms::TextBox *box = nullptr;
    forms::Label *message = nullptr;   // may be null
    QString prompt;
    grid::FlexGrid *lines = nullptr;   // the lines the window's quantity codes change
    // True when the window took the code (a product code: its line was made or raised, by the
    // scan itself or by the choice made in the picker the scan opened).
    std::function<bool(const QString &code)> process;
    std::function<void()> browse;      // Alt+Down; may be empty
    // True while the box's LostFocus handler runs: a focus move asked for then must wait
    // (FocusAfterMove) until the move under way has ended.
    bool inLostFocus = false;
};

// Hands a code taken from the scan box to `process`. The codes scanned while a question it raised
// was up follow, in their order, each after the one before has been handled (and its own
// questions answered), as long as the box is there; the start of a code whose Enter has not come
// yet goes back into the box ahead of what was typed there since. A code handed to the same box
// while one is handled waits in that one queue, in its order. A window that the handling of a code
// opened and left open (the product editor after "Activate Product?" Yes) comes to the front with
// the keyboard, and the codes queued behind it wait until it closes. The scan boxes that are not
// wired here take their codes through it too, naming the window's `lines`.
void HandleScanCode(forms::TextBox *box, grid::FlexGrid *lines, const QString &code,
                    const std::function<bool(const QString &)> &process);
// Makes the box the window's scan box: a wedge's codes typed on the window's lines, cells or
// buttons, under a box it shows, or while a command runs, reach it (winbase/ScanQuestions.h,
// forms/ScanTarget.h). WireScanBox does it; a window that wires its box itself calls it once.
void ServeScanBox(forms::TextBox *box, grid::FlexGrid *lines);
// The box loses the focus in the middle of a code (its keys still come at a wedge's pace): the
// code is not handed over half, its start stays in the box for the rest and the Enter.
bool MidCode(const forms::TextBox *box);
// Wires the box; the wiring must live as long as the box.
void WireScanBox(ScanBoxWiring &wiring);
// The prompt colour of a focused entry box (the scan box, a reference box).
void ShowFocusPrompt(forms::TextBox *box, forms::Label *message, const QString &prompt);
void ClearFocusPrompt(forms::TextBox *box, forms::Label *message);
// Gives c the focus once the focus move under way has ended, so the window's idea of the active
// control and the keyboard's never part. Failures are dropped.
void FocusAfterMove(forms::Control *c);

} // namespace tb
