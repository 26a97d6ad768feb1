// One window's key pipeline: KeyPreview, an open cell editor's Enter, Escape and Tab, the Default
// and Cancel buttons, the control's KeyDown, KeyPress and KeyUp, and Tab through the controls.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace tb::forms {
namespace {

bool g_reposting = false;

// Sends a key of the pipeline's own making to `to`; the filter lets it pass while the guard lives.
class RepostGuard {
public:
    RepostGuard() : outer_(g_reposting) { g_reposting = true; }
    ~RepostGuard() { g_reposting = outer_; }
    RepostGuard(const RepostGuard &) = delete;
    RepostGuard &operator=(const RepostGuard &) = delete;

private:
    bool outer_;
};

void Repost(QWidget *to, QKeyEvent *key)
{
    const RepostGuard guard;
    QCoreApplication::sendEvent(to, key);
}

// The item view whose open in-place cell editor `target` is (the focus control `w` received the
// key for), or nullptr. A drop-down list opened from the editor is a window of its own and keeps
// its keys.
QAbstractItemView *CellEditorView(QWidget *w, QWidget *target)
{
    if (!target || w->window() != target->window())
        return nullptr;
    for (QWidget *p = target->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(p);
        if (!view)
            continue;
        // The viewport itself is the grid, not an editor: Enter there presses the Default button.
        return target != view->viewport() && view->viewport()->isAncestorOf(target) ? view : nullptr;
    }
    return nullptr;
}

void EndCellEdit(Form *form, QAbstractItemView *view, QWidget *editor, int code, QKeyEvent *e)
{
    // The editor's own signals, as the delegate sends them: the view commits (the grid validates
    // and stores the text) and closes the editor, which gives the focus back to the view.
    QPointer<QAbstractItemView> v = view;
    QAbstractItemDelegate *delegate = view->itemDelegate();
    if (!delegate)
        return;
    if (code == vbKeyEscape) {
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return;
    }
    Q_EMIT delegate->commitData(editor);
    if (v)
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (code != vbKeyTab || !v)
        return;
    // The view moves to the next cell itself; when it stays put (no cell moves on Tab, or
    // the last cell) Tab goes on to the next control.
    const QPersistentModelIndex before = v->currentIndex();
    QKeyEvent tab(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    // Without tab navigation the widget would move the focus on by itself, past Validate.
    const bool tabNavigation = v->tabKeyNavigation();
    v->setTabKeyNavigation(true);
    Repost(v, &tab);
    if (v)
        v->setTabKeyNavigation(tabNavigation);
    if (!v || QModelIndex(before) == v->currentIndex())
        form->SendTab(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
}

} // namespace

bool KeyReposting() { return g_reposting; }

void Form::SendTab(bool backwards)
{
    if (!frame_)
        return;
    QWidget *start = current_ ? current_.data() : frame_;
    QWidget *w = start;
    for (int guard = 0; guard < 10000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == start)
            return;
        // A widget that hands its focus on to a part of its own (a month calendar to its day
        // grid) comes right before that part: going backwards from the part, it would lead
        // straight back to where the focus is.
        QWidget *lands = w;
        while (lands->focusProxy())
            lands = lands->focusProxy();
        if (lands == start)
            continue;
        if (frame_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this) && FocusTarget(w) == w) {
            // A LostFocus handler that moved the focus on itself has the last word.
            const int moves = focusMoves_;
            if (NotifyFocus(w) && focusMoves_ == moves + 1)
                w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

bool Form::HandleKey(QWidget *w, QKeyEvent *e)
{
    const bool press = e->type() == QEvent::KeyPress;
    int code = VbKeyCode(e);
    const int shift = VbShift(e->modifiers());
    QWidget *target = FocusTarget(w);
    auto *ctl = target != this ? dynamic_cast<Control *>(target) : nullptr;
    if (!press) {
        if (KeyPreview && code)
            SafeCall(QStringLiteral("Form_KeyUp"), [&] { Form_KeyUp(code, shift); });
        if (code && ctl && ctl->KeyUp)
            SafeCall(ctl->HandlerName("KeyUp"), [&] { ctl->KeyUp(code, shift); });
        return code == 0 && VbKeyCode(e) != 0;
    }
    // The scan box learns when it last took a key; which keys are a scan is decided before the
    // pipeline (winbase/ScanQuestions.h).
    NoteScanBoxKey(target, e);
    if (KeyPreview && code) {
        SafeCall(QStringLiteral("Form_KeyDown"), [&] { Form_KeyDown(code, shift); });
        if (code == 0)
            return true;
    }
    // An open cell editor takes Enter (commit), Escape (cancel) and Tab (commit and move to the
    // next cell) before the Default and Cancel buttons and the move to the next control.
    QAbstractItemView *cellView = code == vbKeyReturn || code == vbKeyEscape || code == vbKeyTab
                                      ? CellEditorView(w, target)
                                      : nullptr;
    // Enter presses the focused button or else the Default button; Escape the Cancel button.
    if (!cellView && (code == vbKeyReturn || code == vbKeyEscape)) {
        if (auto *btn = dynamic_cast<CommandButton *>(ctl); btn && code == vbKeyReturn) {
            btn->ClickByUser();
            return true;
        }
        for (Control *c : AllControls()) {
            auto *b = dynamic_cast<CommandButton *>(c);
            if (b && (code == vbKeyReturn ? b->Default() : b->Cancel()) && b->isEnabled() && b->isVisibleTo(this)) {
                b->Press();
                return true;
            }
        }
        // A window without a Cancel button leaves on Escape as its Exit, Close or Cancel button
        // does, and a modal one without any as its close box does; not from a drop-down list or a
        // menu, whose Escape closes only them.
        if (code == vbKeyEscape && shift == 0 && EscapeLeaves(this) && w->window()->windowType() != Qt::Popup) {
            if (PressCloseControl(this, frame_))
                return true;
            if (IsShownModal()) {
                close();
                return true;
            }
        }
    }
    if (code && ctl && ctl->KeyDown) {
        SafeCall(ctl->HandlerName("KeyDown"), [&] { ctl->KeyDown(code, shift); });
        if (code == 0)
            return true;
    }
    int ascii = VbKeyAscii(e);
    if (ascii) {
        const int original = ascii;
        if (KeyPreview)
            SafeCall(QStringLiteral("Form_KeyPress"), [&] { Form_KeyPress(ascii); });
        // A number box's mask, in the box itself so that every window's number boxes share it.
        if (auto *box = dynamic_cast<TextBox *>(ctl); ascii && box)
            ascii = box->TypedKey(e, ascii);
        if (ascii && ctl && ctl->KeyPress)
            SafeCall(ctl->HandlerName("KeyPress"), [&] { ctl->KeyPress(ascii); });
        if (ascii == 0)
            return true;
        if (ascii != original) {
            // The handler typed another character: deliver that one instead.
            const QChar ch(ascii);
            const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent replacement(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            Repost(w, &replacement);
            return true;
        }
    }
    if (cellView && (code == vbKeyReturn || code == vbKeyEscape || code == vbKeyTab)) {
        EndCellEdit(this, cellView, target, code, e);
        return true;
    }
    // Tab moves through the controls ourselves, so that LostFocus/GotFocus run even when the
    // window system delivers no focus events.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & Qt::ControlModifier)) {
        if (!qobject_cast<QPlainTextEdit *>(target) || static_cast<QPlainTextEdit *>(target)->tabChangesFocus() ||
            static_cast<QPlainTextEdit *>(target)->isReadOnly()) {
            SendTab(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return false;
}

} // namespace tb::forms
