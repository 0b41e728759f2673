#include "core/sync/nettransport.h"

namespace kelvra {

QString NetTransportName(TNetTransport transport)
{
    return transport == TNetTransport::WebDav ? QStringLiteral("webdav") : QStringLiteral("ftp");
}

std::optional<TNetTransport> ParseNetTransportName(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"ftp")
        return TNetTransport::Ftp;
    if (key == u"webdav")
        return TNetTransport::WebDav;
    return std::nullopt;
}

} // namespace kelvra
