#pragma once
// A command never runs inside itself. A button's Click (or a menu entry's) may let window events
// through while it works (the status window's repaints, a loop that keeps the windows painted):
// a key held down, a second click or an impatient user would then press the same command, or
// another one, from inside the first, each press one level deeper (a held access key once ran
// Order Now fifteen hundred levels deep, until the stack gave out). While a command runs, user
// input (keys, clicks, the window manager's close) is dropped, not kept for later: it was meant
// for a window that is busy and could act long after on what the work left. Paints, timers and
// the window system's own events pass as before. Input still reaches:
//   * a modal window opened since the command began (its message box, its dialog): that window's
//     own commands run as commands of their own, guarded the same way;
//   * a window that asked for it (TakesInputWhileCommandsRun: the status window, whose Cancel and
//     Escape ask cancellable work to stop).
// The keys of a scanned code are never dropped: a printable key, Enter or Tab typed into a
// window's scan box (ScanTarget.h) waits, in its order, and goes to that box once no command runs,
// the keys that come in the meantime behind it; a wedge's codes typed on the window's lines or
// buttons wait for the box the same way (winbase/ScanQuestions.h). A wedge types on while the program works, and a
// code's Enter dropped would glue that code to the next.
// Code that runs a command itself (Press, Trigger) is not input and is never dropped.
#include <QPointer>
#include <QWidget>

namespace tb::forms {

// While it lives a command runs. Scopes nest (a modal window's button inside a command).
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

private:
    QPointer<QWidget> outer_;   // the modal window up when the enclosing command began
};

bool CommandRunning();
// The window takes its input while a command runs (for as long as it lives).
void TakesInputWhileCommandsRun(QWidget *window);

} // namespace tb::forms
