#pragma once

#include "model/taskmodel.h"
#include "model/undoredohelper.h"

#include <QDate>
#include <QString>

namespace kelvra {

// Turns one wizard template line (name; label; offset; label; offset ...)
// into tasks appended to the list, after one undo snapshot. Each step gets a
// blue task titled `prefix` + " " + the trimmed label, due on its offset in
// days counted with the judicial-term rules (August and holidays), and, from
// the second step on, starting on the previous step's due date.
//
// When the first offset is negative, every offset counts from `baseDate` (the
// steps around a hearing); otherwise each later offset counts from the
// previous step's date (a chain of terms). An empty label or an offset that is
// not a whole number ends the expansion there, keeping the tasks made so far.
// A line with fewer than three fields makes nothing and is logged at ERROR.
// Returns the number of tasks appended.
qsizetype ExpandWizardTemplate(TTaskList &list, const QString &prefix, const QString &line,
                               QDate baseDate, TTaskListHistory &history = UndoHistory());

} // namespace kelvra
