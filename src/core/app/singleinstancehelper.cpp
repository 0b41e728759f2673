#include "core/app/singleinstancehelper.h"

#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace kelvra {

QString SingleInstanceLockPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/KELVRA_21092024.lock");
}

bool AcquireSingleInstance()
{
    // Held until the process ends; its destructor removes the file on a normal
    // exit, and a copy that crashed leaves a file whose process is gone, which
    // the next start takes over. Process-wide, not the session's: the lock
    // stands for this process among the copies the user starts.
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;

    const QString path = SingleInstanceLockPath();
    if (path.isEmpty())
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // A running copy keeps its lock however long it runs; only a lock whose
    // process has gone counts as stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}

} // namespace kelvra
