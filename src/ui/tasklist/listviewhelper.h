#pragma once

#include "core/dates/datehelper.h"
#include "core/model/taskmodel.h"
#include "ui/tasklist/tasklistmodel.h"

#include <QRgb>

namespace kelvra {

// Row text colours.
inline constexpr QRgb DefaultRowTextColor = 0xFF808080; // when the palette gives none
inline constexpr QRgb OverdueRowColor = 0xFFFF4500;     // orange-red
inline constexpr QRgb InactiveRowColor = 0xFFA9A9A9;    // not started and completed

// Colour-filter button strokes; its fill is the status colour.
inline constexpr QRgb ColorFilterStrokeOff = 0xFF808080;
inline constexpr QRgb ColorFilterStrokeOn = 0xFFFFFFFF;

// Sets the row's colour and font style from the task's dates and status, by
// calendar day; `today` is the current day (TDateTime::day()). Later rules
// win: due today is bold; overdue is orange-red, bold and italic; not yet
// started is dark gray and italic; completed is dark gray and struck through.
void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, TDateTime dueDate,
                  TDateTime startDate, qint64 today);
// The same with the dates as day numbers (TDateTime::day()).
void StyleTaskRow(TTaskRow &row, QRgb defaultColor, bool completed, qint64 dueDay, qint64 startDay,
                  qint64 today);

// Appends a row showing task `task` of the list being rebuilt.
TTaskRow &AddTaskRow(TTaskListModel &view, qint32 task);

// Replaces the rows with one per task that passes the filters: completed
// tasks only with `showCompleted`, tasks starting after today only with
// `showNotStarted`, and with `colorFilter` 0..5 only tasks of that status.
// Rows keep the list's order; `rowMap` gets each row's task index. A date
// text that is no date counts as now, so it never stops the rebuild.
void FillTaskRows(TTaskListModel &view, const TTaskList &list, QRgb defaultColor,
                  bool showCompleted, bool showNotStarted, qint32 colorFilter,
                  TRowMap &rowMap = RowMap());

} // namespace kelvra
