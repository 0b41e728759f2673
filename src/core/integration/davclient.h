#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <utility>

namespace kelvra {

struct DavResponse
{
    int status = 0;
    QString reason; // the status line's text, e.g. "Not Found"
    QByteArray etag;
    QByteArray body;

    bool ok() const { return status >= 200 && status <= 299; }
    // "404 Not Found", for log lines.
    QString statusText() const;
};

using DavHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Sends WebDAV requests one at a time and waits for each in a local event
// loop that ignores user input. Credentials go out as Basic authorization on
// every request and appear in nothing this class reports. Redirects are not
// followed (they would carry the credentials elsewhere), certificates are
// verified, and a server that goes silent for `timeoutMs` ends the request.
class DavClient
{
public:
    DavClient(QString user, QString password, int timeoutMs);

    // Any answer with a status comes back; throws CalendarError when there is
    // none (no connection, a certificate refused, a time-out).
    DavResponse send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                     const DavHeaders &headers = {});

private:
    QNetworkAccessManager m_manager;
    QByteArray m_authorization;
    int m_timeoutMs;
};

} // namespace kelvra
