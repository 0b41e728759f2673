#include "localserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace kelvra::test {

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

std::unique_ptr<LocalServer>
LocalServer::start(const QString &program, const std::function<QStringList(quint16)> &arguments)
{
    auto server = std::unique_ptr<LocalServer>(new LocalServer);
    server->m_port = FreePort();
    server->m_process.setStandardOutputFile(QProcess::nullDevice());
    server->m_process.start(program, arguments(server->m_port));
    if (!server->m_process.waitForStarted(5000))
        return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (server->m_process.state() != QProcess::Running)
            return nullptr;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, server->m_port);
        if (probe.waitForConnected(200))
            return server;
        QTest::qWait(100);
    }
    return nullptr;
}

std::unique_ptr<LocalServer> LocalServer::start(const QStringList &arguments)
{
    return start(QStringLiteral("/usr/bin/python3"), [&arguments](quint16 port) {
        QStringList withPort;
        for (const QString &argument : arguments)
            withPort << QString(argument).replace(QStringLiteral("{port}"), QString::number(port));
        return withPort;
    });
}

LocalServer::~LocalServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString LocalServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

QString LocalServer::errorOutput()
{
    m_errorOutput += QString::fromUtf8(m_process.readAllStandardError());
    return m_errorOutput;
}

QString LocalServer::errorOutputUpTo(const QString &marker)
{
    m_process.setReadChannel(QProcess::StandardError);
    for (int attempt = 0; attempt < 50 && !m_errorOutput.contains(marker); ++attempt) {
        m_process.waitForReadyRead(100);
        m_errorOutput += QString::fromUtf8(m_process.readAllStandardError());
    }
    return m_errorOutput;
}

} // namespace kelvra::test
