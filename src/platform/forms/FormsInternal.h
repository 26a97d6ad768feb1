#pragma once
// The forms layer's own parts, shared by its files and included by no file outside
// platform/forms (the include-graph test holds every *Internal.h to its folder). Each part names
// the file that holds it; the parts run in this order for a key:
//
//   FormsFilter.cpp   one application-wide event filter sees every key, focus, click, show and
//                     activation event, whichever widget receives it, and hands it on below;
//   Commands.cpp      input that arrives while a command runs is dropped (public: Commands.h);
//   StaleKeys.cpp     keys meant for a window of the work area that has gone are dropped (the
//                     window system's "now" from the key clock, KeyClock.h);
//   BlockedKeys.cpp   keys the window system sends to a window a modal one blocks are held for
//                     the modal window (public header: installed with the filter);
//   AccessKeys.cpp    Alt+letter goes to the window the user is in;
//   ScanTarget.cpp    a scanning window's scan box and lines, and when the box last took a key
//                     (public: ScanTarget.h; which keys are a scan is winbase/ScanQuestions.h);
//   KeyPipeline.cpp   every other key runs through one window's pipeline (Form::HandleKey), a
//                     number box's mask among its steps (TextBox::TypedKey, NumberKeys.h);
//   EscapeKey.cpp     Escape's way out of a window without a Cancel button;
//   Activation.cpp    when a window is brought forward or goes, the keyboard goes to the control
//                     the window's own code chose;
//   Placement.cpp     where a window goes at its show;
//   Fit.cpp           a child larger than the work area is fitted to it (public: Fit.h);
//   Forms.cpp         the registry of windows and the activation order.
//
// The arrows point downwards only: the filter calls the pipeline, access keys and the hand-back;
// the pipeline owns the guard the filter asks about (KeyReposting) instead of setting a flag of the
// filter; the registry keeps the activation order and never moves the keyboard itself.
#include "platform/forms/KeyClock.h"
#include <QChar>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <limits>
#include <map>
#include <typeindex>
#include <vector>

class QKeyEvent;
class QObject;
class QWidget;

namespace tb::forms {

class Form;
class MDIForm;

// ---- the registry (Forms.cpp) --------------------------------------------------------------------
//
// The work area activates children in history order: when a child or a prompt closes, the window
// active before it (its opener) takes over, never the oldest child (the main menu, whose
// activation logs the technician out).

struct Registry {
    std::map<std::type_index, QPointer<Form>> instances;
    std::vector<QPointer<Form>> created;     // creation order, for Reset
    std::vector<Form *> loaded;              // load order
    std::vector<QPointer<Form>> history;     // activation order, most recent last
    QPointer<Form> active;
    QPointer<MDIForm> mdiParent;
    std::function<void(Form *)> modalObserver;
    std::map<QString, std::function<Form *()>> factories;   // by upper-case window name
};
Registry &Reg();

// ---- the application-wide filter (FormsFilter.cpp) ----------------------------------------------
//
// One filter on the application gives every window its key, focus, click and activation events,
// whether the receiving widget is one of our controls or a widget of another layer. Installed by
// the first Form made, with the blocked keys and the design fonts.

void InstallFormsFilter();
Form *OwningForm(QObject *o);
// Counts what the user does in the program's windows: each key and each mouse button pressed,
// once however many widgets the press travels through; an answer to a message box or an input box
// is not counted (it is part of the question, not a new action).
quint64 UserActions();
// A press made by code as the user's own (a button's ClickByUser).
void NoteUserAction();
// Shown and enabled; and taking the focus by Tab.
bool Reachable(const QWidget *w);
bool TakesFocus(const QWidget *w);

// ---- modal clicks (ModalClicks.cpp) -------------------------------------------------------------
//
// The press that closed a modal window keeps its double click: a second press on another window
// within the double-click time of it is dropped. Installed with the filter.
void InstallModalClicks();

// ---- commands (Commands.cpp) ---------------------------------------------------------------------

// True when the event is user input that arrives while a command runs, for a window that may not
// take it then: the filter drops it.
bool DroppedWhileCommandRuns(QObject *to, QEvent *e);

// ---- the scan box's keys (ScanTarget.cpp; public: ScanTarget.h) --------------------------------

class TextBox;
// A key reached the scan box itself: its stamp tells when the box last took a key.
void NoteScanBoxKey(const QWidget *to, const QKeyEvent *e);

// ---- stale keys (StaleKeys.cpp) ------------------------------------------------------------------
//
// Keys pressed while a child of the work area was the user's window and busy (the cabinet's locks
// closing after Print) wait in the queue until the work is done. When that child then goes
// (unloaded or hidden), they were meant for it: they are dropped instead of reaching the window
// that takes over (a second Enter would start Quick Invoice from the main menu). The cut-off is the
// window system's key time stamp of "now", from the smallest difference seen between our clock and
// a key's stamp on arrival; keys without a stamp (made by the program or a test) are never dropped.

class StaleKeys {
public:
    // A key arrived from the window system: its stamp tells the offset of the two clocks.
    void Seen(const QKeyEvent *e);
    // The window the keys were meant for has gone: keys pressed until now are dropped.
    void WindowGone();
    bool Stale(const QKeyEvent *e) const;

private:
    KeyClock clock_;
    quint64 cutoff_ = 0;
};
StaleKeys &Stale();

// ---- access keys (AccessKeys.cpp) ----------------------------------------------------------------
//
// The filter takes every Alt+letter (or digit) inside a window of the forms layer before the
// toolkit's shortcuts (it accepts the key's ShortcutOverride) and routes it itself: to the first
// shown, enabled control of the window the user is in whose caption has that letter, never to a
// control of another window inside it (the children of the work area are not the main window's
// controls: Form::AllControls leaves them out); only when the window has none does its frame's menu
// bar open the entry. A key no one has types nothing.

bool IsAccessKey(const QKeyEvent *e);
// The access key `key` of f: its own control with that key, else an entry of its frame's menu bar
// (the main window's for a child of the work area). False when neither has it.
bool AccessKey(Form *f, QChar key);

// ---- the key pipeline (KeyPipeline.cpp) ----------------------------------------------------------

// True while the pipeline sends a key of its own making (the character a KeyPress handler typed
// instead, the Tab a cell editor hands to its grid): the filter lets such a key pass untouched.
bool KeyReposting();

// ---- Escape (EscapeKey.cpp) ----------------------------------------------------------------------

bool EscapeLeaves(const Form *f);
bool PressCloseControl(Form *f, QWidget *frame);

// ---- the keyboard after activations (Activation.cpp) ---------------------------------------------
//
// The window system and the work area each give the keyboard to a control of their own choice when
// a window comes forward or goes: the one they remember, the first they find, the one that had it
// when the child was last active. The forms layer's active window and the control its code chose
// (Form::ActiveWidget) win over theirs, so that a key typed next reaches the window on the screen
// (the scan box after a pick, never the main menu behind, whose activation logs the technician out).

void BeginActivation(QWidget *window);
bool Activating();                                   // between BeginActivation and its events' end
bool RestoreChosenFocus(Form *f, QWidget *w);
bool ReturnToActiveWindow(Form *f, QWidget *w);
void KeyboardIntoChild(Form *child, MDIForm *mdi);
bool IsGoneWindow(const QObject *o);
void ActivateInstead(QWidget *gone);
// The active window `gone` went (hidden, or unloaded with fireDeactivate false): the registry
// makes the window active before it active (Forms::FormGone), and the keyboard follows.
void HandOverFrom(Form *gone, bool fireDeactivate);

// ---- placement at show (Placement.cpp) -----------------------------------------------------------

// The window's code chose its place (a saved position) for its next show; nothing while the
// window's design is being built.
void PlacedByCode(Form *f);
void PlaceOnShow(Form *f);
// The window manager has framed a top-level window: a width or height its code set is the outer
// size, which only the frame tells exactly, so it is set again (Form.cpp).
void KeepOuterSizeSetInCode(Form *f);
// While it lives, f's design is being built: positions set then are the design's own.
class DesignScope {
public:
    explicit DesignScope(const Form *f);
    ~DesignScope();
    DesignScope(const DesignScope &) = delete;
    DesignScope &operator=(const DesignScope &) = delete;

private:
    const Form *outer_;
};
void ScrollIntoView(MDIForm *mdi, QWidget *w);

} // namespace tb::forms
