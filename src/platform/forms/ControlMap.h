#pragma once
// A test aid: where the shown windows and their controls are on the screen, for tests that drive
// the built program with real mouse and key events on a real display. With the environment
// variable TB_CONTROL_MAP naming a file, the program rewrites that file (whole, by rename) whenever
// what it would hold has changed, looking ten times a second; without the variable nothing is
// installed and nothing runs. One line per item, fields separated by tabs, rectangles as
// "x y width height" in screen pixels:
//   started                                              the start-up is over: the program
//                                                        waits in its event loop
//   area     <x y w h>                                   the main window's work area
//   active   <window>                                    the active window of the forms layer
//   focus    <window> <control>                          the widget with the keyboard focus
//   window   <name> <class> <caption> <x y w h>          a shown window with its frame (an MDI
//                                                        child's sub-window; a message or input
//                                                        box is named by its class)
//   control  <window> <name> <x y w h> <enabled 0/1> <text> <class> <needs>   a shown control
//                                                        with its widget's class and the width
//                                                        in pixels its text needs at its font
//                                                        (TextWidth.h; -1: it shows no text of
//                                                        its own); a prompt's buttons are named
//                                                        by their text
//   row      <window> <grid> <row> <x y w h> <texts>     a shown row of a grid, its cells' texts
//                                                        joined by "|"
namespace tb::forms {

void InstallControlMapIfAsked();
// Called once the start-up has ended, before the program's event loop: the next map says
// "started". Until then a window can still come and go (the monthly snapshot's status window).
void MarkControlMapStarted();

} // namespace tb::forms
