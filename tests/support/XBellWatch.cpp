/*
 * Opens its own connection to the session's display, selects bell notices from the X keyboard
 * extension and tallies them on request. If set-up fails, dpy_ stays null, error_ holds the reason
 * and the count stays 0. WaitFor polls Count, which drains the queue into a running total, so
 * bells counted earlier also satisfy a later wait.
 */
#include "support/XBellWatch.h"
#include "support/XSession.h"

#include <QElapsedTimer>
#include <QThread>

// Xlib last: its macros (None, Bool, Status...) must not meet Qt's names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>

namespace tb::test {

XBellWatch::XBellWatch(const XSession &session)
{
    Display *dpy = XOpenDisplay(session.Display().toLatin1().constData());
    if (!dpy) {
        error_ = QStringLiteral("cannot open display ") + session.Display();
        return;
    }
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(dpy, &opcode, &xkbEvent_, &error, &major, &minor) ||
        !XkbSelectEvents(dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        error_ = QStringLiteral("no X keyboard extension on ") + session.Display();
        XCloseDisplay(dpy);
        return;
    }
    // This round trip makes the server process the selection before the constructor returns, so
    // bells rung afterwards are reported.
    XSync(dpy, False);
    dpy_ = dpy;
}

XBellWatch::~XBellWatch()
{
    if (dpy_) XCloseDisplay(dpy_);
}

int XBellWatch::Count()
{
    if (!dpy_) return 0;
    XSync(dpy_, False);
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type == xkbEvent_ && reinterpret_cast<XkbAnyEvent *>(&ev)->xkb_type == XkbBellNotify) ++count_;
    }
    return count_;
}

bool XBellWatch::WaitFor(int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (Count() < count) {
        if (t.elapsed() > timeoutMs) return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace tb::test
