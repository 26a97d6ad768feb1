#include "platform/forms/Prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace tb::forms {
namespace {
QString TitleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// A prompt hands the focus back to the control that had it when it closes, unless something
// moved that window's focus while the prompt was up (a focus move that was waiting for its turn).
class FocusReturn {
public:
    FocusReturn() : control_(QApplication::focusWidget()) {}
    ~FocusReturn()
    {
        QWidget *c = control_;
        if (!c || !c->isVisible() || !c->isEnabled() || QApplication::focusWidget() == c)
            return;
        QWidget *now = c->window()->focusWidget();
        if (now && now != c)
            return;
        // Without a window manager nothing brings the window back once the box is gone.
        if (!c->window()->isActiveWindow())
            c->window()->activateWindow();
        c->setFocus(Qt::PopupFocusReason);
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> control_;
};

// Waits until the window system has uncovered a window of ours: its first expose since the watch
// began, or the time is up.
class Uncovered : public QObject {
public:
    explicit Uncovered(const std::vector<QPointer<QWidget>> &windows)
    {
        for (const QPointer<QWidget> &w : windows)
            if (QWindow *handle = w ? w->windowHandle() : nullptr) {
                handle->installEventFilter(this);
                handles_.push_back(handle);
            }
    }
    ~Uncovered() override
    {
        for (const QPointer<QWindow> &h : handles_)
            if (h)
                h->removeEventFilter(this);
    }
    Uncovered(const Uncovered &) = delete;
    Uncovered &operator=(const Uncovered &) = delete;

    void Wait(int ms)
    {
        if (handles_.empty())
            return;
        QTimer::singleShot(ms, &loop_, &QEventLoop::quit);
        // The keys and clicks that come meanwhile wait for the caller's work, as they would
        // without the wait; they never reach the window behind the box in between.
        loop_.exec(QEventLoop::ExcludeUserInputEvents);
        // What the events handled meanwhile have left to do (the end of a window's activation,
        // which would otherwise take a focus the caller now gives for the window system's
        // restoring one) is done before the caller goes on, as the event loop would do it next.
        QCoreApplication::sendPostedEvents();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow *>(o)->isExposed())
            loop_.quit();   // after this event, which paints what was uncovered
        return false;
    }

private:
    std::vector<QPointer<QWindow>> handles_;
    QEventLoop loop_;
};

// Whether the windows of this X display are drawn by a window manager without a compositor: only
// then does a window that a box covered wait for an exposure before it is painted again. Under a
// compositor it keeps its picture and sees no exposure, so waiting for one would only delay.
bool UncoveredWindowsAreExposed()
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // The compositor's selection, named once per run; who owns it is asked at each box, since a
    // compositor may start or stop while the program runs.
    static const xcb_atom_t selection = [c] {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        return a;
    }();
    bool composited = false;
    if (selection != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        composited = owner && owner->owner != XCB_NONE;
        std::free(owner);
    }
    return !composited;
#else
    return false;
#endif
}

// A box the user has answered is gone from the screen before the caller's next step runs, which
// may be slow work that keeps the event loop from repainting for seconds (the cabinet's locks, a
// report): what it covered is painted again at once. Otherwise the box stays on the screen as if
// the key had not been taken, and the user presses it again. Under a window manager the box's
// frame stays on the screen until the manager has seen the box go; only then are the windows
// under it exposed, so they are painted when that exposure comes (waited for a moment at most).
void RepaintCovered(QWidget *box, const QRect &covered)
{
    std::vector<QPointer<QWidget>> under;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible() && w->frameGeometry().intersects(covered))
            under.emplace_back(w);
    Uncovered uncovered(UncoveredWindowsAreExposed() ? under : decltype(under){});
    if (box)
        box->hide();
    for (const QPointer<QWidget> &w : under)
        if (w)
            w->repaint();
    uncovered.Wait(1000);
}
} // namespace

int Prompts::MsgBox(const QString &prompt, int style, const QString &title)
{
    const FocusReturn focus;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(TitleOr(title));
    box.setText(prompt);
    switch (style & 0x70) {
    case vb::vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { const char *text; int result; };
    std::vector<B> buttons;
    switch (style & 7) {
    case vb::vbOKCancel: buttons = {{"OK", vb::vbOK}, {"Cancel", vb::vbCancel}}; break;
    case vb::vbAbortRetryIgnore: buttons = {{"&Abort", vb::vbAbort}, {"&Retry", vb::vbRetry}, {"&Ignore", vb::vbIgnore}}; break;
    case vb::vbYesNoCancel: buttons = {{"&Yes", vb::vbYes}, {"&No", vb::vbNo}, {"Cancel", vb::vbCancel}}; break;
    case vb::vbYesNo: buttons = {{"&Yes", vb::vbYes}, {"&No", vb::vbNo}}; break;
    case vb::vbRetryCancel: buttons = {{"&Retry", vb::vbRetry}, {"Cancel", vb::vbCancel}}; break;
    default: buttons = {{"OK", vb::vbOK}}; break;
    }
    std::vector<QPushButton *> made;
    for (const B &b : buttons)
        made.push_back(box.addButton(QString::fromLatin1(b.text), QMessageBox::ActionRole));
    const size_t def = std::min<size_t>((style & 0x300) / 256, made.size() - 1);
    box.setDefaultButton(made[def]);
    // Escape answers Cancel where there is one (OK for a lone OK button), as in Windows.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].result == vb::vbCancel || buttons.size() == 1)
            box.setEscapeButton(made[i]);
    box.exec();
    RepaintCovered(&box, box.frameGeometry());
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return buttons[i].result;
    return buttons.size() == 1 ? vb::vbOK : vb::vbCancel;
}

QString Prompts::InputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled)
{
    const FocusReturn focus;
    bool ok = false;
    const QPointer<QWidget> parent = QApplication::activeWindow();
    const QString text = QInputDialog::getText(parent, TitleOr(title), prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    if (parent)
        RepaintCovered(nullptr, parent->frameGeometry());
    if (cancelled)
        *cancelled = !ok;
    return ok ? text : QString();
}

QString Prompts::MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled)
{
    const FocusReturn focus;
    bool ok = false;
    const QPointer<QWidget> parent = QApplication::activeWindow();
    const QString text = QInputDialog::getText(parent, TitleOr(title), prompt,
                                               QLineEdit::Password, QString(), &ok);
    if (parent)
        RepaintCovered(nullptr, parent->frameGeometry());
    if (cancelled)
        *cancelled = !ok;
    return ok ? text : QString();
}

QString Prompts::OpenFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString Prompts::SaveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

QString Prompts::FolderName(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
}

void Prompts::Install()
{
    static Prompts prompts;
    vb::SetPromptHandler(&prompts);
}

} // namespace tb::forms
