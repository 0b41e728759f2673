#pragma once

#include "core/model/taskmodel.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowstyle.h"

#include <QRgb>

namespace kelvra {

// Colour-filter button strokes; its fill is the status colour.
inline constexpr QRgb ColorFilterStrokeOff = 0xFF808080;
inline constexpr QRgb ColorFilterStrokeOn = 0xFFFFFFFF;

// Replaces the rows with one per task that passes the filters: completed
// tasks only with `showCompleted`, tasks starting after today only with
// `showNotStarted`, and with `colorFilter` 0..5 only tasks of that status.
// Rows keep the list's order; `rowMap` gets each row's task index (the
// model's own map, shared). A date text that is no date counts as now, so
// it never stops the rebuild. The rows' colours follow today and
// `defaultColor` as they are now, until the next rebuild.
void FillTaskRows(TTaskListModel &view, const TTaskList &list, QRgb defaultColor,
                  bool showCompleted, bool showNotStarted, qint32 colorFilter,
                  TRowMap &rowMap = RowMap());

} // namespace kelvra
