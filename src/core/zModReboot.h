#pragma once
// The restart the handheld set-up needs after installing its tools. A desktop program may not
// restart the machine on its own here, so the user is asked to restart the computer instead.
namespace tb {

extern int bytIsNT;     // 1: the NT-style family (always, on this platform)

void CheckWindowsVersion();
void RestartWindows();

} // namespace tb
