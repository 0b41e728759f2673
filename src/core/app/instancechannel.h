#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kelvra {

// The running copy's ear for later launches. The copy that holds the
// single-instance lock listens on a local socket in the user's runtime folder
// (readable by the user only); a later launch that finds the lock taken asks
// it, over that socket, to bring its window to the front and then leaves.
class TInstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceChannel(QObject *parent = nullptr);

    // Starts listening; only the holder of the single-instance lock may call
    // it, since it takes over a socket left behind by a copy that crashed.
    // False, with a WARNING log line, when the socket cannot be made: the
    // program runs on, and later launches just leave.
    bool listen();

    // The socket's path; empty without a runtime folder.
    static QString socketPath();

    // For a later launch: asks the running copy to come to the front and
    // waits up to `timeoutMs` for its answer. True when it answered.
    static bool askRunningCopyToShow(int timeoutMs);

Q_SIGNALS:
    // A later launch asked for the window.
    void showRequested();

private:
    void answer();

    QLocalServer *m_server = nullptr;
};

} // namespace kelvra
