#include "repair_orders/SerialPort.h"

#include "core/zModLog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include "repair_orders/MSComm.h"

#include <QFile>
#include <QPointer>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

int16_t CabinetComPort = 0;

namespace {

// The control that holds the cabinet's line: set by SetupCabinetPort. A main menu loaded afresh
// brings a control of its own that holds the initial port and line again.
QPointer<MSComm> cabinetLine;

// MSComm1 on the main menu; a control of the module's own while no main menu is loaded (so the
// port number and line settings still carry from one call to the next).
MSComm *Comm()
{
    if (forms::Form *menu = forms::Forms::Find(QStringLiteral("frmMenu")))
        if (auto *c = menu->findChild<MSComm *>(QStringLiteral("MSComm1")))
            return c;
    static MSComm own;
    return &own;
}

forms::Timer *LockTimer()
{
    if (forms::Form *menu = forms::Forms::Find(QStringLiteral("frmMenu")))
        return menu->findChild<forms::Timer *>(QStringLiteral("LockTimer"));
    return nullptr;
}

QString PortText(MSComm *c) { return QStringLiteral("COM") + QString::number(c->CommPort()) + QStringLiteral(" (") + c->Device() + QStringLiteral(")"); }

// The six commands, each followed by a 200 ms pause; a port that would not open or take a write
// is named once in a warning and the sequence goes on.
void SendTwice(MSComm *c, const char *command)
{
    bool warned = false;
    try {
        c->SetPortOpen(true);
    } catch (const std::exception &e) {
        LogWarning(QStringLiteral("Cabinet lock port ") + PortText(c) + QStringLiteral(" could not be opened: ") +
                   QString::fromUtf8(e.what()));
        warned = true;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int lock = 1; lock <= 3; ++lock) {
            try {
                if (c->PortOpen())
                    c->Output(QByteArray(command) + QByteArray::number(lock) + '\r');
            } catch (const std::exception &e) {
                if (!warned)
                    LogWarning(QStringLiteral("Cabinet lock command could not be written to ") + PortText(c) +
                               QStringLiteral(": ") + QString::fromUtf8(e.what()));
                warned = true;
            }
            sys::CurrentClock().SleepMs(200);
        }
    IgnoreErrors([&] { c->SetPortOpen(false); });
}

} // namespace

bool ComPortExists(int16_t port)
{
    if (port < 1)
        return false;
    // Opening without reading or writing, as a probe; nothing is sent.
    const QByteArray dev = QFile::encodeName(ComDevice(port));
    const int fd = ::open(dev.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QVector<int16_t> ListComPorts()
{
    QVector<int16_t> ports;
    for (int16_t p = 1; p <= 16; ++p)
        if (ComPortExists(p))
            ports.append(p);
    return ports;
}

void SetupCabinetPort()
{
    MSComm *c = Comm();
    c->SetSettings(QStringLiteral("38400,N,8,1"));
    c->SetHandshaking(0);
    cabinetLine = c;
}

void OpenCabinetLocks()
{
    MSComm *c = Comm();
    IgnoreErrors([&] { c->SetCommPort(CabinetComPort); });
    SendTwice(c, "open*");
    if (forms::Timer *t = LockTimer())
        IgnoreErrors([&] {
            t->SetEnabled(false);
            t->SetInterval(1000);
            t->SetEnabled(true);
        });
}

void CloseCabinetLocks()
{
    MSComm *c = Comm();
    // Before the quick-invoice launcher has set the cabinet's line up in this run, the control
    // still holds its initial port and line, which are not the cabinet's: relock on the cabinet's.
    if (cabinetLine != c) {
        IgnoreErrors([] { SetupCabinetPort(); });
        IgnoreErrors([&] { c->SetCommPort(CabinetComPort); });
    }
    SendTwice(c, "close*");
    if (forms::Timer *t = LockTimer())
        IgnoreErrors([&] { t->SetEnabled(false); });
}

} // namespace tb
