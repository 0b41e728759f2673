#pragma once

#include "core/model/taskmodel.h"

namespace kelvra {

// The identity of a task that `after` holds and `before` does not hold as it
// is: the task an undo put back or changed back. 0 when there is none (an
// undone sort, for one).
qint64 RestoredTaskID(const TTaskList &before, const TTaskList &after);

} // namespace kelvra
