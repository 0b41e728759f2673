#include "core/model/backuphelper.h"

#include "core/app/atomicfile.h"
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/sendfile.h>
#include <unistd.h>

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

// Copies the bytes of `source` into `target`, inside the kernel where it
// can. The caller syncs the copy before it takes the backup's name.
bool copyInto(QFile &source, QFile &target, QString &reason)
{
    for (;;) {
        const ssize_t sent = ::sendfile(target.handle(), source.handle(), nullptr, 1 << 30);
        if (sent > 0)
            continue;
        if (sent == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        break;
    }
    // No in-kernel copy between these two files: copy through a buffer.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = source.read(buffer.data(), buffer.size())) != 0;) {
        if (n < 0 || target.write(buffer.constData(), n) != n) {
            reason = n < 0 ? source.errorString() : target.errorString();
            return false;
        }
    }
    return true;
}

// Copies `from` to `to` through a temporary file that is renamed into place
// once whole: a copy cut short (a kill, a full disk) never takes the name of
// a backup, nor replaces the whole one already made in the same second.
bool copyFile(const QString &from, const QString &to, QString &error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        error = from + QStringLiteral(": ") + source.errorString();
        return false;
    }
    return ReplaceFileWith(
        to,
        [&source](QFile &target, QString &reason) {
            target.setPermissions(source.permissions());
            return copyInto(source, target, reason);
        },
        &error);
}

} // namespace

QString BackupFileName(const QDateTime &when)
{
    return kPrefix + when.toString(kStampFormat) + kSuffix;
}

bool CreateBackup(const QString &file, const QString &folder)
{
    QString error;
    if (CopyToBackup(file, folder, Now(), error))
        return true;
    WriteLog(msgBackupError + error, TLogLevel::INFO);
    return false;
}

bool KeepAsBackup(const QString &file, const QString &folder)
{
    if (QFileInfo(file).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return CreateBackup(file, folder);
    const QStringList backups = backupsOldestFirst(folder);
    if (backups.size() >= MaxBackups)
        QFile::remove(folder + u'/' + backups.first());
    // Under a temporary name first: rename(2) replaces a backup made in the
    // same second in one step, as the copy does.
    const QByteArray target = QFile::encodeName(folder + u'/' + BackupFileName(Now()));
    const QByteArray temporary =
        target + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    if (::link(QFile::encodeName(file).constData(), temporary.constData()) == 0) {
        if (std::rename(temporary.constData(), target.constData()) == 0)
            return true;
        ::unlink(temporary.constData());
    }
    return CreateBackup(file, folder);
}

bool CopyToBackup(const QString &file, const QString &folder, const QDateTime &when, QString &error)
{
    const QStringList backups = backupsOldestFirst(folder);
    if (backups.size() >= MaxBackups)
        QFile::remove(folder + u'/' + backups.first());
    return copyFile(file, folder + u'/' + BackupFileName(when), error);
}

bool IsBackupFileName(const QString &name)
{
    return name.startsWith(kPrefix) && name.endsWith(kSuffix) && backupStamp(name) != 0;
}

QString NewestBackup(const QString &folder)
{
    const QStringList backups = backupsOldestFirst(folder);
    return backups.isEmpty() ? QString() : folder + u'/' + backups.last();
}

bool RestoreBackup(const QString &backup, const QString &file, QString &error)
{
    return copyFile(backup, file, error);
}

void BackupAndRemove(const QString &file, const QString &folder)
{
    if (!QFileInfo::exists(file))
        return;
    if (CreateBackup(file, folder))
        QFile::remove(file);
}

} // namespace kelvra
