#include "sync/netsync.h"

#include "app/atomicfile.h"
#include "app/filehelper.h"
#include "app/loghelper.h"
#include "app/nettimeout.h"
#include "app/prompt.h"
#include "lang/langhelper.h"
#include "model/backuphelper.h"
#include "model/taskfile.h"
#include "model/textencoding.h"
#include "sync/ftpclient.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kelvra {

namespace {

// A failed step of a load or save, with its message for the user.
class TNetSyncFailure : public std::runtime_error
{
public:
    explicit TNetSyncFailure(const QString &message, bool serverReply = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_serverReply(serverReply)
    {}
    const QString &message() const { return m_message; }
    bool serverReply() const { return m_serverReply; }

private:
    QString m_message;
    bool m_serverReply;
};

QString messageOf(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const TNetSyncFailure *>(&e))
        return failure->message();
    return QString::fromUtf8(e.what());
}

void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// Shows the wait animation for its lifetime, whatever way the operation ends.
class TWaitGuard
{
public:
    explicit TWaitGuard(const TNetSyncHooks &hooks) : m_hooks(hooks) { call(m_hooks.showWait); }
    ~TWaitGuard() { call(m_hooks.hideWait); }
    TWaitGuard(const TWaitGuard &) = delete;
    TWaitGuard &operator=(const TWaitGuard &) = delete;

private:
    const TNetSyncHooks &m_hooks;
};

// The download's temporary file, gone again when the load ends on any path.
class TTempFileGuard
{
public:
    explicit TTempFileGuard(QString path) : m_path(std::move(path)) {}
    ~TTempFileGuard()
    {
        if (!m_path.isEmpty() && QFileInfo::exists(m_path))
            QFile::remove(m_path);
    }
    TTempFileGuard(const TTempFileGuard &) = delete;
    TTempFileGuard &operator=(const TTempFileGuard &) = delete;

private:
    QString m_path;
};

// Logs the failure and tells the user. A box that cannot be shown must not
// turn a reported failure into an unhandled one: it is only logged.
void reportFailure(const QString &prefix, const QString &message, bool showBox,
                   const QString &operation)
{
    WriteLog(prefix + message, TLogLevel::ERROR);
    if (!showBox)
        return;
    try {
        ShowMessage(prefix);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("Main: suppressed exception while showing UI message (") +
                     operation + QStringLiteral("): ") + QString::fromUtf8(e.what()),
                 TLogLevel::ERROR);
    }
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw TNetSyncFailure(
            QStringLiteral("The task file %1 cannot be read: %2").arg(path, file.errorString()));
    return bytes;
}

void writeTempFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(bytes) == bytes.size() && file.flush();
    if (!ok)
        throw TNetSyncFailure(QStringLiteral("The downloaded task file cannot be written to "
                                             "%1: %2")
                                  .arg(path, file.errorString()));
}

// The steps of a load that can fail, from the download to the swap of the
// list. Returns whether the server's list was taken; throws on a failure.
bool loadSteps(TFtpClient &client, const TFtpFields &fields, const QString &tempPath,
               TTaskList &list, TTaskListHistory &history)
{
    TFtpResult result = client.download(fields.dir, QString::fromLatin1(RemoteTaskFileName));
    if (!result.ok())
        throw TNetSyncFailure(result.message, result.isServerReply());
    WriteLog(msgNetLoadingSize + QString::number(result.data.size()), TLogLevel::INFO);

    // The temporary file holds the text as the task file's own encoding
    // writes it, so the local copy made from it below is a plain task file.
    QByteArray text;
    if (result.data.isEmpty()) {
        // An empty file is taken for a failed download, not for an empty
        // list: the read of the absent temporary file below reports it.
        WriteLog(msgMissingMemoryStream, TLogLevel::INFO);
    } else {
        text = ToAscii(DecodeForeignText(result.data));
        result.data.clear();
        writeTempFile(tempPath, text);
    }

    TTaskList downloaded; // empty, so reading into it takes no snapshot
    if (!LoadTasksFromFile(tempPath, downloaded, history))
        return false;

    const QString taskPath = TaskFilePath();
    const QString storage = StorageFolder();
    QString error;
    // The backup is taken once the new file is complete on disk, just before
    // it takes the task file's name.
    if (!ReplaceFileAtomically(taskPath, text, &error, [&] { CreateBackup(taskPath, storage); }))
        throw TNetSyncFailure(error);

    if (!list.isEmpty())
        TakeUndoSnapshot(list, history);
    list = std::move(downloaded);
    WriteLog(msgNetLoaded, TLogLevel::INFO);
    return true;
}

} // namespace

bool NetLoadFromFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                    TTaskList &list, TTaskListHistory &history)
{
    const TWaitGuard wait(hooks);
    const QString tempPath = StorageFilePath(QString::fromLatin1(NetLoadTempFileName));
    const TTempFileGuard temp(tempPath);
    bool loaded = false;

    client.setLogin(fields.server, fields.user, fields.password);
    client.setTimeoutMs(NetworkTimeoutMs());
    if (client.credentialsMissing()) {
        WriteLog(msgMissingFtpCredentials, TLogLevel::INFO);
    } else {
        try {
            if (tempPath.isEmpty())
                throw TNetSyncFailure(QStringLiteral("The storage folder cannot be created."));
            // A file left by a load that never finished (a crash, a power cut)
            // must not be read as this download.
            if (QFileInfo::exists(tempPath) && !QFile::remove(tempPath))
                throw TNetSyncFailure(
                    QStringLiteral("The old temporary file %1 cannot be removed.").arg(tempPath));
            loaded = loadSteps(client, fields, tempPath, list, history);
        } catch (const std::exception &e) {
            reportFailure(msgErrorNetLoad, messageOf(e), true, QStringLiteral("NetLoad"));
        }
    }

    if (loaded)
        call(hooks.resetColorFilter);
    else if (list.isEmpty())
        LoadTasks(list, history);
    call(hooks.updateSortNotify);
    return loaded;
}

bool NetSaveToFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                  const TTaskList &list)
{
    const TWaitGuard wait(hooks);
    SaveTasks(list);

    client.setLogin(fields.server, fields.user, fields.password);
    if (client.credentialsMissing()) {
        WriteLog(msgMissingFtpCredentials, TLogLevel::INFO);
        return false;
    }
    try {
        const QByteArray bytes = readWholeFile(TaskFilePath());
        const TFtpResult result =
            client.upload(fields.dir, QString::fromLatin1(RemoteTaskFileName), bytes);
        if (!result.ok())
            throw TNetSyncFailure(result.message, result.isServerReply());
        WriteLog(msgNetSaved, TLogLevel::INFO);
        return true;
    } catch (const std::exception &e) {
        const QString message = messageOf(e);
        const auto *failure = dynamic_cast<const TNetSyncFailure *>(&e);
        // A save started while another transfer runs (at exit, say, or a key
        // pressed during a load) is only logged: the running one goes on.
        const bool showBox = (failure && failure->serverReply()) ||
                             !message.toLower().contains(QStringLiteral("already"));
        reportFailure(msgErrorNetSave, message, showBox, QStringLiteral("NetSave"));
        return false;
    }
}

} // namespace kelvra
