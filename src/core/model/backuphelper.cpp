#include "model/backuphelper.h"

#include "app/clock.h"
#include "app/loghelper.h"
#include "lang/langhelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/sendfile.h>

namespace kelvra {

namespace {

const QString kPrefix = QStringLiteral("tasks_");
const QString kSuffix = QStringLiteral(".tsv");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_hh-mm-ss");

// The moment a backup name carries, as yyyymmddhhnnss so that it orders like
// time; 0 (older than any real stamp) when the name carries none. Read as
// plain numbers rather than as a local date-time, so that a name made in a
// daylight-saving gap still counts.
qint64 backupStamp(const QString &name)
{
    const QStringView stamp =
        QStringView(name).mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (stamp.size() != kStampFormat.size())
        return 0;
    qint64 key = 0;
    int parts[6] = {};
    int part = 0;
    for (qsizetype i = 0; i < stamp.size(); ++i) {
        const QChar c = stamp[i];
        const QChar expected = kStampFormat[i];
        if (expected.isLetter()) {
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return 0;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
            key = key * 10 + (c.unicode() - u'0');
        } else {
            if (c != expected)
                return 0;
            ++part;
        }
    }
    if (!QDate(parts[0], parts[1], parts[2]).isValid() ||
        !QTime(parts[3], parts[4], parts[5]).isValid())
        return 0;
    return key;
}

// The backups in the folder, oldest first.
QStringList backupsOldestFirst(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        throw std::runtime_error("BackupHelper: cannot list the backup folder \"" +
                                 folder.toStdString() + '"');
    QStringList names = QDir(folder).entryList({kPrefix + u'*' + kSuffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    std::vector<std::pair<qint64, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString &name : names)
        keyed.emplace_back(backupStamp(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    for (auto &entry : keyed)
        sorted << std::move(entry.second);
    return sorted;
}

// Copies the bytes of `from` to `to` (created or truncated) inside the
// kernel where it can. The copy is not synced: the file it copies is already
// on disk, and the save that follows syncs only what it writes itself.
bool copyFile(const QString &from, const QString &to, QString &error)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        error = from + QStringLiteral(": ") + source.errorString();
        return false;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = to + QStringLiteral(": ") + target.errorString();
        return false;
    }
    bool ok = true;
    for (;;) {
        const ssize_t sent = ::sendfile(target.handle(), source.handle(), nullptr, 1 << 30);
        if (sent > 0)
            continue;
        if (sent == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = to + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
            break;
        }
        // No in-kernel copy between these two files: copy through a buffer.
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (qint64 n; ok && (n = source.read(buffer.data(), buffer.size())) != 0;) {
            ok = n > 0 && target.write(buffer.constData(), n) == n;
            if (!ok)
                error = to + QStringLiteral(": ") +
                        (n < 0 ? source.errorString() : target.errorString());
        }
        break;
    }
    if (ok && !target.flush()) {
        error = to + QStringLiteral(": ") + target.errorString();
        ok = false;
    }
    target.close();
    if (ok)
        target.setPermissions(source.permissions());
    else
        target.remove();
    return ok;
}

} // namespace

QString BackupFileName(const QDateTime &when)
{
    return kPrefix + when.toString(kStampFormat) + kSuffix;
}

bool CreateBackup(const QString &file, const QString &folder)
{
    const QStringList backups = backupsOldestFirst(folder);
    if (backups.size() >= MaxBackups)
        QFile::remove(folder + u'/' + backups.first());

    QString error;
    if (!copyFile(file, folder + u'/' + BackupFileName(Now()), error)) {
        WriteLog(msgBackupError + error, TLogLevel::INFO);
        return false;
    }
    return true;
}

void BackupAndRemove(const QString &file, const QString &folder)
{
    if (!QFileInfo::exists(file))
        return;
    if (CreateBackup(file, folder))
        QFile::remove(file);
}

} // namespace kelvra
