#pragma once

#include "core/dates/datehelper.h"

#include <QRgb>
#include <QString>

namespace kelvra {

// Row text colours.
inline constexpr QRgb DefaultRowTextColor = 0xFF808080; // when the palette gives none
inline constexpr QRgb OverdueRowColor = 0xFFFF4500;     // orange-red
inline constexpr QRgb InactiveRowColor = 0xFFA9A9A9;    // not started and completed

// Font style bits of a row's text columns.
enum TRowFontStyle : quint8 {
    RowBold = 1,
    RowItalic = 2,
    RowStrikeOut = 4,
};

// How one shown row looks, worked out from its task when asked: the rows
// keep no look of their own.
struct TTaskRow
{
    qint32 tag = 0;                   // index of the task in the task list plus one; 0: none
    QRgb color = DefaultRowTextColor; // text colour of the title and both dates
    quint8 style = 0;                 // TRowFontStyle bits of the title and the due date
};

// Sets the row's colour and font style from the task's dates and status, by
// calendar day: the days are day numbers (TDateTime::day()), `today` the
// current one. Later rules win: due today is bold; overdue is orange-red,
// bold and italic; not yet started is dark gray and italic; completed is
// dark gray and struck through.
void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, qint64 dueDay, qint64 startDay,
                  qint64 today);

// The calendar day of a date text that is not a date alone, as TaskDateOrNow
// reads it: a date with a time of day gives its day; no date gives today.
qint64 DayOrToday(const QString &text, qint64 today);

// A task's due and start days as the rows read them, from a view of its key
// (TTaskList::TKeyView or one with the same members): a date alone, nearly
// every text, comes from the day the list keeps; a text that is no date
// stands for now, which by the day is today; no start date is today too.
template <typename Key> qint64 RowDueDay(const Key &task, qint64 today)
{
    qint64 day = today;
    if (!task.dueDay(day))
        day = DayOrToday(task.task().DueDate, today);
    return day;
}
template <typename Key> qint64 RowStartDay(const Key &task, qint64 today)
{
    qint64 day = today;
    if (task.hasStart() && !task.startDay(day))
        day = DayOrToday(task.task().StartDate, today);
    return day;
}

} // namespace kelvra
