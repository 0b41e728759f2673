#include "core/sync/ftptaskfile.h"

#include "core/app/loghelper.h"
#include "core/net/eventwait.h"
#include "core/sync/ftpclient.h"
#include "core/sync/netsync.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QSysInfo>
#include <chrono>
#include <thread>

namespace kelvra {

namespace {

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString remoteName()
{
    return QString::fromLatin1(RemoteTaskFileName);
}

} // namespace

TFtpTaskFile::TFtpTaskFile(TFtpClient &client, QString server, QString dir)
    : m_client(client), m_server(std::move(server)), m_dir(std::move(dir))
{}

bool TFtpTaskFile::credentialsMissing() const
{
    return m_client.credentialsMissing();
}

QString TFtpTaskFile::location() const
{
    return QStringLiteral("ftp\n") + m_server.trimmed() + u'\n' + m_dir;
}

QString TFtpTaskFile::UploadFileName()
{
    // One name per device (machine and user), so two devices saving at once
    // never store into each other's upload.
    const QByteArray device =
        QSysInfo::machineUniqueId() + '\n' +
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toUtf8();
    return remoteName() + u'.' + QString::fromLatin1(digest(device).toHex().left(12)) +
           QStringLiteral(".part");
}

TRemoteResult TFtpTaskFile::fetch()
{
    TRemoteResult result = m_client.download(m_dir, remoteName());
    if (result.ok()) {
        result.version.exists = true;
        result.version.tag = digest(result.data);
    }
    return result;
}

TRemoteResult TFtpTaskFile::replace(const QByteArray &bytes, const TRemoteVersion &expected)
{
    const QString upload = UploadFileName();
    const auto dropUpload = [&] { m_client.commands(m_dir, {QStringLiteral("*DELE ") + upload}); };

    TRemoteResult result = m_client.upload(m_dir, upload, bytes);
    if (!result.ok()) {
        if (result.failure != TRemoteFailure::AlreadyConnected)
            dropUpload();
        return result;
    }

    // From the check to the rename no other device may do the same: their
    // checks would both pass and the later rename would drop the earlier
    // one's changes.
    const TRemoteResult locked = lock();
    if (!locked.ok()) {
        dropUpload();
        return locked;
    }
    const auto unlock = [&] { m_client.commands(m_dir, {QStringLiteral("*RMD ") + lockName()}); };

    // Another device may have stored since the caller fetched.
    const TRemoteResult now = fetch();
    const bool missing = now.failure == TRemoteFailure::FileNotFound;
    if (!now.ok() && !missing) {
        unlock();
        dropUpload();
        return now;
    }
    if ((missing ? TRemoteVersion{} : now.version) != expected) {
        unlock();
        dropUpload();
        TRemoteResult changed;
        changed.failure = TRemoteFailure::Changed;
        changed.message = QStringLiteral("The task file on the FTP server changed meanwhile.");
        return changed;
    }

    const QString rename = QStringLiteral("RNFR ") + upload;
    const QString onto = QStringLiteral("RNTO ") + remoteName();
    const QString release = QStringLiteral("*RMD ") + lockName();
    result = m_client.commands(m_dir, {rename, onto, release});
    if (result.isServerReply()) {
        // Some servers will not rename over an existing file.
        result = m_client.commands(
            m_dir, {QStringLiteral("*DELE ") + remoteName(), rename, onto, release});
    }
    if (!result.ok()) {
        unlock();
        dropUpload();
        return result;
    }
    result.version.exists = true;
    result.version.tag = digest(bytes);
    return result;
}

QString TFtpTaskFile::lockName()
{
    return remoteName() + QStringLiteral(".lock");
}

TRemoteResult TFtpTaskFile::lock()
{
    // Creating a folder is the one step FTP servers refuse when it is
    // already done, so the folder is the lock. It is held for two short
    // steps; one that outlives a few seconds was left by a device that died
    // holding it and is taken over.
    const QStringList take{QStringLiteral("MKD ") + lockName()};
    TRemoteResult result;
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        result = m_client.commands(m_dir, take);
        if (result.ok() || !result.isServerReply())
            return result;
        RunBlockingWithEvents(
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(LockPauseMs)); });
    }
    result = m_client.commands(m_dir, {QStringLiteral("*RMD ") + lockName(), take.first()});
    if (result.isServerReply()) {
        // A server that lets no folder be made still gets the file, without
        // the lock.
        WriteLog(QStringLiteral("FTP: no lock folder can be made next to the task file; saving "
                                "without it."),
                 TLogLevel::WARNING);
        return {};
    }
    return result;
}

} // namespace kelvra
