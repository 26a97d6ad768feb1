/*
 * Opens a pseudo-terminal pair and reads back what was written to the slave and how its line was
 * set. Bytes come from the non-blocking master through Read, on which ReadCommand builds; pending_
 * carries bytes read beyond a command over to the next call of either. LineSettings asks the slave
 * instead.
 */
#include "support/PseudoTerminal.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tb::test {

PseudoTerminal::PseudoTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        ::close(master_);
        // Marks the end as closed, so that IsOpen says no and the destructor does not close the
        // descriptor twice.
        master_ = -1;
        return;
    }
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

QByteArray PseudoTerminal::Read(int waitMs)
{
    // Bytes left over by ReadCommand come first, and having some means this call will not wait.
    QByteArray out = pending_;
    pending_.clear();
    if (master_ < 0)
        return out;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        char buf[256];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more for now: wait for the first bytes only, never once some have arrived.
        const int left = waitMs - static_cast<int>(timer.elapsed());
        if (!out.isEmpty() || left <= 0)
            return out;
        // Sleeps until bytes arrive or the time left runs out; the loop then reads them all.
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            return out;
    }
}

QByteArray PseudoTerminal::ReadCommand(int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray got;
    for (;;) {
        got += Read(qMax(0, waitMs - static_cast<int>(timer.elapsed())));
        const qsizetype cr = got.indexOf('\r');
        if (cr >= 0) {
            // From "A\rB\r" this returns "A\r" and keeps "B\r" for the next call.
            pending_ = got.mid(cr + 1) + pending_;
            return got.left(cr + 1);
        }
        // Out of time: the unfinished bytes are handed over, not kept.
        if (timer.elapsed() >= waitMs)
            return got;
    }
}

PseudoTerminal::Line PseudoTerminal::LineSettings() const
{
    Line l;
    termios t{};
    // The settings belong to the terminal device, so this descriptor sees what another opener of
    // the slave has set.
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0)
        return l;
    switch (::cfgetospeed(&t)) {
    case B1200: l.baud = 1200; break;
    case B2400: l.baud = 2400; break;
    case B4800: l.baud = 4800; break;
    case B9600: l.baud = 9600; break;
    case B19200: l.baud = 19200; break;
    case B38400: l.baud = 38400; break;
    case B57600: l.baud = 57600; break;
    case B115200: l.baud = 115200; break;
    // -1 tells an unlisted speed from 0, which means the settings could not be read.
    default: l.baud = -1; break;
    }
    switch (t.c_cflag & CSIZE) {
    case CS5: l.dataBits = 5; break;
    case CS6: l.dataBits = 6; break;
    case CS7: l.dataBits = 7; break;
    default: l.dataBits = 8; break;
    }
    l.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    l.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    l.rtsCts = (t.c_cflag & CRTSCTS) != 0;
    l.xonXoff = (t.c_iflag & (IXON | IXOFF)) != 0;
    l.raw = !(t.c_oflag & OPOST);
    return l;
}

} // namespace tb::test
