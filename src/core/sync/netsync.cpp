#include "core/sync/netsync.h"

#include "core/app/atomicfile.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/taskfile.h"
#include "core/model/textencoding.h"
#include "core/net/networktimeouts.h"
#include "core/sync/ftpaddress.h"
#include "core/sync/ftpclient.h"
#include "core/sync/ftptaskfile.h"
#include "core/sync/syncbase.h"
#include "core/sync/taskmerge.h"
#include "core/sync/trustedcertificates.h"
#include "core/sync/webdavtaskfile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <stdexcept>

namespace kelvra {

namespace {

// A failed step of a load or save, with its message for the user.
class TNetSyncFailure : public std::runtime_error
{
public:
    explicit TNetSyncFailure(const QString &message, bool serverReply = false,
                             bool incomplete = false, TRemoteFailure kind = TRemoteFailure::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_serverReply(serverReply),
          m_incomplete(incomplete), m_kind(kind)
    {}
    const QString &message() const { return m_message; }
    bool serverReply() const { return m_serverReply; }
    // The remote file was cut short: the box says so too.
    bool incomplete() const { return m_incomplete; }
    TRemoteFailure kind() const { return m_kind; }

private:
    QString m_message;
    bool m_serverReply;
    bool m_incomplete;
    TRemoteFailure m_kind;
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
void reportFailure(const QString &prefix, const std::exception &e, const QString &operation,
                   bool showBox)
{
    WriteLog(prefix + messageOf(e), TLogLevel::ERROR);
    if (!showBox)
        return;
    const auto *failure = dynamic_cast<const TNetSyncFailure *>(&e);
    try {
        ShowMessage(failure && failure->incomplete() ? prefix + msgRemoteFileIncomplete : prefix);
    } catch (const std::exception &shown) {
        WriteLog(QStringLiteral("Main: suppressed exception while showing UI message (") +
                     operation + QStringLiteral("): ") + QString::fromUtf8(shown.what()),
                 TLogLevel::ERROR);
    }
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

// The program ends every line of the task file, the last one too, so a
// file that does not end with a line end was cut short on its way.
bool endsWithLineEnd(const QByteArray &bytes)
{
    return bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
}

// Runs an operation; when the server's certificate is not trusted, shows its
// fingerprint and offers to trust it, and runs the operation once more with
// it trusted if the user agrees.
TRemoteResult withTrustOffer(TNetSyncTrust &trust, const std::function<TRemoteResult()> &operation)
{
    TRemoteResult result = operation();
    if (result.failure != TRemoteFailure::TlsNotTrusted || result.fingerprint.isEmpty() ||
        !trust.offer)
        return result;
    const QString question =
        msgTrustCertificate.arg(result.server, FingerprintText(result.fingerprint));
    if (AskYesNoCancel(question, TPromptAnswer::No) != TPromptAnswer::Yes)
        return result;
    trust.offer(result.fingerprint);
    WriteLog(QStringLiteral("The certificate of %1 is now trusted by its SHA-256 fingerprint %2.")
                 .arg(result.server, FingerprintText(result.fingerprint)),
             TLogLevel::INFO);
    return operation();
}

void throwIfFailed(const TRemoteResult &result)
{
    if (!result.ok())
        throw TNetSyncFailure(result.message, result.isServerReply(),
                              result.failure == TRemoteFailure::Incomplete, result.failure);
}

// The tasks this device holds: the list, or at a start that loads from the
// server before the local file, that file.
TTaskList localTasks(const TTaskList &list)
{
    if (!list.isEmpty())
        return list;
    QFile file(TaskFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TaskListFromBytes(file.readAll());
}

void keepBase(const TSyncBase &base, const QByteArray &bytes)
{
    QString error;
    if (!base.write(bytes, &error))
        WriteLog(QStringLiteral("The sync base cannot be written (the next sync cannot tell this "
                                "device's changes from the others'): ") +
                     error,
                 TLogLevel::ERROR);
}

// Tells the user what a merge did, when it did more than take one side.
void reportMerge(const TTaskMerge &merge)
{
    if (!merge.bothChanged)
        return;
    QString text = msgNetMerged.arg(merge.merged);
    if (merge.conflicts > 0)
        text += u'\n' + msgNetMergeConflicts.arg(merge.conflicts)
                            .arg(merge.conflictTitles.join(QStringLiteral(", ")));
    WriteLog(text, merge.conflicts > 0 ? TLogLevel::WARNING : TLogLevel::INFO);
    ShowMessage(text);
}

// The steps of a load that can fail, from the download to the swap of the
// list. Returns whether the server's list was taken; throws on a failure.
bool loadSteps(TRemoteTaskFile &remote, TNetSyncTrust &trust, const QString &tempPath,
               TTaskList &list, TTaskListHistory &history)
{
    TRemoteResult result = withTrustOffer(trust, [&] { return remote.fetch(); });
    throwIfFailed(result);
    WriteLog(msgNetLoadingSize + QString::number(result.data.size()), TLogLevel::INFO);
    if (!endsWithLineEnd(result.data))
        throw TNetSyncFailure(msgRemoteFileIncomplete, false, true);

    // The temporary file holds the text as the task file's own encoding
    // writes it, so the local copy made from it below is a plain task file.
    QByteArray text;
    if (result.data.isEmpty()) {
        // An empty file is taken for a failed download, not for an empty
        // list: the read of the absent temporary file below reports it.
        WriteLog(msgMissingMemoryStream, TLogLevel::INFO);
    } else {
        text = ToAscii(DecodeForeignText(result.data));
        writeTempFile(tempPath, text);
    }

    TTaskList downloaded; // empty, so reading into it takes no snapshot
    if (!LoadTasksFromFile(tempPath, downloaded, history))
        return false;

    // With a base, this device's changes since then go onto the server's
    // list; without one (the first sync with this server) the server's list
    // is taken as it is.
    const TSyncBase base(remote.location());
    std::optional<TTaskMerge> merge;
    if (const std::optional<QByteArray> baseBytes = base.read()) {
        // A device that changed nothing since the base takes the server's
        // list as it is; the merge would give the same tasks.
        const TTaskList local = localTasks(list);
        if (TaskFileBytes(local) != *baseBytes) {
            merge = MergeTaskLists(TaskListFromBytes(*baseBytes), local, downloaded);
            downloaded = std::move(merge->tasks);
            text = TaskFileBytes(downloaded);
        }
    }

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
    keepBase(base, result.data);
    WriteLog(msgNetLoaded, TLogLevel::INFO);
    if (merge)
        reportMerge(*merge);
    return true;
}

// How often a save merges again when the server's file changed meanwhile.
constexpr int SaveAttempts = 5;

// The steps of a save after the local file is written: fetch, merge, replace
// when nothing changed meanwhile. Throws on a failure.
void saveSteps(TRemoteTaskFile &remote, TNetSyncTrust &trust, TTaskList &list,
               TTaskListHistory &history, const TNetSyncHooks &hooks)
{
    const TSyncBase base(remote.location());
    const std::optional<QByteArray> baseBytes = base.read();
    for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
        TRemoteResult fetched = withTrustOffer(trust, [&] { return remote.fetch(); });
        const bool none = fetched.failure == TRemoteFailure::FileNotFound;
        if (!none)
            throwIfFailed(fetched);
        if (!endsWithLineEnd(fetched.data))
            throw TNetSyncFailure(msgRemoteFileIncomplete, false, true);

        // Nothing to merge when the server's file is still the base: the
        // local list is the result.
        std::optional<TTaskMerge> merge;
        if (baseBytes && !none && fetched.data != *baseBytes)
            merge = MergeTaskLists(TaskListFromBytes(*baseBytes), list,
                                   TaskListFromBytes(fetched.data));
        const QByteArray bytes = TaskFileBytes(merge ? merge->tasks : list);
        const TRemoteResult stored =
            remote.replace(bytes, none ? TRemoteVersion{} : fetched.version);
        if (stored.failure == TRemoteFailure::Changed) {
            WriteLog(QStringLiteral("The task file on the server changed while saving; merging "
                                    "again."),
                     TLogLevel::INFO);
            continue;
        }
        throwIfFailed(stored);
        keepBase(base, bytes);
        WriteLog(msgNetSaved, TLogLevel::INFO);
        if (merge && merge->changesLocal) {
            TakeUndoSnapshot(list, history);
            list = std::move(merge->tasks);
            SaveTasks(list);
            call(hooks.updateSortNotify);
        }
        if (merge)
            reportMerge(*merge);
        return;
    }
    throw TNetSyncFailure(msgNetRemoteKeptChanging);
}

} // namespace

bool NetLoad(TRemoteTaskFile &remote, TNetSyncTrust &trust, const TNetSyncHooks &hooks,
             TTaskList &list, TTaskListHistory &history)
{
    const TWaitGuard wait(hooks);
    const QString tempPath = StorageFilePath(QString::fromLatin1(NetLoadTempFileName));
    const TTempFileGuard temp(tempPath);
    bool loaded = false;

    if (remote.credentialsMissing()) {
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
            loaded = loadSteps(remote, trust, tempPath, list, history);
        } catch (const std::exception &e) {
            reportFailure(msgErrorNetLoad, e, QStringLiteral("NetLoad"), true);
        }
    }

    if (loaded)
        call(hooks.resetColorFilter);
    else if (list.isEmpty())
        LoadTasks(list, history);
    call(hooks.updateSortNotify);
    return loaded;
}

bool NetSave(TRemoteTaskFile &remote, TNetSyncTrust &trust, const TNetSyncHooks &hooks,
             TTaskList &list, TTaskListHistory &history)
{
    const TWaitGuard wait(hooks);
    SaveTasks(list);

    if (remote.credentialsMissing()) {
        WriteLog(msgMissingFtpCredentials, TLogLevel::INFO);
        return false;
    }
    try {
        saveSteps(remote, trust, list, history, hooks);
        return true;
    } catch (const std::exception &e) {
        const auto *failure = dynamic_cast<const TNetSyncFailure *>(&e);
        // A save started while another transfer runs (at exit, say, or a key
        // pressed during a load) is only logged: the running one goes on.
        const bool showBox = !failure || failure->kind() != TRemoteFailure::AlreadyConnected;
        reportFailure(msgErrorNetSave, e, QStringLiteral("NetSave"), showBox);
        return false;
    }
}

namespace {

// The FTP fields as one remote task file, with the certificate the user
// trusts for that server.
struct TFtpSetup
{
    TFtpSetup(TFtpClient &client, const TFtpFields &fields)
        : remote(client, fields.server, fields.dir)
    {
        client.setLogin(fields.server, fields.user, fields.password);
        client.resetPlainLoginWarning();
        QString ignored;
        if (const std::optional<TFtpAddress> address = ParseFtpServer(fields.server, &ignored))
            key = QStringLiteral("ftp://") + address->authority();
        client.setTrustedFingerprint(key.isEmpty() ? QByteArray() : TrustedCertificate(key));
        trust.offer = [this, &client](const QByteArray &sha256) {
            if (!key.isEmpty())
                TrustCertificate(key, sha256);
            client.setTrustedFingerprint(sha256);
        };
    }

    TFtpTaskFile remote;
    TNetSyncTrust trust;
    QString key;
};

} // namespace

bool NetLoadFromFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                    TTaskList &list, TTaskListHistory &history)
{
    client.setTimeouts(FtpTimeouts());
    TFtpSetup setup(client, fields);
    return NetLoad(setup.remote, setup.trust, hooks, list, history);
}

bool NetSaveToFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                  TTaskList &list, TTaskListHistory &history)
{
    TFtpSetup setup(client, fields);
    return NetSave(setup.remote, setup.trust, hooks, list, history);
}

namespace {

// The WebDAV fields as one remote task file, with the certificate the user
// trusts for that server.
struct TWebDavSetup
{
    explicit TWebDavSetup(const TWebDavFields &fields)
        : remote(fields.url, fields.user, fields.password, HttpTimeouts()),
          key(remote.certificateKey())
    {
        remote.addCaCertificates(fields.extraAuthorities);
        remote.setTrustedFingerprint(key.isEmpty() ? QByteArray() : TrustedCertificate(key));
        trust.offer = [this](const QByteArray &sha256) {
            if (!key.isEmpty())
                TrustCertificate(key, sha256);
            remote.setTrustedFingerprint(sha256);
        };
    }

    TWebDavTaskFile remote;
    QString key;
    TNetSyncTrust trust;
};

} // namespace

bool NetLoadFromWebDav(const TWebDavFields &fields, const TNetSyncHooks &hooks, TTaskList &list,
                       TTaskListHistory &history)
{
    TWebDavSetup setup(fields);
    return NetLoad(setup.remote, setup.trust, hooks, list, history);
}

bool NetSaveToWebDav(const TWebDavFields &fields, const TNetSyncHooks &hooks, TTaskList &list,
                     TTaskListHistory &history)
{
    TWebDavSetup setup(fields);
    return NetSave(setup.remote, setup.trust, hooks, list, history);
}

} // namespace kelvra
