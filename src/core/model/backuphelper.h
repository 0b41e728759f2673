#pragma once

#include <QDateTime>
#include <QString>

namespace kelvra {

// At most this many backups are kept in the folder.
inline constexpr int MaxBackups = 16;

// The backup name for a moment: tasks_yyyy-mm-dd_hh-nn-ss.tsv.
QString BackupFileName(const QDateTime &when);

// Whether `name` is a backup name this program makes: the prefix, a readable
// time stamp and the suffix.
bool IsBackupFileName(const QString &name);

// Copies `file` to a new backup in `folder`, named after the current moment
// (a second backup within the same second replaces the first, but only once
// the new copy is whole: the copy is made under a temporary name and renamed
// into place). When 16 or
// more backups exist, the oldest is deleted first; a name without a readable
// time stamp counts as the oldest. A failed copy is logged and returns false.
// Throws std::runtime_error when the folder cannot be listed.
bool CreateBackup(const QString &file, const QString &folder);
// CreateBackup for a file in `folder` that is about to be replaced by a
// rename (see ReplaceFileWith), which then syncs the folder: the backup is
// the old file itself under its backup name, a second link to bytes already
// on the disk, so nothing is copied or forced to the disk twice. Where no
// such link can be made (another folder, a file system without them) the
// file is copied as CreateBackup does.
bool KeepAsBackup(const QString &file, const QString &folder);
// CreateBackup for a copy made away from the UI thread: named after `when`,
// taken before it went, and a failed copy is not logged but told through
// `error`, for the UI thread to log (the message texts belong to it).
bool CopyToBackup(const QString &file, const QString &folder, const QDateTime &when,
                  QString &error);

// The path of the newest backup in `folder`, or an empty string when there is
// none. Throws std::runtime_error when the folder cannot be listed.
QString NewestBackup(const QString &folder);

// Puts a copy of `backup` at `file`, whole or not at all; the backup stays.
// False, with `error` set, when the copy could not be made.
bool RestoreBackup(const QString &backup, const QString &file, QString &error);

// When `file` exists: backs it up and then deletes it, but only when its copy
// was made. A missing file is left alone and no backup is made.
void BackupAndRemove(const QString &file, const QString &folder);

} // namespace kelvra
