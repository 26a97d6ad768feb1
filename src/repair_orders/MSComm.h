#pragma once
// The serial communications control the locked cabinet is driven through: a port number (COM n,
// its device from the settings file's [SerialPorts] or /dev/ttyS<n-1>), line settings written
// "baud,parity,data,stop" and a handshaking mode. Writes only; the cabinet answers nothing.
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace tb {

class MSComm : public QObject {
    Q_OBJECT
public:
    explicit MSComm(QObject *parent = nullptr);
    ~MSComm() override;

    int CommPort() const { return port_; }
    void SetCommPort(int port);             // 1..16; anything else is refused (vb::Error)
    QString Settings() const { return settings_; }
    void SetSettings(const QString &s);     // "38400,N,8,1"; a malformed text is refused
    int Handshaking() const { return handshaking_; }
    void SetHandshaking(int h) { handshaking_ = h; }
    QString Device() const;                 // the device of CommPort

    bool PortOpen() const;
    void SetPortOpen(bool open);            // throws vb::Error naming the port and device
    void Output(const QByteArray &bytes);   // throws when the port is closed or the write fails

private:
    int port_ = 1;
    QString settings_ = QStringLiteral("9600,N,8,1");
    int handshaking_ = 0;
    std::unique_ptr<QSerialPort> serial_;
};

// The device of COM<port>: [SerialPorts] COM<port> of the settings file, else /dev/ttyS<port-1>.
QString ComDevice(int port);

} // namespace tb
