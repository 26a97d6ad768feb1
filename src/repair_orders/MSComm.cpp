/*
 * Drives a serial port through QSerialPort. Port number, line settings and handshaking are only
 * stored by their setters; SetPortOpen(true) reads them, opens the device and applies them, so a
 * change to settings or handshaking made while the port is open waits for the next opening. Output
 * then needs an open port. Refusals and failures are thrown as vb::Error through Fail.
 */
#include "repair_orders/MSComm.h"

#include "core/zModINI.h"
#include "platform/system/FixedNames.h"
#include "platform/vb/VbError.h"

#include <QSerialPort>

namespace tb {

namespace {
[[noreturn]] void Fail(const QString &text) { throw vb::Error(vb::errCommPort, text); }
} // namespace

QString ComDevice(int port)
{
    return sys::ComPortDevice(port, ReadINI(QStringLiteral("SerialPorts"), QStringLiteral("COM") + QString::number(port),
                                            QString(), QStringLiteral("-")));
}

MSComm::MSComm(QObject *parent) : QObject(parent) {}
// Defaulted here because the header only forward declares QSerialPort, and unique_ptr needs the
// full type to delete it.
MSComm::~MSComm() = default;

void MSComm::SetCommPort(int port)
{
    if (port < 1 || port > 16)
        Fail(QStringLiteral("Invalid port number"));
    // Device() and the error texts work from port_, so a new number during an open connection
    // would make them name the wrong port.
    if (PortOpen())
        Fail(QStringLiteral("Port already open"));
    port_ = port;
}

void MSComm::SetSettings(const QString &s)
{
    const QStringList p = s.split(QLatin1Char(','));
    bool ok = p.size() == 4;
    if (ok) {
        int baud = p[0].trimmed().toInt(&ok);
        // The length test is needed because contains() also accepts an empty text and runs such as
        // "EO".
        ok = ok && baud > 0 && QStringLiteral("NEOMS").contains(p[1].trimmed().toUpper()) && p[1].trimmed().size() == 1;
        // Text that is no number converts to 0, which the range 5 to 8 refuses.
        const int data = p[2].trimmed().toInt();
        ok = ok && data >= 5 && data <= 8 && (p[3].trimmed() == QLatin1String("1") || p[3].trimmed() == QLatin1String("2"));
    }
    if (!ok)
        Fail(QStringLiteral("Invalid setting: ") + s);
    settings_ = s;
}

QString MSComm::Device() const { return ComDevice(port_); }

bool MSComm::PortOpen() const { return serial_ && serial_->isOpen(); }

void MSComm::SetPortOpen(bool open)
{
    if (!open) {
        if (serial_)
            serial_->close();
        serial_.reset();
        return;
    }
    if (PortOpen())
        Fail(QStringLiteral("Port already open"));
    // The port is held locally until it is open and set up, so a failed open leaves serial_ empty
    // and PortOpen() false.
    auto sp = std::make_unique<QSerialPort>();
    sp->setPortName(Device());
    if (!sp->open(QIODevice::ReadWrite))
        Fail(QStringLiteral("Unable to open COM") + QString::number(port_) + QStringLiteral(" (") + Device() +
             QStringLiteral("): ") + sp->errorString());
    // The four fields can be indexed unchecked, since settings_ holds either the default or a text
    // SetSettings accepted.
    const QStringList p = settings_.split(QLatin1Char(','));
    sp->setBaudRate(p[0].trimmed().toInt());
    const QChar parity = p[1].trimmed().toUpper().at(0);
    sp->setParity(parity == QLatin1Char('E')   ? QSerialPort::EvenParity
                  : parity == QLatin1Char('O') ? QSerialPort::OddParity
                  : parity == QLatin1Char('M') ? QSerialPort::MarkParity
                  : parity == QLatin1Char('S') ? QSerialPort::SpaceParity
                                               : QSerialPort::NoParity);
    sp->setDataBits(static_cast<QSerialPort::DataBits>(p[2].trimmed().toInt()));
    sp->setStopBits(p[3].trimmed() == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
    sp->setFlowControl(handshaking_ == 2 ? QSerialPort::HardwareControl
                       : handshaking_ == 1 ? QSerialPort::SoftwareControl
                                           : QSerialPort::NoFlowControl);
    serial_ = std::move(sp);
}

void MSComm::Output(const QByteArray &bytes)
{
    if (!PortOpen())
        Fail(QStringLiteral("Port is closed"));
    // Blocks for up to 1000 ms while the bytes go out.
    if (serial_->write(bytes) != bytes.size() || !serial_->waitForBytesWritten(1000)) {
        // A pty or a UART may take the bytes at once; a flush tells whether they left.
        if (!serial_->flush() && serial_->bytesToWrite() > 0)
            Fail(QStringLiteral("Write failed on COM") + QString::number(port_) + QStringLiteral(" (") + Device() + QStringLiteral(")"));
    }
}

} // namespace tb

#include "moc_MSComm.cpp"
