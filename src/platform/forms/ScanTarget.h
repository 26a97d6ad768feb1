#pragma once
// A scanning window's keyboard belongs to its scan box. A keyboard wedge types into whatever
// control has the focus, and the program moves the focus itself (the lines grid after a line
// command, the button the user pressed when a refusal box closes), so the window names its box and
// its lines once and the key pipeline keeps the scanner's keys together:
//   * a printable key typed while the window's lines grid (no cell editor open) or one of its
//     buttons has the focus goes to the scan box, which takes the focus: the grid's type-search,
//     a cell's editing and a button's Space never see a scanned code. Keys a KeyDown handler of the
//     grid takes ("+" and "-" on a count's lines) stay the grid's, and so does a key no code begins
//     with (Space, the number pad's "+"; a code begins with a letter, a digit or "/") while the box
//     is empty. A line or cell the user chose with the arrows or Page keys, or a cell that takes
//     typed keys the user clicked (a quantity cell), is the user's: what is typed there stays the
//     grid's until the focus leaves the lines;
//   * Enter typed there while the scan box holds the start of a code (put back after a scan, kept
//     through a focus move in the middle of a code) ends that code in the box, instead of opening
//     a line or pressing the button;
//   * the keys of a code that arrive while a command runs wait for the scan box (Commands.h).
// Arrows, Page keys, Delete, Insert, Escape and Enter on a line the user chose keep their own
// meaning. Never: a key with Ctrl or Alt, or one typed into another entry box, is taken.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace tb::forms {

class Form;
class TextBox;

// Names the window's scan box and its lines grid (`lines` is asked at each key, as a window may
// make its grid after its box; it may give null); both are children of the same window. Kept for
// as long as the box lives.
void SetScanTarget(TextBox *box, std::function<QWidget *()> lines);
// The scan box of the window that `w` belongs to, or null.
TextBox *ScanTargetOf(const QWidget *w);
// The user clicked a cell of the lines `lines` that takes typed keys: like a cell reached with the
// arrows, what is typed next goes into it. A grid calls it; nothing happens outside a scan window.
void ScanLinesCellChosen(const QWidget *lines);
// True while the keys reaching the box come at a wedge's pace: the last key it took was stamped by
// the window system less than a wedge's gap ago, so a code is being typed right now.
bool ScanKeysUnderWay(const TextBox *box);

} // namespace tb::forms
