#include "winbase/ScanBox.h"

#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ScanQuestions.h"

#include <QPointer>
#include <QScopeGuard>
#include <map>
#include <QTimer>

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
// The codes waiting behind the one being handled, per scan box.
std::map<const TextBox *, QStringList *> g_waiting;
} // namespace

void HandleScanCode(TextBox *scanBox, const QString &first, const std::function<void(const QString &)> &process)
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
    const QPointer<TextBox> box = scanBox;
    QStringList codes{first};
    g_waiting[scanBox] = &codes;
    const auto done = qScopeGuard([scanBox] { g_waiting.erase(scanBox); });
    QString rest;
    while (!codes.isEmpty() && box) {
        const QString code = codes.takeFirst();
        ScanQuestionGuard guard;
        process(code);
        codes << guard.TakeCodes(&rest);
    }
    if (!rest.isEmpty() && box) box->SetText(rest + box->Text());
}

void WireScanBox(ScanBoxWiring &wiring)
{
    WatchScanKeys();
    ScanBoxWiring *s = &wiring;
    TextBox *box = s->box;
    box->GotFocus = [s] { ShowFocusPrompt(s->box, s->message, s->prompt); };
    box->KeyPress = [s](int &KeyAscii) {
        if (KeyAscii != vbKeyReturn) return;
        KeyAscii = 0;
        const QString code = s->box->Text().trimmed();
        s->box->SetText(QString());
        HandleScanCode(s->box, code, s->process);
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
        const QString code = s->box->Text().trimmed();
        s->box->SetText(QString());
        HandleScanCode(s->box, code, s->process);
    };
}

} // namespace tb
