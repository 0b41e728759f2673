#include "core/sync/ftpaddress.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>

namespace kelvra {

namespace {

bool isHostNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_';
}

std::optional<int> parsePort(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// An IPv6 address is written with hexadecimal digits, colons and dots only;
// a zone after "%" is an interface name or number. QHostAddress alone is
// lenient (blanks, a zone of any characters), and every character that passes
// here ends up in a URL.
bool isIpv6(const QString &text)
{
    const qsizetype percent = text.indexOf(u'%');
    const QStringView address = QStringView(text).left(percent < 0 ? text.size() : percent);
    const bool plain =
        !address.isEmpty() && std::all_of(address.begin(), address.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                   (c >= u'A' && c <= u'F') || c == u':' || c == u'.';
        });
    if (!plain)
        return false;
    if (percent >= 0) {
        const QStringView zone = QStringView(text).mid(percent + 1);
        if (zone.isEmpty() || !std::all_of(zone.begin(), zone.end(), isHostNameChar))
            return false;
    }
    QHostAddress parsed;
    return parsed.setAddress(text) && parsed.protocol() == QAbstractSocket::IPv6Protocol;
}

// A host made only of numbers (decimal, octal, "0x" hexadecimal or "0b"
// binary) is an IPv4 address to the URL parser and the network library, and
// only its full form of four decimal numbers names the server the user means:
// "192.1.10" is read as 192.1.0.10, "010.0.0.1" as 8.0.0.1, "0x7f000001" as
// 127.0.0.1 and "0b10" as 0.0.0.2.
bool isNumericHost(const QString &host)
{
    const QStringList labels = (host.endsWith(u'.') ? host.chopped(1) : host).split(u'.');
    return std::all_of(labels.cbegin(), labels.cend(), [](const QString &label) {
        const bool hex = label.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        const bool binary = label.startsWith(QLatin1String("0b"), Qt::CaseInsensitive);
        const QStringView digits = QStringView(label).mid(hex || binary ? 2 : 0);
        return (hex || !digits.isEmpty()) &&
               std::all_of(digits.begin(), digits.end(), [hex, binary](QChar c) {
                   return binary
                              ? (c == u'0' || c == u'1')
                              : (c >= u'0' && c <= u'9') ||
                                    (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
               });
    });
}

bool isFullIpv4(const QString &host)
{
    const QStringList parts = host.split(u'.');
    return parts.size() == 4 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
               return !part.isEmpty() && part.size() <= 3 &&
                      !(part.size() > 1 && part.front() == u'0') && part.toInt() <= 255;
           });
}

} // namespace

QString TFtpAddress::authority() const
{
    // A zone ("fe80::1%eth0") keeps its "%" as "%25" inside a URL.
    const QString name =
        ipv6 ? u'[' + QString(host).replace(u'%', QStringLiteral("%25")) + u']' : host;
    return name + u':' + QString::number(port);
}

bool FtpCredentialsMissing(const QString &server, const QString &user, const QString &password)
{
    return server.size() < 6 || user.isEmpty() || password.isEmpty();
}

bool HasLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

std::optional<TFtpAddress> ParseFtpServer(const QString &field, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<TFtpAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (HasLineBreakOrNul(field))
        return fail(
            QStringLiteral("The FTP server field contains a line break; nothing was sent."));
    const QString text = field.trimmed();
    // "user:password@host": the text before "@" may be a password, so none
    // of the field is repeated in the message.
    if (text.contains(u'@'))
        return fail(QStringLiteral("The FTP server field holds a user name or password (it "
                                   "contains \"@\"); write only the server name or address "
                                   "there, and the user name and password in their own fields. "
                                   "Nothing was sent."));
    if (text.contains(QStringLiteral("://")))
        return fail(
            QStringLiteral("Write the FTP server as a name or address without \"ftp://\" "
                           "(for example \"ftp.example.com\" or \"ftp.example.com:2121\")."));

    TFtpAddress address;
    QString portText;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return fail(QStringLiteral("The FTP server \"%1\" lacks the closing \"]\".").arg(text));
        address.host = text.mid(1, close - 1);
        address.ipv6 = true;
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return fail(QStringLiteral("The FTP server \"%1\" is not a valid address.").arg(text));
        portText = rest.mid(1);
        if (!isIpv6(address.host))
            return fail(QStringLiteral("\"%1\" is not a valid IPv6 address.").arg(address.host));
        if (!rest.isEmpty() && portText.isEmpty())
            return fail(QStringLiteral("The FTP server \"%1\" has no port after \":\".").arg(text));
    } else if (text.count(u':') > 1) {
        // Several colons without brackets can only be an IPv6 address alone.
        if (!isIpv6(text))
            return fail(
                QStringLiteral("The FTP server \"%1\" is not a valid address; write an IPv6 "
                               "address with a port as \"[address]:port\".")
                    .arg(text));
        address.host = text;
        address.ipv6 = true;
    } else {
        const qsizetype colon = text.indexOf(u':');
        address.host = colon < 0 ? text : text.left(colon);
        if (colon >= 0) {
            portText = text.mid(colon + 1);
            if (portText.isEmpty())
                return fail(
                    QStringLiteral("The FTP server \"%1\" has no port after \":\".").arg(text));
        }
        // Names with accented letters go out in their ASCII form.
        const QString ascii = QString::fromLatin1(QUrl::toAce(address.host));
        const bool valid =
            !ascii.isEmpty() && std::all_of(ascii.cbegin(), ascii.cend(), isHostNameChar);
        if (!valid)
            return fail(QStringLiteral("\"%1\" is not a valid FTP server name or address.")
                            .arg(address.host));
        if (isNumericHost(ascii) && !isFullIpv4(ascii))
            return fail(QStringLiteral("\"%1\" is not a valid IPv4 address; write it as four "
                                       "numbers from 0 to 255, such as 192.168.1.10.")
                            .arg(address.host));
        address.host = ascii;
    }
    if (!portText.isEmpty()) {
        const std::optional<int> port = parsePort(portText);
        if (!port)
            return fail(
                QStringLiteral("\"%1\" is not a valid port number (1 to 65535).").arg(portText));
        address.port = *port;
    }
    return address;
}

QByteArray FtpFileUrl(const TFtpAddress &address, const QString &dir, const QString &fileName)
{
    QByteArray url = "ftp://" + address.authority().toLatin1() + '/';
    if (!dir.isEmpty())
        url += QUrl::toPercentEncoding(dir) + '/';
    return url + QUrl::toPercentEncoding(fileName);
}

} // namespace kelvra
