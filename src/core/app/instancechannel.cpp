#include "core/app/instancechannel.h"

#include "core/app/loghelper.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kelvra {

namespace {

const QByteArray kRequest = "show\n";
const QByteArray kReply = "ok\n";

} // namespace

TInstanceChannel::TInstanceChannel(QObject *parent) : QObject(parent) {}

QString TInstanceChannel::socketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/KELVRA_21092024.socket");
}

bool TInstanceChannel::listen()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    // We hold the lock, so a socket still there belongs to a copy that died.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        WriteLog(QStringLiteral("Cannot listen for later launches on ") + path +
                     QStringLiteral(": ") + m_server->errorString(),
                 TLogLevel::WARNING);
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TInstanceChannel::answer);
    return true;
}

void TInstanceChannel::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only a short fixed request is accepted; anything else or more is
        // dropped unanswered.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kRequest.size())
                return;
            const QByteArray request = socket->read(kRequest.size());
            if (request == kRequest) {
                socket->write(kReply);
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool TInstanceChannel::askRunningCopyToShow(int timeoutMs)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < kReply.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(kReply.size()) == kReply;
}

} // namespace kelvra
