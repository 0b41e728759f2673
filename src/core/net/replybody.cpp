#include "core/net/replybody.h"

#include <QNetworkReply>

namespace kelvra {

TReplyBody::TReplyBody(QNetworkReply *reply, qint64 limit) : m_reply(reply), m_limit(limit)
{
    // One byte more than the limit is enough to tell an over-long body.
    m_reply->setReadBufferSize(m_limit + 1);
    m_onHeaders = QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply,
                                   [this] { checkAnnouncedLength(); });
    m_onData = QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { collect(); });
}

TReplyBody::~TReplyBody()
{
    // The reply may outlive this object for a moment, inside its manager.
    QObject::disconnect(m_onHeaders);
    QObject::disconnect(m_onData);
}

QString TReplyBody::overLimitText() const
{
    return QStringLiteral("the answer is longer than %1 bytes").arg(m_limit);
}

QByteArray TReplyBody::take()
{
    collect();
    if (m_overLimit)
        return {};
    return std::exchange(m_body, {});
}

void TReplyBody::collect()
{
    if (m_overLimit)
        return;
    const qint64 room = m_limit + 1 - m_body.size();
    m_body += m_reply->read(room);
    if (m_body.size() > m_limit)
        giveUp();
}

void TReplyBody::checkAnnouncedLength()
{
    bool known = false;
    const qint64 announced =
        m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A redirect's own body is not ours to judge; its target's header is.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (known && announced > m_limit && (status < 300 || status > 399))
        giveUp();
}

void TReplyBody::giveUp()
{
    if (m_overLimit)
        return;
    m_overLimit = true;
    m_body.clear();
    m_body.squeeze();
    if (m_reply->isRunning())
        m_reply->abort();
}

} // namespace kelvra
