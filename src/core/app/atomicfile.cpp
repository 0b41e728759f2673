#include "app/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kelvra {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A fresh file beside `path`, created exclusively so that it never takes over
// a file someone else is writing. It gets the usual mode (0666 less the
// umask), like any file the user makes.
bool openTemporary(const QString &path, QFile &file)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        file.setFileName(path + QStringLiteral(".tmp-") +
                         QString::number(QRandomGenerator::global()->generate(), 36));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFile::exists(file.fileName()))
            return false; // not a name clash: the folder is not writable
    }
    return false;
}

} // namespace

bool CreateFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    if (QFileInfo::exists(path))
        return fail(error, path + QStringLiteral(" already exists"));
    QFile temp;
    if (!openTemporary(path, temp))
        return fail(error, QStringLiteral("cannot create a temporary file beside ") + path +
                               QStringLiteral(": ") + temp.errorString());
    const bool written =
        temp.write(bytes) == bytes.size() && temp.flush() && ::fsync(temp.handle()) == 0;
    const QString writeError = temp.errorString();
    temp.close();
    if (!written) {
        temp.remove();
        return fail(error, QStringLiteral("cannot write ") + temp.fileName() +
                               QStringLiteral(": ") + writeError);
    }
    // QFile::rename never overwrites, so a file that appeared meanwhile stays.
    if (!temp.rename(path)) {
        const QString reason = temp.errorString();
        temp.remove();
        return fail(error, QStringLiteral("cannot rename ") + temp.fileName() +
                               QStringLiteral(" to ") + path + QStringLiteral(": ") + reason);
    }
    return true;
}

bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                           const std::function<void()> &beforeReplace)
{
    QSaveFile file(path);
    // QSaveFile::commit() renames even when its own last flush fails (a full
    // disk cuts the file short), so flush and sync here and commit only when
    // every byte is on disk. A QSaveFile that is not committed removes its
    // temporary file, also when beforeReplace throws.
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
              file.flush() && ::fsync(file.handle()) == 0;
    if (ok && beforeReplace)
        beforeReplace();
    ok = ok && file.commit();
    if (!ok) {
        if (error) {
            const QString reason = file.error() == QFileDevice::NoError
                                       ? QString::fromLocal8Bit(std::strerror(errno))
                                       : file.errorString();
            *error = path + QStringLiteral(": ") + reason;
        }
        file.cancelWriting();
    }
    return ok;
}

} // namespace kelvra
