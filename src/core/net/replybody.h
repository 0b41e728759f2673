#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace kelvra {

// The largest bodies the program reads from a server. Anything longer is not
// what was asked for, and holding it whole could exhaust the memory.
inline constexpr qint64 WizardBodyLimit = 512 * 1024;
inline constexpr qint64 VersionBodyLimit = 1024;
inline constexpr qint64 DavBodyLimit = 8 * 1024 * 1024;

// Collects the body of a reply as it arrives, up to `limit` bytes. The reply
// keeps no more than the limit in its own buffer, and is aborted as soon as
// the announced length or the bytes received pass the limit, so an endless
// or huge answer costs neither memory nor the time to receive it.
class TReplyBody
{
public:
    TReplyBody(QNetworkReply *reply, qint64 limit);
    ~TReplyBody();
    TReplyBody(const TReplyBody &) = delete;
    TReplyBody &operator=(const TReplyBody &) = delete;

    // True once the reply was aborted for being too long.
    bool overLimit() const { return m_overLimit; }
    // The reason for a log line: "the answer is longer than N bytes".
    QString overLimitText() const;
    // The body received, after the reply finished; empty when over the limit.
    QByteArray take();

private:
    void collect();
    void checkAnnouncedLength();
    void giveUp();

    QNetworkReply *m_reply;
    QMetaObject::Connection m_onHeaders;
    QMetaObject::Connection m_onData;
    qint64 m_limit;
    QByteArray m_body;
    bool m_overLimit = false;
};

} // namespace kelvra
