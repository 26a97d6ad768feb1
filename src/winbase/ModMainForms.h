#pragma once
// The routines every window of the desktop program shares: centring a window in the main window,
// the header bar (built by AddHeaderBar, laid out by SetFormHeader), the shared header icon,
// closing all windows, asking whether a window is loaded, the red flash after an unrecognised scan
// and the main window's status bar. Each ignores its own failures as the windows expect, except
// BadScanAlert and IsFormLoaded.
#include <QString>

namespace tb {
namespace forms { class Form; class PictureBox; class Image; class Label; }
namespace toolbar { class StatusBar; }

extern bool blnIconLoaded;   // set once the main menu's header icon was loaded from "Icon.bmp"

// The header bar along the top of a window: the picture box PicHeader holding the icon imgIcon at
// its left and the title lblCaption (Tahoma 14.25 bold, captionWidth twips wide) at its right.
// A window with the bar derives from HeaderBar (after forms::Form), so the three controls are its
// members, and adds the bar in its design.
struct HeaderBar {
    forms::PictureBox *PicHeader = nullptr;
    forms::Image *imgIcon = nullptr;
    forms::Label *lblCaption = nullptr;

protected:
    // Adds the bar to the window's design, with the title text; alignment is the label's (0 left,
    // 1 right). SetFormHeader places it when the window loads.
    void AddHeaderBar(forms::Form *window, const QString &caption, int captionWidth, int alignment = 1);
};

void CenterInMDI(forms::Form *window);
void SetFormHeader(forms::Form *window);
void SetFormIcon(forms::Form *window);
// Unloads, from the last loaded to the first, every window but frmMain, frmMenu, frmLog and
// frmStatus and those named inside keepList (compared in upper case).
void UnloadAllForms(const QString &keepList = QString());
bool IsFormLoaded(const QString &name);

// A window that can hold work not yet saved (a scanned list, an order being made or received, a
// bill's header). A tool that closes the database closes the working windows with it; before it
// does, each such window is asked for leave with its own unload question.
class UnsavedWorkWindow {
public:
    virtual ~UnsavedWorkWindow() = default;
    // True when the window may close: it holds nothing unsaved, or the user let the work go (or
    // kept it by saving, as the bill editor's Exit does). False keeps the work: the tool is not run.
    virtual bool LetWorkGo() = 0;
};
// Before the database closes: every loaded window of the Forms registry that holds unsaved work
// (an UnsavedWorkWindow), last loaded first, is brought to the front and asks its question. False
// at the first one whose work the user keeps; then nothing closes, not even the windows that
// were asked before it.
bool AskWindowsToLetWorkGo();
// One red flash with the "BadScan" sound, the display's bell where the sound cannot play; the
// window stays red while the sound plays and at least a third of a second (BadScanFlash.h). It
// returns at once.
void BadScanAlert(forms::Form *window);
// A failure while the user works a window: the text logged as an error, the bad-scan alert when
// DoSound, then the text shown (exclamation, "Error").
void ReportWindowFailure(forms::Form *window, const QString &text, bool DoSound);

// The program's main window, "frmMain" (created and loaded when it is not), and its status bar;
// nullptr in a program without one.
forms::Form *MainWindow();
toolbar::StatusBar *MainStatusBar();

} // namespace tb
