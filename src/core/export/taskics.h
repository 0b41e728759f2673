#pragma once

#include "core/model/taskmodel.h"

#include <QByteArray>
#include <QList>

namespace kelvra {

// The tasks as an iCalendar file that any calendar program imports: one
// all-day event per task on its due day, with a reminder the day before.
// Tasks whose due date cannot be read are left out.
QByteArray TasksToIcs(const QList<TTaskItem> &tasks);

} // namespace kelvra
