#include "core/export/taskics.h"

#include "core/integration/calendarical.h"

namespace kelvra {

QByteArray TasksToIcs(const QList<TTaskItem> &tasks)
{
    const ical::Component calendar = ical::NewCalendar();
    for (const TTaskItem &task : tasks) {
        QDate due;
        if (TryParseDate(task.DueDate.text(), due))
            ical::AddAppointment(calendar.get(), ical::NewUid(), task.Title, due);
    }
    return ical::Serialize(calendar.get());
}

} // namespace kelvra
