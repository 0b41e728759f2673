#pragma once

#include "core/sync/remotetaskfile.h"

#include <QString>

namespace kelvra {

class TFtpClient;

// The shared task file as "tasks.tsv" in a folder of an FTP(S) server.
//
// FTP has no compare-and-swap, so a replace comes as close as the protocol
// allows: the new content is stored under a name of this device's own in the
// same folder, the shared file is fetched again and compared with what the
// caller last saw, and only then is the new file renamed over the shared one
// (delete and rename where the server will not rename over a file). The
// check and the rename run under a lock, a folder "tasks.tsv.lock" beside
// the file, so two devices cannot both pass the check. A device cut off at
// any moment leaves the shared file whole; its own temporary file is stored
// over, or removed, by its next save.
class TFtpTaskFile : public TRemoteTaskFile
{
public:
    // `client` holds the login and outlives this object.
    TFtpTaskFile(TFtpClient &client, QString server, QString dir);

    bool credentialsMissing() const override;
    QString location() const override;
    TRemoteResult fetch() override;
    TRemoteResult replace(const QByteArray &bytes, const TRemoteVersion &expected) override;

    // The name this device stores under before the rename.
    static QString UploadFileName();

private:
    static constexpr int LockAttempts = 25;
    static constexpr int LockPauseMs = 200;

    static QString lockName();
    TRemoteResult lock();

    TFtpClient &m_client;
    QString m_server;
    QString m_dir;
};

} // namespace kelvra
