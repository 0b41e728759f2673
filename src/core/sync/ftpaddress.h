#pragma once

#include <QString>
#include <optional>

namespace kelvra {

// Where the FTP server field points: a host name or address and a port.
struct TFtpAddress
{
    QString host;  // a host name in ASCII (IDN converted) or an IP address
    int port = 21; // 1 to 65535
    bool ipv6 = false;

    // "host:port", with an IPv6 address in brackets: the authority of a URL.
    QString authority() const;
};

// The default FTP control port.
inline constexpr int DefaultFtpPort = 21;

// Fewer than 6 characters in the server field, an empty user name or an empty
// password: the login data is missing and nothing should be contacted.
bool FtpCredentialsMissing(const QString &server, const QString &user, const QString &password);

// Reads the server field: "host", "host:port", an IPv6 address alone
// ("fe80::1") or in brackets ("[::1]" or "[::1]:2121"). Blanks around the
// text are ignored. On a field that is not an address, returns nothing and
// sets `error` to a sentence for the user.
std::optional<TFtpAddress> ParseFtpServer(const QString &field, QString *error);

// True when the text holds a carriage return, a line feed or a NUL: such a
// text would end an FTP command early and start another one.
bool HasLineBreakOrNul(const QString &text);

// An ftp:// URL for `fileName` in `dir`. Every character of the directory is
// percent-encoded, so "#", "?", "%" or blanks in it cannot change what is
// requested; the transfer sends the directory text unchanged in one CWD
// (a "/" in it names sub-folders, as the server understands it). An empty
// directory means the login folder.
QByteArray FtpFileUrl(const TFtpAddress &address, const QString &dir, const QString &fileName);

} // namespace kelvra
