#pragma once

#include "core/net/httpclient.h"
#include "core/sync/remotetaskfile.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

namespace kelvra {

// The largest task file taken from a WebDAV server: far above any real list
// (100,000 tasks are a few megabytes), low enough that a server sending
// without end cannot exhaust the memory.
inline constexpr qint64 TaskFileBodyLimit = 64 * 1024 * 1024;

// The shared task file as "tasks.tsv" in a folder of a WebDAV server
// (Nextcloud, ownCloud, a NAS), given by the folder's address, e.g.
// https://cloud.example/remote.php/dav/files/user/Kelvra/.
//
// WebDAV has a true compare-and-swap: the upload carries the entity tag of
// the file as it was fetched (If-Match), or says there must be no file yet
// (If-None-Match: *), and the server refuses it (412) when another device
// stored meanwhile. The server writes an upload whole or not at all, so a
// device cut off mid-way leaves the shared file as it was.
class TWebDavTaskFile : public TRemoteTaskFile
{
public:
    TWebDavTaskFile(const QString &folderUrl, QString user, QString password,
                    const THttpTimeouts &timeouts = HttpTimeouts());

    // See THttpClient.
    void setTrustedFingerprint(const QByteArray &sha256);
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    bool credentialsMissing() const override;
    QString location() const override;
    TRemoteResult fetch() override;
    TRemoteResult replace(const QByteArray &bytes, const TRemoteVersion &expected) override;

    // "https://host:port", under which a certificate the user trusts for
    // this server is kept; empty when the address is not usable.
    QString certificateKey() const;

private:
    // Why the address cannot be used, or nothing when it can.
    std::optional<QString> unusableAddress() const;
    QUrl fileUrl() const;
    QString server() const;
    TRemoteResult prepared() const;
    TRemoteResult noAnswer(const THttpResponse &answer) const;
    void warnIfPlain() const;

    QString m_text; // the address as the user typed it
    QUrl m_folder;
    QString m_user;
    QString m_password;
    THttpClient m_client;
    mutable bool m_plainWarned = false;
};

} // namespace kelvra
