#pragma once

#include "core/model/taskmodel.h"

namespace kelvra {

struct TSettings;

// Presents the one notification of the open tasks in `tasks` due from today
// to as many working days ahead as `settings` ask for, counted under the rule
// of terms they choose: the same reach as the window's notification.
void SendReminders(const TTaskList &tasks, const TSettings &settings);

// "kelvra --remind": presents the notification of the open tasks due today
// and in the working days ahead that the settings ask for, then returns the
// process's exit code. It runs beside an open window: it takes no lock and
// writes neither the task file nor the settings, it only reads them.
// 0 when the notification went out or there was nothing to announce (no
// task file yet included); 1 when the task file exists but cannot be read.
int RunReminders(int argc, char *argv[]);

} // namespace kelvra
