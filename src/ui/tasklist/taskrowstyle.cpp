/*
 * Derives a row's look from day numbers and completion: later rules replace the colour but only
 * add style bits.
 */
#include "ui/tasklist/taskrowstyle.h"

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
    // A completed, overdue task turns gray yet keeps bold and italic: 1 | 2 | 4 = 7.
    if (completed) {
        color = InactiveRowColor;
        style |= RowStrikeOut;
    }
    row.color = color;
    row.style = style;
}

qint64 DayOrToday(const QString &text, qint64 today)
{
    TDateTime value;
    // Empty or unparsable text counts as today, thus neither overdue nor still to start.
    return !text.isEmpty() && TryParseDateTime(text, value) ? value.day() : today;
}

} // namespace kelvra
