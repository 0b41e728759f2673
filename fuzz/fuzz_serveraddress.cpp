// An FTP server field of any text: what is accepted makes an ftp URL that
// Qt reads strictly, with the same host and port and no control character.
#include "core/sync/ftpaddress.h"
#include "fuzzsupport.h"

#include <QHostAddress>
#include <QUrl>

using namespace kelvra;
using namespace kelvra::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString field = QString::fromUtf8(Bytes(data, size));
    QString error;
    const std::optional<TFtpAddress> address = ParseFtpServer(field, &error);
    if (!address) {
        Check(!error.isEmpty(), "a refusal says why");
        return 0;
    }
    const QByteArray url = FtpFileUrl(*address, QStringLiteral("dir"), QStringLiteral("tasks.tsv"));
    for (const char c : url)
        Check(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F,
              "the URL is printable ASCII");
    const QUrl parsed(QString::fromLatin1(url), QUrl::StrictMode);
    Check(parsed.isValid() && parsed.scheme() == QLatin1String("ftp"), "the URL is valid");
    Check(parsed.port() == address->port, "the port is the one given");
    if (address->ipv6)
        Check(QHostAddress(parsed.host()) == QHostAddress(address->host), "the address is kept");
    else
        Check(parsed.host(QUrl::FullyEncoded).compare(address->host, Qt::CaseInsensitive) == 0,
              "the host is kept");
    return 0;
}
