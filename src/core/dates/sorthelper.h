#pragma once

#include "model/taskmodel.h"

namespace kelvra {

// The sort keys of the task list.
enum TSortColumn : qint32 { SortByDueDate = 0, SortByStartDate = 1, SortByTitle = 2 };

// Sorts the list in place by `column` (any value other than 1 and 2 sorts by
// due date) in the given direction. Each date text is parsed once per sort and
// "now" is read once, so 100,000 tasks sort in a blink.
void SortTaskList(TTaskList &list, qint32 column, bool ascending);

} // namespace kelvra
