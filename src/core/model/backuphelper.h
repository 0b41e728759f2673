#pragma once

#include <QDateTime>
#include <QString>

namespace kelvra {

// At most this many backups are kept in the folder.
inline constexpr int MaxBackups = 16;

// The backup name for a moment: tasks_yyyy-mm-dd_hh-nn-ss.tsv.
QString BackupFileName(const QDateTime &when);

// Copies `file` to a new backup in `folder`, named after the current moment
// (a second backup within the same second replaces the first). When 16 or
// more backups exist, the oldest is deleted first; a name without a readable
// time stamp counts as the oldest. A failed copy is logged and returns false.
// Throws std::runtime_error when the folder cannot be listed.
bool CreateBackup(const QString &file, const QString &folder);

// When `file` exists: backs it up and then deletes it, but only when its copy
// was made. A missing file is left alone and no backup is made.
void BackupAndRemove(const QString &file, const QString &folder);

} // namespace kelvra
