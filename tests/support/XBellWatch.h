#pragma once
// The display's bell as a program on an XSession rings it: the X keyboard extension tells every
// client that asks of each Bell request (XBell, xcb_bell, QApplication::beep on xcb), also on a
// server without a speaker. Counted from the watch's start:
//
//   test::XBellWatch bells(session);
//   ... the key that must ring ...
//   EXPECT_TRUE(bells.WaitFor(1, 2000));
#include <QString>

struct _XDisplay;

namespace tb::test {

class XSession;

class XBellWatch {
public:
    explicit XBellWatch(const XSession &session);
    ~XBellWatch();
    XBellWatch(const XBellWatch &) = delete;
    XBellWatch &operator=(const XBellWatch &) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    QString Error() const { return error_; }
    int Count();                                  // the bells the server has told of so far
    bool WaitFor(int count, int timeoutMs);       // true once Count() reaches count

private:
    _XDisplay *dpy_ = nullptr;
    int xkbEvent_ = 0;
    int count_ = 0;
    QString error_;
};

} // namespace tb::test
