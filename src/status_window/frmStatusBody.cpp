#include "status_window/frmStatusBody.h"
#include "platform/forms/Commands.h"
#include "platform/forms/DesignFonts.h"
#include "platform/forms/Placement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace tb {

using namespace forms;

namespace {

constexpr int kBarLeft = 120, kBarTop = 1440, kBarWidth = 7335, kBarHeight = 375;
constexpr int kCancelWidth = 1215, kCancelGap = 120;

bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// While it lives, user input reaches only the status window's Cancel button (a click) and the
// window itself (Escape, which the window's keys turn into that click); everything else is
// dropped, not kept for later: it was meant for windows that are busy, and could otherwise act
// long after, on what the work left. Paints, timers and window-system events pass as before.
// A click on another window of the program, or the window manager activating one (its title bar
// clicked), would leave the status window beneath it, its Cancel out of reach: the status window
// is brought back to the front with the keyboard instead, so that Escape reaches it again.
class CancelClickOnly : public QObject {
public:
    CancelClickOnly(QWidget *window, QWidget *button) : window_(window), button_(button)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CancelClickOnly() override { QCoreApplication::instance()->removeEventFilter(this); }
    CancelClickOnly(const CancelClickOnly &) = delete;
    CancelClickOnly &operator=(const CancelClickOnly &) = delete;

protected:
    bool eventFilter(QObject *to, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            if (window_ && to->isWidgetType() && static_cast<QWidget *>(to)->isWindow() && to != window_) BringBack();
            return false;
        }
        if (!IsUserInput(e->type())) return false;
        if (!window_ || !button_) return true;
        if (to == button_) return e->type() == QEvent::Shortcut;
        const bool ownWindow = to == window_->windowHandle() ||
                               (to->isWidgetType() && static_cast<QWidget *>(to)->window() == window_);
        if (!ownWindow) {
            if (e->type() == QEvent::MouseButtonPress) BringBack();
            return true;
        }
        // The window's own QWindow hands mouse events on to the widget under the mouse (which
        // comes back here); keys go on only when they are Escape.
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
                         e->type() == QEvent::ShortcutOverride;
        if (key) return static_cast<QKeyEvent *>(e)->key() != Qt::Key_Escape;
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                           e->type() == QEvent::MouseMove;
        return !(mouse && to == window_->windowHandle());
    }

private:
    void BringBack()
    {
        if (!window_->isVisible()) return;
        window_->raise();
        window_->activateWindow();
        if (button_) button_->setFocus();
    }

    QPointer<QWidget> window_, button_;
};

} // namespace

frmStatusBody::frmStatusBody(QString caption, QString defaultHint)
    : Form(QStringLiteral("frmStatus")), caption_(std::move(caption)), defaultHint_(std::move(defaultHint))
{
}

// The status routines must never reach a window that is gone.
frmStatusBody::~frmStatusBody()
{
    if (CurrentStatusSink() == this) SetStatusSink(nullptr);
}

void frmStatusBody::CreateControls()
{
    SetCaption(caption_);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSize(7575, 3015);
    auto label = [this](const char *name, int top, int height) {
        auto *l = Add<Label>(QString::fromLatin1(name));
        l->SetFont(forms::DesignFontFamily(), 9.75);
        l->SetAlignment(2);
        l->Move(120, top, 7335, height);
        return l;
    };
    lblStatus = label("lblStatus", 120, 1095);
    lblStatus->SetWordWrap(true);
    Bar = Add<ProgressBar>(QStringLiteral("Bar"));
    Bar->Move(kBarLeft, kBarTop, kBarWidth, kBarHeight);
    Bar->SetShowCount(true);
    Bar->SetVisible(false);
    lblStatus2 = label("lblStatus2", 1920, 255);
    lblStatus2->SetFont(forms::DesignFontFamily(), 8.25);
    lblStatus2->SetCaption(defaultHint_);
    txtStatus = Add<MultiLineTextBox>(QStringLiteral("txtStatus"));
    txtStatus->SetFont(forms::DesignFontFamily(), 8.25);
    txtStatus->Move(120, 2280, 7335, 2535);
    txtStatus->SetLocked(true);
    txtStatus->SetVisible(false);
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("Cancel"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move(kBarLeft + kBarWidth - kCancelWidth, kBarTop, kCancelWidth, kBarHeight);
    cmdCancel->SetVisible(false);
    cmdCancel->Click = [] { RequestStatusCancel(); };
    // Its Cancel and Escape are the one way to stop the command that shows it.
    TakesInputWhileCommandsRun(this);
    // The log box is hidden: the window starts collapsed.
    heightTwips_ = static_cast<int>(CollapsedHeight());
    SetHeight(heightTwips_);
}

// The close box only hides the window; its state stays for the next time it shows.
void frmStatusBody::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    if (UnloadMode == vbFormControlMenu) {
        Cancel = 1;
        Hide();
    }
}

void frmStatusBody::SetMessage(const QString &text) { EnsureLoaded(); lblStatus->SetCaption(text); }
void frmStatusBody::SetHint(const QString &text) { EnsureLoaded(); lblStatus2->SetCaption(text); }
void frmStatusBody::SetPaneText(const QString &) {}
// The frame is known only once the window shows: the height set while hidden is applied again,
// so that the outer height is the one set.
// Work started from a modal window (the product import's save) shows the status window while that
// window is up. The window manager keeps a modal window above every other window of the program,
// so the status window would count unseen beneath it: it is shown as the modal window's own
// (transient) window, which the window manager keeps above it. Without a modal window it stands
// on its own again.
void frmStatusBody::ShowWindow()
{
    if (!isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == this) modal = nullptr;
        if (modal) modal->winId();
        winId();
        if (QWindow *own = windowHandle()) own->setTransientParent(modal ? modal->windowHandle() : nullptr);
    }
    Show();
    if (heightTwips_ > 0) SetHeight(heightTwips_);
    // Escape stops the work straight away: the window has the keyboard, on its Cancel button.
    if (cmdCancel && cmdCancel->isVisibleTo(this)) cmdCancel->setFocus();
}
void frmStatusBody::HideWindow() { Hide(); }
// Work that can stop takes no other input here either: its window shows while the work runs.
void frmStatusBody::DoEvents()
{
    if (cmdCancel && cmdCancel->isVisibleTo(this)) return KeepPainted();
    QCoreApplication::processEvents();
    KeepHeightSet();
}
// Paints and window-system events only: a key or click waits for the end of the work, which may be
// in the middle of a transaction. Work that can stop lets its Cancel click through, and nothing
// else.
void frmStatusBody::KeepPainted()
{
    if (!cmdCancel || !cmdCancel->isVisibleTo(this)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        const CancelClickOnly only(this, cmdCancel);
        QCoreApplication::processEvents();
    }
    KeepHeightSet();
}
// Shown again after a hide, the window is mapped anew, and the window manager may give it the
// height it had when it was hidden (collapsed), over the one set since: the status log's first line
// expands it at once, before the manager has it. The window would then stand collapsed through the
// work, cutting its status log off, while it counts itself expanded. While the work runs its height
// is the routines', so the one set is applied again whenever it is lost. The manager may also drop
// the expansion asked just after the show, while it is still taking the window on, and keep the
// window collapsed while the toolkit counts it expanded: that height is asked for again too.
void frmStatusBody::KeepHeightSet()
{
    if (heightTwips_ <= 0 || !isVisible()) return;
    if (Height() != heightTwips_) SetHeight(heightTwips_);
    AskSizeAgainWhereDropped(this);
}

void frmStatusBody::SetBarText(const QString &text) { EnsureLoaded(); Bar->SetCountText(text); }

// The bar gives the button room at its right end, and takes it back after.
void frmStatusBody::SetCancelVisible(bool visible)
{
    EnsureLoaded();
    Bar->Move(kBarLeft, kBarTop, visible ? kBarWidth - kCancelWidth - kCancelGap : kBarWidth, kBarHeight);
    cmdCancel->SetVisible(visible);
    if (visible && Shown()) cmdCancel->setFocus();
}
void frmStatusBody::SetHourglass(bool on) { SetScreenMousePointer(on ? vbHourglass : vbDefault); }
void frmStatusBody::SetBarMin(float v) { EnsureLoaded(); Bar->SetMin(v); }
void frmStatusBody::SetBarMax(float v) { EnsureLoaded(); Bar->SetMax(v); }
void frmStatusBody::SetBarValue(float v) { EnsureLoaded(); Bar->SetValue(v); }
void frmStatusBody::SetBarVisible(bool v) { EnsureLoaded(); Bar->SetVisible(v); }
void frmStatusBody::RepaintBar() { EnsureLoaded(); Bar->Refresh(); }
QString frmStatusBody::LogText() const { return txtStatus ? txtStatus->Text() : QString(); }
void frmStatusBody::SetLogText(const QString &text) { EnsureLoaded(); txtStatus->SetText(text); }
void frmStatusBody::AppendLogText(const QString &text) { EnsureLoaded(); txtStatus->AppendText(text); txtStatus->Refresh(); }
void frmStatusBody::SetLogVisible(bool v) { EnsureLoaded(); txtStatus->SetVisible(v); }
float frmStatusBody::WindowHeight() const { return static_cast<float>(Height()); }
void frmStatusBody::SetWindowHeight(float twips)
{
    EnsureLoaded();
    heightTwips_ = static_cast<int>(twips);
    SetHeight(heightTwips_);
}
float frmStatusBody::HintTop() const { return lblStatus2 ? float(lblStatus2->Top()) : 1920.f; }
float frmStatusBody::MessageHeight() const { return lblStatus ? float(lblStatus->Height()) : 1095.f; }
float frmStatusBody::LogTop() const { return txtStatus ? float(txtStatus->Top()) : 2280.f; }
float frmStatusBody::LogHeight() const { return txtStatus ? float(txtStatus->Height()) : 2535.f; }
// One step per pixel: a finer value would repaint the bar without changing it.
int frmStatusBody::BarSteps() const { return Bar ? Bar->width() : 489; }

} // namespace tb

#include "moc_frmStatusBody.cpp"
