#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kelvra::test {

// A port on 127.0.0.1 that was free a moment ago; 0 when none was found.
quint16 FreePort();

// A server process listening on 127.0.0.1, stopped when the object goes.
class LocalServer
{
public:
    // Starts `program` with the arguments `arguments` gives for a free port
    // and waits until that port accepts connections. Null when the program
    // does not start or never listens.
    static std::unique_ptr<LocalServer> start(const QString &program,
                                              const std::function<QStringList(quint16)> &arguments);
    // Runs /usr/bin/python3 with `arguments`, in which "{port}" stands for
    // the free port.
    static std::unique_ptr<LocalServer> start(const QStringList &arguments);
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port/" followed by `path`.
    QString url(const QString &path) const;

    // What the server wrote on its standard error so far, waiting up to five
    // seconds for `marker` to appear in it.
    QString errorOutputUpTo(const QString &marker);
    // What the server wrote on its standard error so far, without waiting.
    QString errorOutput();

private:
    LocalServer() = default;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_errorOutput;
};

} // namespace kelvra::test
