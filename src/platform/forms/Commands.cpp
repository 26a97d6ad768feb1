// Commands run one at a time: user input that arrives while one runs is dropped (Commands.h).
#include "platform/forms/Commands.h"
#include "platform/forms/FormsInternal.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

namespace tb::forms {
namespace {

int depth = 0;
QPointer<QWidget> modalAtStart;   // the modal window up when the innermost command began

std::vector<QPointer<QWidget>> &OpenToInput()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool IsPress(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    // The window manager's close box; a close the code asks for is no input.
    case QEvent::Close: return e->spontaneous();
    default: return false;
    }
}

} // namespace

CommandScope::CommandScope() : outer_(modalAtStart)
{
    ++depth;
    modalAtStart = QApplication::activeModalWidget();
}

CommandScope::~CommandScope()
{
    --depth;
    modalAtStart = outer_;
}

bool CommandRunning() { return depth > 0; }

void TakesInputWhileCommandsRun(QWidget *window)
{
    auto &open = OpenToInput();
    open.erase(std::remove(open.begin(), open.end(), nullptr), open.end());
    open.emplace_back(window);
}

bool DroppedWhileCommandRuns(QObject *to, QEvent *e)
{
    if (depth == 0 || !IsPress(e))
        return false;
    // A modal window the command opened has the user's attention: its input is its own (the
    // toolkit keeps it from the windows behind), and keys sent behind it are passed on to it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != modalAtStart)
        return false;
    QWidget *window = nullptr;
    if (to->isWidgetType())
        window = static_cast<QWidget *>(to)->window();
    for (const QPointer<QWidget> &w : OpenToInput())
        if (w && (w == window || (window == nullptr && w->windowHandle() == to)))
            return false;
    return true;
}

} // namespace tb::forms
