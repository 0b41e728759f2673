#include "ui/commands/restoredtask.h"

#include <QHash>

namespace kelvra {

qint64 RestoredTaskID(const TTaskList &before, const TTaskList &after)
{
    // Only the stretch between the first and the last difference can hold
    // it; an undo usually touches one task, so the stretch is short.
    // The records the two lists share are equal without a look at them.
    const qsizetype common = std::min(before.count(), after.count());
    qsizetype first = before.sharedPrefix(after);
    while (first < common && before.ref(first) == after.ref(first))
        ++first;
    const qsizetype shared = before.sharedSuffix(after, common - first);
    qsizetype lastBefore = before.count() - 1 - shared;
    qsizetype lastAfter = after.count() - 1 - shared;
    while (lastBefore >= first && lastAfter >= first &&
           before.ref(lastBefore) == after.ref(lastAfter)) {
        --lastBefore;
        --lastAfter;
    }
    QHash<qint64, const TTaskItem *> was;
    was.reserve(lastBefore - first + 1);
    for (qsizetype i = first; i <= lastBefore; ++i)
        was.insert(before.ref(i).InternalID, &before.ref(i));
    for (qsizetype i = first; i <= lastAfter; ++i) {
        const TTaskItem &task = after.ref(i);
        const TTaskItem *old = was.value(task.InternalID);
        if (!old || !(*old == task))
            return task.InternalID;
    }
    return 0;
}

} // namespace kelvra
