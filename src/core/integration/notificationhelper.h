#pragma once

#include "model/taskmodel.h"

namespace kelvra {

// Withdraws every due-today notification this run has presented.
void CancelAllNotifications();

// Presents one notification listing the open tasks due today, in list order;
// presents nothing when there are none. Never blocks the caller on the
// notification service.
void NotifyDueTasks(const TTaskList &list);

} // namespace kelvra
