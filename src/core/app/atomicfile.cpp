#include "core/app/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

// What every temporary file of ours carries after the name of the file it
// is about to become, followed by a random base-36 number.
const QString kTemporaryInfix = QStringLiteral(".tmp-");

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A fresh file beside `path`, created exclusively so that it never takes over
// a file someone else is writing. It gets the usual mode (0666 less the
// umask), like any file the user makes.
bool openTemporary(const QString &path, QFile &file)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        file.setFileName(path + kTemporaryInfix +
                         QString::number(QRandomGenerator::global()->generate(), 36));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFile::exists(file.fileName()))
            return false; // not a name clash: the folder is not writable
    }
    return false;
}

// Fills a new temporary file beside `path` through `write` and forces it
// to the disk, so that the rename that follows never publishes a file the
// disk does not hold whole. The file keeps the mode of the file at `path`
// when there is one, so a file the user made private stays private. Leaves
// `temp` closed; on failure it is removed and `reason` says why.
bool writeTemporary(const QString &path, const std::function<bool(QFile &, QString &)> &write,
                    QFile &temp, QString &reason)
{
    if (!openTemporary(path, temp)) {
        reason = temp.errorString();
        return false;
    }
    struct stat old
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &old) == 0)
        ::fchmod(temp.handle(), old.st_mode & 07777);
    bool ok = write(temp, reason);
    if (ok && !temp.flush()) {
        reason = temp.errorString();
        ok = false;
    }
    if (ok && ::fsync(temp.handle()) != 0) {
        reason = systemReason(errno);
        ok = false;
    }
    temp.close();
    if (!ok)
        temp.remove();
    return ok;
}

std::function<bool(QFile &, QString &)> writeBytes(const QByteArray &bytes)
{
    return [&bytes](QFile &temp, QString &reason) {
        if (temp.write(bytes) == bytes.size())
            return true;
        reason = temp.errorString();
        return false;
    };
}

} // namespace

bool SyncFolderOf(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, folder + QStringLiteral(": ") + systemReason(errno));
    const bool ok = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    return ok || fail(error, folder + QStringLiteral(": ") + systemReason(syncError));
}

bool IsOwnTemporaryName(const QString &name, const std::function<bool(const QString &)> &isTarget)
{
    // Ours now: "<target>.tmp-" and a 32-bit number in base 36. Ours from
    // earlier versions: "<target>." and six random letters; a user's own
    // "tasks.tsv.backup" has the same shape, so only letters of both cases,
    // as a random name almost always has, count.
    static const QRegularExpression current(QStringLiteral("^(.+)\\.tmp-[0-9a-z]{1,7}$"));
    static const QRegularExpression earlier(
        QStringLiteral("^(.+)\\.(?=[A-Za-z]*[A-Z])(?=[A-Za-z]*[a-z])[A-Za-z]{6}$"));
    for (const QRegularExpression *pattern : {&current, &earlier}) {
        const QRegularExpressionMatch match = pattern->match(name);
        if (match.hasMatch() && isTarget(match.captured(1)))
            return true;
    }
    return false;
}

bool CreateFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    if (QFileInfo::exists(path))
        return fail(error, path + QStringLiteral(" already exists"));
    QFile temp;
    QString reason;
    if (!writeTemporary(path, writeBytes(bytes), temp, reason))
        return fail(error, QStringLiteral("cannot write a temporary file beside ") + path +
                               QStringLiteral(": ") + reason);
    // QFile::rename never overwrites, so a file that appeared meanwhile stays.
    if (!temp.rename(path)) {
        reason = temp.errorString();
        temp.remove();
        return fail(error, QStringLiteral("cannot rename ") + temp.fileName() +
                               QStringLiteral(" to ") + path + QStringLiteral(": ") + reason);
    }
    // Without this a power cut can undo the rename though the bytes are on disk.
    SyncFolderOf(path);
    return true;
}

bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                           const std::function<void()> &beforeReplace)
{
    return ReplaceFileWith(path, writeBytes(bytes), error, beforeReplace);
}

bool ReplaceFileWith(const QString &path, const std::function<bool(QFile &, QString &)> &write,
                     QString *error, const std::function<void()> &beforeReplace)
{
    QFile temp;
    QString reason;
    if (!writeTemporary(path, write, temp, reason))
        return fail(error, path + QStringLiteral(": ") + reason);
    const QString tempPath = temp.fileName();
    try {
        if (beforeReplace)
            beforeReplace();
    } catch (...) {
        QFile::remove(tempPath);
        throw;
    }
    // rename(2) replaces the old file in one step: the path never names a
    // partial file, nor none at all.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) !=
        0) {
        reason = systemReason(errno);
        QFile::remove(tempPath);
        return fail(error, path + QStringLiteral(": ") + reason);
    }
    SyncFolderOf(path);
    return true;
}

} // namespace kelvra
