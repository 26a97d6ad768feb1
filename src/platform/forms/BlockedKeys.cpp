#include "platform/forms/BlockedKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace tb::forms {

#if QT_CONFIG(xcb)
namespace {

QWindow *TopLevelOfXWindow(xcb_window_t id)
{
    if (id == XCB_NONE)
        return nullptr;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *w : windows)
        if (w->handle() && xcb_window_t(w->winId()) == id)
            return w;
    return nullptr;
}

// The modal window that keeps the keyboard from `w`: the program's topmost modal window, unless
// `w` is that window, a window it opened (a box over a modal dialog) or a popup.
QWindow *BlockingModal(QWindow *w)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!w || !modal || !modal->isVisible() || w->type() == Qt::Popup)
        return nullptr;
    for (QWindow *t = w; t; t = t->transientParent())
        if (t == modal)
            return nullptr;
    return modal;
}

// The toolkit gives a key to the window that last took the keyboard (a window it blocks hands the
// keyboard on to its modal window instead of taking it), else to the window the key came to, and
// drops it unseen when a modal window blocks that one. Such a key was pressed for the modal window
// (a box on the screen to which the window manager has not yet moved the keyboard): it is held,
// the modal window asks for the keyboard, and once the window system has given it the held keys
// are sent to it, in their order, through the display.
class BlockedKeys : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            auto *in = reinterpret_cast<xcb_focus_in_event_t *>(event);
            if (in->detail == XCB_NOTIFY_DETAIL_POINTER)
                return false;
            QWindow *w = TopLevelOfXWindow(in->event);
            focus_ = w && !BlockingModal(w) ? in->event : xcb_window_t(XCB_NONE);
            if (focus_ != XCB_NONE)
                SendHeld(focus_);
            return false;
        }
        case XCB_FOCUS_OUT:
            if (reinterpret_cast<xcb_focus_out_event_t *>(event)->detail != XCB_NOTIFY_DETAIL_POINTER)
                focus_ = XCB_NONE;
            return false;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: return Hold(*reinterpret_cast<xcb_key_press_event_t *>(event));
        default: return false;
        }
    }

private:
    bool Hold(const xcb_key_press_event_t &key)
    {
        QWindow *modal = BlockingModal(TopLevelOfXWindow(focus_ != XCB_NONE ? focus_ : key.event));
        if (!modal)
            return false;
        if (modal != heldFor_) {
            held_.clear();
            heldFor_ = modal;
        }
        // The release of a key whose press the window behind had is dropped, as the toolkit does.
        const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
        if (!press && std::none_of(held_.begin(), held_.end(), [&](const xcb_key_press_event_t &k) {
                return (k.response_type & 0x7f) == XCB_KEY_PRESS && k.detail == key.detail;
            }))
            return false;
        held_.push_back(key);
        if (held_.size() == 1)
            modal->requestActivate();
        return true;
    }

    // The window `to` has the keyboard: the keys held for the modal window go there, as long as
    // that window is still up (keys for a box answered by the mouse meanwhile are dropped).
    void SendHeld(xcb_window_t to)
    {
        if (held_.empty())
            return;
        std::vector<xcb_key_press_event_t> keys;
        keys.swap(held_);
        const bool up = heldFor_ && heldFor_->isVisible();
        heldFor_ = nullptr;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!up || !connection)
            return;
        for (xcb_key_press_event_t k : keys) {
            k.response_type &= 0x7f;
            k.event = to;
            k.child = XCB_NONE;
            xcb_send_event(connection, false, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&k));
        }
        xcb_flush(connection);
    }

    xcb_window_t focus_ = XCB_NONE;
    std::vector<xcb_key_press_event_t> held_;
    QPointer<QWindow> heldFor_;
};

} // namespace
#endif

void InstallBlockedKeys()
{
#if QT_CONFIG(xcb)
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    static BlockedKeys *filter = [] {
        auto *f = new BlockedKeys;
        qGuiApp->installNativeEventFilter(f);
        return f;
    }();
    (void)filter;
#endif
}

} // namespace tb::forms
