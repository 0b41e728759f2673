#pragma once

#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvra {

// The lines of a task file, line ends (CR LF, LF or CR) removed. Logs
// "Error loading " and the path's last 30 characters at ERROR and throws
// std::runtime_error when the file cannot be read.
QStringList ReadTaskFileLines(const QString &path);

// Replaces the list with the valid tasks of the file, in file order, and
// returns true. A non-empty list is first saved as an undo snapshot. When the
// file cannot be read the list stays as it was, the user is told, and the
// result is false.
bool LoadTasksFromFile(const QString &path, TTaskList &list,
                       TTaskListHistory &history = UndoHistory());

// The valid tasks of a task file's bytes, in file order, as LoadTasksFromFile
// reads them.
TTaskList TaskListFromBytes(const QByteArray &bytes);

// LoadTasksFromFile on tasks.tsv in the storage folder.
bool LoadTasks(TTaskList &list, TTaskListHistory &history = UndoHistory());

// The bytes of the task file for the list: one line per task, each ending in
// CR LF, in US-ASCII. An empty list gives no bytes.
QByteArray TaskFileBytes(const TTaskList &list);

// Writes the list to the path. The new content goes to a temporary file in
// the same folder, which is synced; the old file is then backed up and the
// new one renamed over it, so the old file is replaced whole or not at all.
// A failed write tells the user and returns false. Throws when there is no
// storage folder or its backups cannot be listed (nothing is written then).
bool SaveTasksToFile(const QString &path, const TTaskList &list);

// SaveTasksToFile on tasks.tsv; a failure that escapes it is logged at INFO.
bool SaveTasks(const TTaskList &list);

} // namespace kelvra
