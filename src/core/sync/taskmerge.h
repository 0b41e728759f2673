#pragma once

#include "core/model/taskmodel.h"

#include <QStringList>

namespace kelvra {

// The result of merging two lists that grew apart from a common base.
struct TTaskMerge
{
    TTaskList tasks;
    // This device's changes carried onto the other list: a task added, one
    // deleted, or one edited (counted once).
    int merged = 0;
    // Tasks changed on both sides in different ways, or changed on one side
    // and deleted on the other: every version is kept for the user to look at.
    int conflicts = 0;
    QStringList conflictTitles;
    // The result differs from the local list by more than the order.
    bool changesLocal = false;
    // Both sides changed since the base: changes of two devices came
    // together, which the user is told about.
    bool bothChanged = false;
};

// Three-way merge of task lists. The file has no identity for a task, so a
// task is its whole record as the task file stores it: an edit is the old
// record gone and a new one there. The result is the remote list with the
// local changes since the base applied: records added locally are added,
// records deleted locally are deleted, and where both sides changed the same
// record every new version is kept, so nothing either side wrote is lost.
// Remote tasks come first in their order, then the local additions in
// theirs; a task that is the same on both sides is the local one (its
// identity and full text are kept).
TTaskMerge MergeTaskLists(const TTaskList &base, const TTaskList &local, const TTaskList &remote);

} // namespace kelvra
