#include "ui/tasklist/listviewhelper.h"

namespace kelvra {

void FillTaskRows(TTaskListModel &view, const TTaskList &list, QRgb defaultColor,
                  bool showCompleted, bool showNotStarted, qint32 colorFilter, TRowMap &rowMap)
{
    // The model shows the rows built so far even when a step throws, and
    // the row map is the model's: one copy of the map, shared.
    struct TRebuild
    {
        TTaskListModel &view;
        TRowMap &rowMap;
        ~TRebuild()
        {
            view.EndRebuild();
            rowMap = view.rowMap();
        }
    };
    // A date text that is no date stands for now; by the day, that is today.
    const qint64 today = NowDateTime().day();

    view.BeginRebuild(list, today, defaultColor);
    TRebuild rebuild{view, rowMap};

    const TDateDaysParser parseDays;
    // The filters read the status and the start from the list's keys; the
    // look of a row is worked out only when it is shown (TTaskListModel).
    list.forEachKey(parseDays, [&](qsizetype index, const TTaskList::TKeyView &task) {
        const qint32 status = task.status();
        if ((status == TaskStatus::Completed && !showCompleted) ||
            (colorFilter >= 0 && colorFilter != status))
            return;
        if (!showNotStarted && task.hasStart() && today < RowStartDay(task, today))
            return;
        view.AppendRow(qint32(index));
    });
}

} // namespace kelvra
