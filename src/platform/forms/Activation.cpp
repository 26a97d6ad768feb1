// The keyboard after activations: when a window is brought forward or goes, the keyboard goes to
// the control the window's own code chose, whatever control the window system or the work area
// would give it to.
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/MDIForm.h"
#include <QApplication>
#include <QMdiArea>
#include <QTimer>

namespace tb::forms {
namespace {

bool g_activating = false;
QPointer<QWidget> g_expectedFocus;

// When the work area activates a child, the child's sub-window gives the keyboard to the control
// that had it when the child was last active (while the main window is inactive, as when a message
// box has just gone, it only becomes the control the main window will give the keyboard to). The
// child's code may have chosen another one meanwhile (the scan box, after a picker opened by a
// click on SEARCH handed its choice back over a question): that one has it.
void KeepChosenFocus(Form *child)
{
    MDIForm *mdi = Forms::MDIParent();
    if (!child || !mdi || child == mdi || !child->IsLoaded() || !child->InMDIArea() || !child->Shown())
        return;
    QWidget *chosen = child->ActiveWidget();
    if (!TakesFocus(chosen) || chosen->window() != mdi || OwningForm(chosen) != child)
        return;
    QWidget *now = mdi->focusWidget();
    if (now == chosen || (now && OwningForm(now) != child))
        return;
    chosen->setFocus(Qt::OtherFocusReason);
}

} // namespace

// While a window is being brought forward, the window system and the MDI work area give the focus
// back to the control they remember, which may not be the one the window's own code chose while
// another window was active (the scan box, after a drop-down list or a picker handed a value back).
// The window's choice wins until the events of the activation have run, when it is also the
// control the window would have given the focus to (code that set the focus itself is left alone).
void BeginActivation(QWidget *window)
{
    if (g_activating)
        return;
    g_activating = true;
    g_expectedFocus = window ? window->focusWidget() : nullptr;
    QTimer::singleShot(0, qApp, [] {
        g_activating = false;
        g_expectedFocus = nullptr;
    });
}

bool Activating() { return g_activating; }

// The focus arrived at `w` by the activation, but the window chose another control: it goes
// there instead, without the LostFocus and GotFocus of a move the user never made.
bool RestoreChosenFocus(Form *f, QWidget *w)
{
    // The frame of a child in the work area belongs to no window's design: which child has
    // the keyboard is the work area's (and the code's) choice, never a restored control.
    if (auto *mdi = qobject_cast<MDIForm *>(f); mdi && mdi->MdiArea() && mdi->MdiArea()->isAncestorOf(w))
        return false;
    QWidget *chosen = f->ActiveWidget();
    QWidget *expected = g_expectedFocus;
    if (!chosen || !expected || (expected != chosen && !chosen->isAncestorOf(expected)))
        return false;
    if (chosen == w || chosen->isAncestorOf(w) || !chosen->isVisible() || !chosen->isEnabled() ||
        !(chosen->focusPolicy() & Qt::TabFocus) || chosen->window() != w->window())
        return false;
    chosen->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

// The keyboard goes into a child of the work area, unless it is there already: to the control the
// child chose, else to its first that takes the focus.
void KeyboardIntoChild(Form *child, MDIForm *mdi)
{
    if (QWidget *now = QApplication::focusWidget(); now && OwningForm(now) == child)
        return;
    QWidget *chosen = child->ActiveWidget();
    if (!Reachable(chosen) || chosen->window() != mdi) {
        chosen = nullptr;
        for (QWidget *c : child->findChildren<QWidget *>())
            if (TakesFocus(c) && OwningForm(c) == child) {
                chosen = c;
                break;
            }
    }
    if (chosen)
        chosen->setFocus(Qt::ActiveWindowFocusReason);
}

// The window system activated the main window again (a message box, an error box or the status
// window went) and gave the keyboard to the control it remembers, or to the first one it finds
// when that is gone: it may sit in another child than the forms layer's active window, the one the
// user was in (the oldest child, the main menu, whose activation logs the technician out). The
// active window takes the keyboard back, to the control it chose.
bool ReturnToActiveWindow(Form *f, QWidget *w)
{
    Form *active = Forms::ActiveForm();
    MDIForm *mdi = Forms::MDIParent();
    if (!active || active == f || !mdi || !active->IsLoaded() || !active->InMDIArea() || !active->Shown() ||
        w->window() != mdi || !(f == mdi || f->InMDIArea()))
        return false;
    active->SetFocus();
    KeyboardIntoChild(active, mdi);
    return true;
}

// A top-level window of ours that is no longer on the screen.
bool IsGoneWindow(const QObject *o)
{
    return o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow() && !static_cast<const QWidget *>(o)->isVisible();
}

// The window system activated or deactivated a window that has gone meanwhile (a status window
// shown and hidden while the program was busy, a box answered at once): the window manager may then
// leave the keyboard with no window at all, or the window system keep the gone window as the
// focused one, so that no key reaches a window on the screen. The window the user is in asks for
// the keyboard instead, unless a window of ours on the screen has it by then: the modal window up,
// else the active window's.
void ActivateInstead(QWidget *gone)
{
    const QPointer<QWidget> was = gone;
    QTimer::singleShot(0, qApp, [was] {
        QWidget *now = QApplication::activeWindow();
        if (now && now != was && now->isVisible())
            return;
        QWidget *to = QApplication::activeModalWidget();
        if (!to || !to->isVisible())
            to = Forms::ActiveForm() ? Forms::ActiveForm()->window() : nullptr;
        if (to && to != was && to->isVisible())
            to->activateWindow();
    });
}

// The window activated before `gone` takes over in the registry. A modeless window of its own (a
// drop-down list) had the keyboard: when it goes, the keyboard goes back to the main window with
// the child taking over, as a window manager would give it back (without one nothing would). A
// modal dialog's caller takes over by itself.
void HandOverFrom(Form *gone, bool fireDeactivate)
{
    bool wasActive = false;
    Form *next = Forms::FormGone(gone, fireDeactivate, wasActive);
    if (!wasActive) {
        // The work area has already activated the child before it (hiding the active child does).
        if (Forms::ActiveForm() == next)
            KeepChosenFocus(next);
        return;
    }
    if (!next)
        return;
    MDIForm *mdi = Forms::MDIParent();
    if (!gone->MDIChild() && !gone->IsShownModal() && next->InMDIArea() && mdi && !mdi->isActiveWindow() &&
        !QApplication::activeModalWidget())
        mdi->activateWindow();
    next->SetFocus();
}

} // namespace tb::forms
