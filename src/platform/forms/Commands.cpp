// Commands run one at a time: user input that arrives while one runs is dropped (Commands.h).
#include "platform/forms/Commands.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/ScanTarget.h"
#include "platform/vb/ErrorText.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <deque>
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

// A key of a scanned code that arrived for a scanning window while a command ran: it waits for
// that window's scan box.
struct WaitingKey {
    QPointer<TextBox> box;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};
std::deque<WaitingKey> waiting;
const QEvent *handingOver = nullptr;   // the waiting key being given to its box now
bool handOverPlanned = false;

bool ScannerKey(const QKeyEvent *k)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) return true;
    return k->text().size() == 1 && k->text().front().isPrint();
}

void HandOverWaitingKeys();

void PlanHandOver(int delayMs = 0)
{
    if (handOverPlanned || waiting.empty()) return;
    handOverPlanned = true;
    QTimer::singleShot(delayMs, qApp, [] {
        handOverPlanned = false;
        HandOverWaitingKeys();
    });
}

// The waiting keys go to their scan box, in their order, once no command runs; a key the box's
// handling lets in meanwhile (a code that runs a command of its own) waits behind them.
void HandOverWaitingKeys()
{
    static bool running = false;
    if (running) return;
    running = true;
    bool blocked = false;
    while (!waiting.empty() && depth == 0) {
        const WaitingKey k = waiting.front();
        // A modal window up over the box's window (a timer's message) is the user's first: the
        // keys wait until it has gone.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && k.box && !modal->isAncestorOf(k.box)) {
            blocked = true;
            break;
        }
        waiting.pop_front();
        if (!k.box || !Reachable(k.box)) continue;
        if (!k.box->hasFocus()) IgnoreErrors([&] { k.box->SetFocus(); });
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (!k.box) break;
            QKeyEvent key(type, k.key, k.modifiers, k.text);
            const QEvent *outer = handingOver;
            handingOver = &key;
            QCoreApplication::sendEvent(k.box, &key);
            handingOver = outer;
        }
    }
    running = false;
    if (depth == 0) PlanHandOver(blocked ? 50 : 0);
}

// A scanner's key that must wait for the scan box: one for a scanning window while a command runs
// (or while keys that came so wait still), unless a modal window the command opened has the
// keyboard or the window takes its input while commands run.
bool WaitsForScanBox(QObject *to, QEvent *e, bool openToInput)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (e == handingOver || (depth == 0 && waiting.empty()) || openToInput) return false;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && (depth == 0 || modal != modalAtStart))
        return false;
    QWidget *widget = nullptr;
    if (to->isWidgetType()) {
        widget = static_cast<QWidget *>(to);
    } else if (QWidget *focus = QApplication::focusWidget(); focus && focus->window()->windowHandle() == to) {
        widget = focus;
    }
    // Keys for the window's lines or buttons are sorted before they get here (a wedge's codes wait
    // for the box there, a person's keys are input like any other); only keys typed into the box
    // itself wait here.
    TextBox *box = widget ? ScanTargetOf(widget) : nullptr;
    auto *k = static_cast<QKeyEvent *>(e);
    if (!box || widget != box || !ScannerKey(k)) return false;
    if (type == QEvent::KeyPress) {
        waiting.push_back({box, k->key(), k->modifiers(), k->text()});
        if (depth == 0) PlanHandOver();
    }
    e->accept();
    return true;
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
    if (depth == 0) PlanHandOver();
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
    if ((depth == 0 && waiting.empty()) || !IsPress(e))
        return false;
    QWidget *window = nullptr;
    if (to->isWidgetType())
        window = static_cast<QWidget *>(to)->window();
    bool openToInput = false;
    for (const QPointer<QWidget> &w : OpenToInput())
        if (w && (w == window || (window == nullptr && w->windowHandle() == to)))
            openToInput = true;
    // Taken, to be handed to the scan box later: "dropped" for the filter.
    if (WaitsForScanBox(to, e, openToInput))
        return true;
    if (depth == 0)
        return false;
    // A modal window the command opened has the user's attention: its input is its own (the
    // toolkit keeps it from the windows behind), and keys sent behind it are passed on to it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != modalAtStart)
        return false;
    return !openToInput;
}

} // namespace tb::forms
