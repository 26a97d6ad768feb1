/*
 * Keeps one primary copy per program name and effective user by means of a local socket.
 * BecomePrimary first connects as a client; if a copy answers, it is notified and this one gets
 * false, otherwise this one listens. The connection itself raises ActivationRequested; the bytes
 * sent are not read.
 */
#include "platform/system/SingleInstance.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace tb::sys {

SingleInstance::SingleInstance(const QString &programName, QObject *parent)
    : QObject(parent), name_(programName + QStringLiteral("-") + QString::number(geteuid()))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::BecomePrimary()
{
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            probe.write("activate\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A stale socket of a crashed copy: nobody answered above, so it is safe to take it over.
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            // Without this, finished sockets would pile up until the server goes.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            Q_EMIT ActivationRequested();
        }
    });
    return true;
}

} // namespace tb::sys

#include "moc_SingleInstance.cpp"
