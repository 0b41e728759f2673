#include "core/model/undoredohelper.h"

#include "core/app/loghelper.h"
#include "core/app/session.h"
#include "core/lang/langhelper.h"

#include <stdexcept>

namespace kelvra {

TTaskListHistory &UndoHistory()
{
    return TSession::current().undo();
}

void TakeUndoSnapshot(const TTaskList &list, TTaskListHistory &history)
{
    while (history.count() >= MaxUndoSnapshots)
        DeleteSnapshotAt(history, 0);
    history.append(list);
    WriteLog(msgUndoSnapshotAdded, TLogLevel::INFO);
}

void UndoLast(TTaskList &list, TTaskListHistory &history)
{
    if (history.isEmpty())
        return;
    list = history.takeLast();
    if (history.count() >= MaxUndoSnapshots)
        DeleteSnapshotAt(history, 0);
}

void DeleteSnapshotAt(TTaskListHistory &history, qsizetype index)
{
    if (history.isEmpty())
        throw std::logic_error("UndoRedoHelper: DeleteSnapshotAt on an empty history");
    if (index < 0 || index >= history.count())
        throw std::logic_error("UndoRedoHelper: DeleteSnapshotAt index out of range");
    history.removeAt(index);
}

} // namespace kelvra
