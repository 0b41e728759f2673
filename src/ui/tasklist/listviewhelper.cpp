#include "ui/tasklist/listviewhelper.h"

namespace kelvra {

void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, qint64 dueDay, qint64 startDay,
                  qint64 today)
{
    QRgb color = defaultColor;
    quint8 style = 0;
    if (dueDay == today)
        style |= RowBold;
    if (dueDay < today) {
        color = OverdueRowColor;
        style |= RowBold | RowItalic;
    }
    if (today < startDay) {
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

void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, TDateTime dueDate,
                  TDateTime startDate, qint64 today)
{
    StyleTaskRow(row, defaultColor, completed, dueDate.day(), startDate.day(), today);
}

namespace {

// The calendar day of a date text that is not a date alone, as TaskDateOrNow
// reads it: a date with a time of day gives its day; no date gives today.
qint64 dayOrToday(const QString &text, qint64 today)
{
    TDateTime value;
    return !text.isEmpty() && TryParseDateTime(text, value) ? value.day() : today;
}

} // namespace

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
    // A date text that is no date stands for now; by the day, that is today.
    const qint64 today = NowDateTime().day();

    view.BeginRebuild(list);
    TRebuild rebuild{view};
    rowMap.clear();

    const TDateDaysParser parseDays;
    // The status, the start and the days come from the list's keys: the
    // records themselves are read only for a date text that is no date alone.
    list.forEachKey(parseDays, [&](qsizetype index, const TTaskList::TKeyView &task) {
        const qint32 i = qint32(index);
        const qint32 status = task.status();
        const bool hasStart = task.hasStart();
        // A date alone, nearly every text, comes from the day the list keeps.
        qint64 startDay = today;
        if (hasStart && !task.startDay(startDay))
            startDay = dayOrToday(task.task().StartDate, today);
        const bool completed = status == TaskStatus::Completed;
        const bool notStarted = hasStart && today < startDay;
        if ((completed && !showCompleted) || (notStarted && !showNotStarted) ||
            (colorFilter >= 0 && colorFilter != status))
            return;
        // Only a shown row needs its due date.
        qint64 dueDay = today;
        if (!task.dueDay(dueDay))
            dueDay = dayOrToday(task.task().DueDate, today);
        TTaskRow &row = AddTaskRow(view, i);
        row.tag = i + 1;
        rowMap.append(i);
        StyleTaskRow(row, defaultColor, completed, dueDay, startDay, today);
    });
}

} // namespace kelvra
