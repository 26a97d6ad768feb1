#pragma once
// The shared window routines of the main module: centring a window in the main window, the
// header bar, the shared header icon, closing all windows, showing the log window, asking whether
// a window is loaded, and the red flash after an unrecognised scan. Each ignores its own failures
// as the windows expect, except BadScanAlert and IsFormLoaded.
#include <QString>

namespace tb {
namespace forms { class Form; }

extern bool blnIconLoaded;   // set once the main menu's header icon was loaded from "Icon.bmp"

void CenterInMDI(forms::Form *window);
void SetFormHeader(forms::Form *window);
void SetFormIcon(forms::Form *window);
// Unloads, from the last loaded to the first, every window but frmMain, frmMenu, frmLog and
// frmStatus and those named inside keepList (compared in upper case).
void UnloadAllForms(const QString &keepList = QString());
void ShowLog();
bool IsFormLoaded(const QString &name);
// One red flash with the "BadScan" sound; the window stays red while the sound plays.
void BadScanAlert(forms::Form *window);

} // namespace tb
