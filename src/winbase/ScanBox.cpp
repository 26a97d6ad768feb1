#include "winbase/ScanBox.h"

#include "core/ModScanCommand.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/ScanTarget.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModMainForms.h"
#include "winbase/ScanQuestions.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tb {

using namespace forms;

void ShowFocusPrompt(TextBox *box, Label *message, const QString &prompt)
{
    box->SetBackColor(QColor(255, 128, 128));
    if (message) message->SetCaption(prompt);
}

void ClearFocusPrompt(TextBox *box, Label *message)
{
    box->SetBackColor(box->Locked() ? SystemButtonFace() : SystemWindow());
    if (message) message->SetCaption(QString());
}

void FocusAfterMove(Control *c)
{
    QPointer<QWidget> w = c ? c->Widget() : nullptr;
    QTimer::singleShot(0, w, [w] {
        if (w) IgnoreErrors([&] { dynamic_cast<Control *>(w.data())->SetFocus(); });
    });
}

namespace {

// The box's last product code was refused: kept on the box (so it goes with the box) until the
// first change to the window's lines after the refusal, whoever made it.
class RefusedCode : public QObject {
public:
    RefusedCode(TextBox *box, grid::FlexGrid *lines) : QObject(box)
    {
        if (!lines) return;
        const QAbstractItemModel *m = lines->Model();
        const auto changed = [this] { holds_ = false; };
        connect(m, &QAbstractItemModel::dataChanged, this, changed);
        connect(m, &QAbstractItemModel::rowsInserted, this, changed);
        connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(m, &QAbstractItemModel::rowsMoved, this, changed);
        connect(m, &QAbstractItemModel::layoutChanged, this, changed);
        connect(m, &QAbstractItemModel::modelReset, this, changed);
    }
    bool Holds() const { return holds_; }

private:
    bool holds_ = true;
};

// Found by its C++ type: it has no meta-object of its own, so findChild would take any child of
// the box (the line edit's own parts among them).
RefusedCode *RefusalOf(const TextBox *box)
{
    for (QObject *child : box->children())
        if (auto *refused = dynamic_cast<RefusedCode *>(child)) return refused;
    return nullptr;
}

bool RefusedCodeBefore(const TextBox *box)
{
    const RefusedCode *refused = RefusalOf(box);
    return refused && refused->Holds();
}

void SetRefusedCode(TextBox *box, grid::FlexGrid *lines, bool refused)
{
    delete RefusalOf(box);
    if (refused) new RefusedCode(box, lines);
}

// The codes waiting behind the one being handled, per scan box; kept while the box waits for a
// window a code opened.
std::map<const TextBox *, std::shared_ptr<QStringList>> g_waiting;

std::vector<QPointer<Form>> ShownWindows()
{
    std::vector<QPointer<Form>> shown;
    for (Form *f : Forms::Loaded())
        if (f->isVisible()) shown.emplace_back(f);
    return shown;
}

// The window the handling of a code opened and left open (the product editor after "Activate
// Product?" Yes): shown now and not before, and not the scan box's own.
Form *OpenedWindow(const std::vector<QPointer<Form>> &before, const TextBox *box)
{
    for (Form *f : Forms::Loaded()) {
        if (!f->isVisible() || (box && f->isAncestorOf(box))) continue;
        if (std::find(before.begin(), before.end(), f) == before.end()) return f;
    }
    return nullptr;
}

// The window comes to the front with the keyboard, now and again once the events the handling
// queued have run (the scanning window's own focus move back to its scan box would otherwise
// leave it behind).
void BringForward(Form *f)
{
    const QPointer<Form> opened = f;
    const auto forward = [opened] {
        if (opened && opened->isVisible()) IgnoreErrors([&] { opened->SetFocus(); });
    };
    forward();
    QTimer::singleShot(0, opened, forward);
}

// Runs `then` once the window has closed (hidden or gone).
void WhenClosed(Form *f, std::function<void()> then)
{
    class Watch : public QObject {
    public:
        Watch(Form *w, std::function<void()> fn) : QObject(w), then_(std::move(fn)) { w->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide && then_) {
                // After the hide is through: the window that takes over is active by then.
                QTimer::singleShot(0, [fn = std::move(then_)] { fn(); });
                then_ = nullptr;
                deleteLater();
            }
            return false;
        }
        ~Watch() override
        {
            if (then_) QTimer::singleShot(0, [fn = std::move(then_)] { fn(); });
        }

    private:
        std::function<void()> then_;
    };
    new Watch(f, std::move(then));
}

// The box is there to take codes: not gone, and the window it had when the codes came not
// unloaded (its controls are taken out at once and deleted only later).
struct BoxInWindow {
    QPointer<TextBox> box;
    QPointer<Form> window;   // null: a box outside the program's windows
    bool hadWindow = false;
    bool Serves() const { return box && (!hadWindow || (window && window->IsLoaded())); }
};

BoxInWindow BoxOf(TextBox *box)
{
    Form *window = box ? box->Parent() : nullptr;
    return {box, window, window != nullptr};
}

void HandleQueuedCodes(const TextBox *key, const BoxInWindow &target, const QPointer<grid::FlexGrid> &lines,
                       const std::shared_ptr<QStringList> &codes, QString rest,
                       const std::function<bool(const QString &)> &process)
{
    auto done = qScopeGuard([key] { g_waiting.erase(key); });
    const QPointer<TextBox> &box = target.box;
    while (!codes->isEmpty() && target.Serves()) {
        const QString code = codes->takeFirst();
        const ScanCommand cmd = ParseScanCommand(code);
        if (cmd.code.startsWith(QLatin1String("/C")) && RefusedCodeBefore(box)) {
            BadScanAlert(box->Parent());
            continue;
        }
        const std::vector<QPointer<Form>> before = ShownWindows();
        bool taken = false;
        {
            ScanQuestionGuard guard;
            taken = process(code);
            *codes << guard.TakeCodes(&rest);
        }
        Form *opened = OpenedWindow(before, box);
        if (cmd.kind == ScanKind::Product && box) SetRefusedCode(box, lines, !taken && !opened);
        if (!opened) continue;
        // A window the code's question opened is the user's now: the codes scanned behind the
        // question wait until it closes, then go to the window they were scanned into.
        BringForward(opened);
        if (!codes->isEmpty()) {
            done.dismiss();
            WhenClosed(opened, [key, target, lines, codes, rest, process] {
                HandleQueuedCodes(key, target, lines, codes, rest, process);
            });
            return;
        }
    }
    if (!target.Serves()) {
        // The window closed with codes still to do: they are not booked, and the user hears so.
        if (!codes->isEmpty()) BadScanAlert(Forms::ActiveForm());
        return;
    }
    // The start of the next code waits in the box for its Enter, which the key sorting brings
    // there wherever the focus went meanwhile (ScanQuestions.h).
    if (!rest.isEmpty()) box->SetText(rest + box->Text());
}

} // namespace

void HandleScanCode(TextBox *scanBox, grid::FlexGrid *lines, const QString &first,
                    const std::function<bool(const QString &)> &process)
{
    if (!process) return;
    WatchScanKeys();
    // A code that reaches the box while one of its codes is handled (a key the window system did
    // not stamp, so the guard lets it through; the box losing the focus to a question) joins the
    // same queue, behind the codes scanned before it: a scan never runs inside another.
    if (const auto running = g_waiting.find(scanBox); running != g_waiting.end()) {
        if (!first.trimmed().isEmpty()) running->second->append(first);
        return;
    }
    auto codes = std::make_shared<QStringList>(QStringList{first});
    g_waiting[scanBox] = codes;
    HandleQueuedCodes(scanBox, BoxOf(scanBox), lines, codes, QString(), process);
}

void ServeScanBox(TextBox *box, grid::FlexGrid *lines)
{
    WatchScanKeys();
    const QPointer<QWidget> grid = lines;
    SetScanTarget(box, [grid] { return grid.data(); });
}

bool MidCode(const TextBox *box) { return !box->Text().trimmed().isEmpty() && ScanKeysUnderWay(box); }

void WireScanBox(ScanBoxWiring &wiring)
{
    WatchScanKeys();
    // The window may make its lines after its box: asked at each key.
    SetScanTarget(wiring.box, [s = &wiring]() -> QWidget * { return s->lines; });
    ScanBoxWiring *s = &wiring;
    TextBox *box = s->box;
    box->GotFocus = [s] { ShowFocusPrompt(s->box, s->message, s->prompt); };
    box->KeyPress = [s](int &KeyAscii) {
        if (KeyAscii != vbKeyReturn) return;
        KeyAscii = 0;
        const QString code = s->box->Text().trimmed();
        s->box->SetText(QString());
        HandleScanCode(s->box, s->lines, code, s->process);
    };
    box->KeyDown = [s](int &KeyCode, int Shift) {
        if (KeyCode == vbKeyDown && Shift == vbAltMask && s->browse) {
            KeyCode = 0;
            s->browse();
        }
    };
    box->LostFocus = [s] {
        s->inLostFocus = true;
        const auto done = qScopeGuard([s] { s->inLostFocus = false; });
        ClearFocusPrompt(s->box, s->message);
        if (MidCode(s->box)) return;
        const QString code = s->box->Text().trimmed();
        s->box->SetText(QString());
        HandleScanCode(s->box, s->lines, code, s->process);
    };
}

} // namespace tb
