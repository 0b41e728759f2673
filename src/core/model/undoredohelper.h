#pragma once

#include "core/model/taskmodel.h"

#include <QList>

namespace kelvra {

// A copy of the whole task list, identities included. It shares the task
// records with the list but never changes when the list does.
using TSnapshot = TTaskList;

// Snapshots, oldest first, newest last.
using TTaskListHistory = QList<TSnapshot>;

// The history never holds more snapshots than this; a new one pushes the
// oldest out.
inline constexpr qsizetype MaxUndoSnapshots = 100;

// The current session's history, empty when the session begins.
TTaskListHistory &UndoHistory();

// Appends a copy of the list to the history and logs it.
void TakeUndoSnapshot(const TTaskList &list, TTaskListHistory &history = UndoHistory());

// Puts the newest snapshot back into the list and drops it from the history.
// Does nothing when the history is empty.
void UndoLast(TTaskList &list, TTaskListHistory &history = UndoHistory());

// Removes one snapshot. Throws std::logic_error when the history is empty or
// the index is out of range: callers must never do that.
void DeleteSnapshotAt(TTaskListHistory &history, qsizetype index);

} // namespace kelvra
