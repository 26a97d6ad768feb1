#pragma once
// One running copy of the program per user: a second start brings the running copy's main window
// to the front and ends before it touches settings, log or database.
#include <QString>

namespace tb {

// True when another copy is running (it has been asked to come to the front): the caller ends the
// program at once. False when this is the only copy; it then answers later starts itself.
bool ActivatePrevInstance();

// The name by which copies find each other: the fixed application title "Tallybay".
QString ApplicationTitle();

// What the running copy does when a later start asks it to come to the front. Default: restore
// the main window if minimised, raise and activate it.
void BringMainWindowToFront();

// Tests: stop answering later starts.
void ReleaseSingleInstance();

} // namespace tb
