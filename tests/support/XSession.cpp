#include "support/XSession.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <functional>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status, KeyPress...) must not meet Qt's or the test's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tb::test {

namespace {

// A window can go away between the list and the question about it; that is no reason to end the
// test program (Xlib's default handler exits).
int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// The servers end with the test program, also when it dies without running destructors.
void DieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

bool WaitUntil(int timeoutMs, const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QThread::msleep(50);
    }
    return true;
}

Atom AtomOf(Display *d, const char *name) { return XInternAtom(d, name, False); }

// A property as a vector of longs (X returns format-32 items as longs) or bytes.
std::vector<unsigned long> LongProperty(Display *d, ::Window w, const char *name, Atom type)
{
    std::vector<unsigned long> out;
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, AtomOf(d, name), 0, 4096, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        auto *items = reinterpret_cast<unsigned long *>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

QString TitleOf(Display *d, ::Window w)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    QString title;
    if (XGetWindowProperty(d, w, AtomOf(d, "_NET_WM_NAME"), 0, 1024, False, AtomOf(d, "UTF8_STRING"), &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data) XFree(data);
    if (title.isEmpty()) {
        char *name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = QString::fromLatin1(name);
            XFree(name);
        }
    }
    return title;
}

unsigned long KeysymOf(const QString &name)
{
    if (name.size() == 1 && name[0].unicode() >= 0x20 && name[0].unicode() <= 0xff) return name[0].unicode();
    const QString lower = name.toLower();
    if (lower == QLatin1String("ctrl") || lower == QLatin1String("control")) return XK_Control_L;
    if (lower == QLatin1String("alt")) return XK_Alt_L;
    if (lower == QLatin1String("shift")) return XK_Shift_L;
    if (lower == QLatin1String("enter")) return XK_Return;
    if (lower == QLatin1String("pageup")) return XK_Prior;
    if (lower == QLatin1String("pagedown")) return XK_Next;
    return XStringToKeysym(name.toLatin1().constData());
}

} // namespace

XSession::XSession(int width, int height) : width_(width), height_(height)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        error_ = QStringLiteral("%1 is not installed (the packages xvfb and openbox; ./setup.sh installs them)")
                     .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox"));
        return;
    }
    home_ = std::make_unique<QTemporaryDir>();
    if (!home_->isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }

    // The server picks a free display and writes its number to the descriptor once it accepts
    // connections: here its standard output.
    server_ = std::make_unique<QProcess>();
    server_->setChildProcessModifier(DieWithParent);
    server_->setStandardErrorFile(home_->filePath(QStringLiteral("Xvfb.log")));
    server_->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 30000 && server_->state() != QProcess::NotRunning) {
        server_->waitForReadyRead(200);
        number += server_->readAllStandardOutput();
    }
    bool isNumber = false;
    const int n = number.trimmed().toInt(&isNumber);
    if (!isNumber) {
        QFile log(home_->filePath(QStringLiteral("Xvfb.log")));
        log.open(QIODevice::ReadOnly);
        error_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(log.readAll()).right(400);
        Stop();
        return;
    }
    display_ = QStringLiteral(":%1").arg(n);
    XSetErrorHandler(IgnoreXError);
    dpy_ = XOpenDisplay(display_.toLatin1().constData());
    if (!dpy_) {
        error_ = QStringLiteral("cannot open display ") + display_;
        Stop();
        return;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor)) {
        error_ = QStringLiteral("the display has no XTEST extension");
        Stop();
        return;
    }

    wm_ = std::make_unique<QProcess>();
    wm_->setChildProcessModifier(DieWithParent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("HOME"), home_->path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_->filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_->filePath(QStringLiteral("data")));
    wm_->setProcessEnvironment(env);
    wm_->setStandardOutputFile(home_->filePath(QStringLiteral("openbox.log")));
    wm_->setStandardErrorFile(home_->filePath(QStringLiteral("openbox.log")), QIODevice::Append);
    wm_->start(openbox, {QStringLiteral("--sm-disable")});
    // The window manager is ready once it has claimed the screen: its check window on the root.
    ::Display *d = dpy_;
    const bool ready = WaitUntil(20000, [&] {
        return !LongProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty() ||
               wm_->state() == QProcess::NotRunning;
    }) && wm_->state() != QProcess::NotRunning;
    if (!ready) {
        error_ = QStringLiteral("openbox did not start on ") + display_;
        Stop();
    }
}

XSession::~XSession() { Stop(); }

void XSession::Stop()
{
    if (dpy_) XCloseDisplay(dpy_);
    dpy_ = nullptr;
    for (std::unique_ptr<QProcess> *p : {&wm_, &server_}) {
        if (!*p) continue;
        if ((*p)->state() != QProcess::NotRunning) {
            (*p)->terminate();
            if (!(*p)->waitForFinished(5000)) {
                (*p)->kill();
                (*p)->waitForFinished(5000);
            }
        }
        p->reset();
    }
}

bool XSession::Required() { return qEnvironmentVariableIsSet("TB_REQUIRE_X"); }

QProcessEnvironment XSession::Environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), display_);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.remove(QStringLiteral("SESSION_MANAGER"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return base;
}

void XSession::AfterEvent()
{
    XSync(dpy_, False);
    if (pauseMs_ > 0) QThread::msleep(pauseMs_);
}

void XSession::Flush()
{
    if (dpy_) XSync(dpy_, False);
}

void XSession::QueueKey(unsigned long keysym, bool down)
{
    if (!dpy_) return;
    const KeyCode code = XKeysymToKeycode(dpy_, keysym);
    if (code == 0) {
        ADD_FAILURE() << "no key on the display's keyboard for keysym 0x" << std::hex << keysym;
        return;
    }
    XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime);
}

void XSession::SendKey(unsigned long keysym, bool down)
{
    QueueKey(keysym, down);
    AfterEvent();
}

void XSession::KeyDown(const QString &name) { SendKey(KeysymOf(name), true); }
void XSession::KeyUp(const QString &name) { SendKey(KeysymOf(name), false); }

void XSession::Key(const QString &combo)
{
    if (!dpy_) return;
    // "Alt+Down": every part but the last is a modifier held while the last is pressed.
    QStringList parts = combo.split(QLatin1Char('+'));
    if (combo.endsWith(QLatin1Char('+'))) {   // "ctrl++" and "+"
        parts.removeAll(QString());
        parts << QStringLiteral("plus");
    }
    const QString key = parts.takeLast();
    for (const QString &m : parts) QueueKey(KeysymOf(m), true);
    QueueKey(KeysymOf(key), true);
    QueueKey(KeysymOf(key), false);
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) QueueKey(KeysymOf(*it), false);
    AfterEvent();
}

std::vector<std::pair<unsigned long, bool>> XSession::KeysOf(const QString &text) const
{
    std::vector<std::pair<unsigned long, bool>> keys;
    for (QChar c : text) {
        unsigned long sym = c.unicode();
        if (c == QLatin1Char('\n')) sym = XK_Return;
        else if (c == QLatin1Char('\t')) sym = XK_Tab;
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        // The key's first level without Shift, the second with it ("A", "/" and "?").
        int count = 0;
        KeySym *levels = code ? XGetKeyboardMapping(dpy_, code, 1, &count) : nullptr;
        const bool shifted = levels && count > 1 && levels[0] != sym && levels[1] == sym;
        if (levels) XFree(levels);
        if (shifted) keys.emplace_back(XK_Shift_L, true);
        keys.emplace_back(sym, true);
        keys.emplace_back(sym, false);
        if (shifted) keys.emplace_back(XK_Shift_L, false);
    }
    return keys;
}

void XSession::Type(const QString &text)
{
    if (!dpy_) return;
    // The keyboard's levels are asked for first: each question waits for the display's answer and
    // would send the keys queued before it.
    for (const auto &[sym, down] : KeysOf(text)) QueueKey(sym, down);
    AfterEvent();
}

void XSession::TypeByHand(const QString &text, int keyGapMs)
{
    if (!dpy_) return;
    for (QChar c : text) {
        for (const auto &[sym, down] : KeysOf(QString(c))) QueueKey(sym, down);
        XSync(dpy_, False);
        QThread::msleep(std::max(keyGapMs, pauseMs_));
    }
}

void XSession::MoveMouse(QPoint screen)
{
    if (!dpy_) return;
    XTestFakeMotionEvent(dpy_, -1, screen.x(), screen.y(), CurrentTime);
    AfterEvent();
}

void XSession::ButtonDown(int button)
{
    if (!dpy_) return;
    XTestFakeButtonEvent(dpy_, unsigned(button), True, CurrentTime);
    AfterEvent();
}

void XSession::ButtonUp(int button)
{
    if (!dpy_) return;
    XTestFakeButtonEvent(dpy_, unsigned(button), False, CurrentTime);
    AfterEvent();
}

void XSession::Click(QPoint screen, int button)
{
    // A click where the last one was, within the double-click time, is the second half of a double
    // click to the program, which drops it when the first closed a box (a box's Yes clicked twice
    // must not click the window behind; platform/forms/ModalClicks.cpp). A click meant on its own,
    // on a box that has come where the last one went, waits that time out first, as a person's
    // does. The time runs from the display's answer to the last release, so the display's own time
    // between the two is no shorter.
    const QPoint moved = screen - lastClickAt_;
    if (lastClick_.isValid() && std::abs(moved.x()) <= kDoubleClickDistance && std::abs(moved.y()) <= kDoubleClickDistance)
        while (lastClick_.elapsed() < kDoubleClickMs) QThread::msleep(10);
    ClickNow(screen, button);
}

void XSession::ClickNow(QPoint screen, int button)
{
    MoveMouse(screen);
    ButtonDown(button);
    ButtonUp(button);
    lastClick_.start();
    lastClickAt_ = screen;
}

void XSession::DoubleClick(QPoint screen)
{
    // Both clicks inside the double-click time, whatever the pause between events.
    const int pause = pauseMs_;
    pauseMs_ = std::min(pauseMs_, 20);
    ClickNow(screen);
    ClickNow(screen);
    pauseMs_ = pause;
}

std::vector<XSession::Window> XSession::Windows() const
{
    std::vector<Window> out;
    if (!dpy_) return out;
    const ::Window root = DefaultRootWindow(dpy_);
    for (unsigned long id : LongProperty(dpy_, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, id, &a) || a.map_state != IsViewable) continue;
        int x = 0, y = 0;
        ::Window child;
        if (!XTranslateCoordinates(dpy_, id, root, 0, 0, &x, &y, &child)) continue;
        Window w;
        w.id = id;
        w.title = TitleOf(dpy_, id);
        w.client = QRect(x, y, a.width, a.height);
        const std::vector<unsigned long> e = LongProperty(dpy_, id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        w.frame = e.size() == 4 ? w.client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3])) : w.client;
        out.push_back(w);
    }
    return out;
}

std::optional<XSession::Window> XSession::FindWindow(const QString &title, bool exact) const
{
    for (const Window &w : Windows())
        if (exact ? w.title == title : w.title.contains(title)) return w;
    return std::nullopt;
}

std::optional<XSession::Window> XSession::WaitForWindow(const QString &title, int timeoutMs, bool exact) const
{
    std::optional<Window> found;
    WaitUntil(timeoutMs, [&] { return (found = FindWindow(title, exact)).has_value(); });
    return found;
}

bool XSession::WaitForNoWindow(const QString &title, int timeoutMs, bool exact) const
{
    return WaitUntil(timeoutMs, [&] { return !FindWindow(title, exact); });
}

std::optional<XSession::Window> XSession::ActiveWindow() const
{
    if (!dpy_) return std::nullopt;
    const std::vector<unsigned long> a = LongProperty(dpy_, DefaultRootWindow(dpy_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (a.empty() || a[0] == 0) return std::nullopt;
    for (const Window &w : Windows())
        if (w.id == a[0]) return w;
    return std::nullopt;
}

bool XSession::HasKeyboard(const Window &w) const
{
    if (!dpy_) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    // None and PointerRoot are no windows; the walk up ends at the root.
    for (::Window at = focus; at > PointerRoot;) {
        if (at == w.id) return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy_, at, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (at == root) return false;
        at = parent;
    }
    return false;
}

namespace {
void SendRootMessage(Display *d, ::Window w, const char *type, const long (&data)[5])
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = AtomOf(d, type);
    e.xclient.format = 32;
    for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}
} // namespace

void XSession::Focus(const Window &w)
{
    if (!dpy_) return;
    XSetInputFocus(dpy_, w.id, RevertToParent, CurrentTime);
    AfterEvent();
}

void XSession::Activate(const Window &w)
{
    if (!dpy_) return;
    SendRootMessage(dpy_, w.id, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});   // 2: asked by a pager
    AfterEvent();
}

void XSession::MoveResize(const Window &w, const QRect &client)
{
    if (!dpy_) return;
    // Static gravity: x and y are the client's own position; bits 8-11 say all four are given,
    // bits 12-13 that a pager asks.
    const long flags = 10 | (0xF << 8) | (2 << 12);
    SendRootMessage(dpy_, w.id, "_NET_MOVERESIZE_WINDOW", {flags, client.x(), client.y(), client.width(), client.height()});
    AfterEvent();
}

void XSession::Maximize(const Window &w)
{
    if (!dpy_) return;
    // 1: add both states; 2: asked by a pager.
    SendRootMessage(dpy_, w.id, "_NET_WM_STATE",
                    {1, long(AtomOf(dpy_, "_NET_WM_STATE_MAXIMIZED_VERT")), long(AtomOf(dpy_, "_NET_WM_STATE_MAXIMIZED_HORZ")), 2, 0});
    AfterEvent();
}

QImage XSession::Grab() const
{
    if (!dpy_) return {};
    XImage *image = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage out(width_, height_, QImage::Format_RGB32);
    // The server's 24-bit screen keeps a pixel as 0x00RRGGBB in 32 bits, as QImage's RGB32 does.
    const bool same = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->blue_mask == 0xff;
    for (int y = 0; y < height_; ++y) {
        if (same) {
            std::memcpy(out.scanLine(y), image->data + y * image->bytes_per_line, size_t(width_) * 4);
            continue;
        }
        for (int x = 0; x < width_; ++x) out.setPixel(x, y, 0xff000000u | unsigned(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    return out;
}

bool XSession::Screenshot(const QString &pngPath) const
{
    const QImage image = Grab();
    if (image.isNull()) return false;
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    return image.save(pngPath, "PNG");
}

} // namespace tb::test
