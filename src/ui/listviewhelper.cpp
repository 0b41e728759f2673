/*
 * Rebuilds the rows of the task list from the tasks, leaving out what the filters hide, and gives
 * each row a colour and font style. FillTaskRows turns the date texts into days and StyleTaskRow
 * decides the look from them.
 */
#include "listviewhelper.h"

namespace kelvra {

// Later steps override the colour but only add style bits. With today at 100, a completed task due
// on 95 ends in the inactive colour, yet bold, italic and struck out.
void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, TDateTime dueDate,
                  TDateTime startDate, qint64 today)
{
    QRgb color = defaultColor;
    quint8 style = 0;
    const qint64 due = dueDate.day();
    if (due == today)
        style |= RowBold;
    if (due < today) {
        color = OverdueRowColor;
        style |= RowBold | RowItalic;
    }
    if (today < startDate.day()) {
        color = InactiveRowColor;
        style |= RowItalic;
    }
    if (completed) {
        color = InactiveRowColor;
        style |= RowStrikeOut;
    }
    row.color = color;
    row.style = style;
}

TTaskRow &AddTaskRow(TTaskListModel &view, qint32 task)
{
    return view.AppendRow(task);
}

void FillTaskRows(TTaskListModel &view, const TTaskList &list, QRgb defaultColor,
                  bool showCompleted, bool showNotStarted, qint32 colorFilter, TRowMap &rowMap)
{
    // The model shows the rows built so far even when a step throws.
    struct TRebuild
    {
        TTaskListModel &view;
        ~TRebuild() { view.EndRebuild(); }
    };
    const TDateTime now = NowDateTime();
    const qint64 today = now.day();

    view.BeginRebuild(list);
    // Declared after BeginRebuild, so EndRebuild runs only for a rebuild that has begun.
    TRebuild rebuild{view};
    rowMap.clear();

    const qint32 count = qint32(list.count());
    for (qint32 i = 0; i < count; ++i) {
        const TTaskItem &task = list.ref(i);
        qint64 days = 0;
        // A due date that cannot be parsed counts as now, so its row is styled as due today.
        const TDateTime due = ParseDateDays(task.DueDate, days) ? TDateTime::fromDays(days) : now;
        const bool hasStart = !task.StartDate.isEmpty();
        const TDateTime start =
            hasStart && ParseDateDays(task.StartDate, days) ? TDateTime::fromDays(days) : now;
        const bool completed = task.ImageIndex == TaskStatus::Completed;
        const bool notStarted = hasStart && today < start.day();
        // A negative colorFilter lets every status through.
        if ((completed && !showCompleted) || (notStarted && !showNotStarted) ||
            (colorFilter >= 0 && colorFilter != task.ImageIndex))
            continue;
        TTaskRow &row = AddTaskRow(view, i);
        // With task 1 of 0..2 hidden, the tags are 1 and 3, and rowMap gets 0 and 2.
        row.tag = i + 1;
        rowMap.append(i);
        StyleTaskRow(row, defaultColor, completed, due, start, today);
    }
}

} // namespace kelvra
