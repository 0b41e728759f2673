#pragma once

#include "core/dates/termrule.h"
#include "core/model/taskmodel.h"

#include <QString>

namespace kelvra {

// The notifications go to the freedesktop notification service on the session
// bus. Every call returns at once: the messages go out asynchronously and the
// answers are handled by the event loop of the calling (the UI) thread. A
// missing or failing service is logged at INFO and otherwise ignored.

// Withdraws every due-today notification this run has presented, including one
// whose presentation is still on its way.
void CancelAllNotifications();

// Presents one notification listing the open tasks due today, in list order;
// presents nothing when there are none. Never blocks the caller on the
// notification service.
void NotifyDueTasks(const TTaskList &list);

// The same for the open tasks due from today to `horizon` (see
// ReminderHorizon), in the same one notification.
void NotifyDueTasksUntil(const TTaskList &list, QDate horizon);
// The same with today as the caller read it, for a caller that read the
// clock already for the horizon: a read asks the system for the time zone.
void NotifyDueTasksUntil(const TTaskList &list, QDate today, QDate horizon);

// The last day the reminders reach: `workingDays` working days after
// `today` under the rule of terms in force (today for 0 or less). A day on
// which that rule lets no term end (a holiday) or that it suspends (the
// summer break) is not a working day: the lead time a reminder gives is
// time in which the act can still be prepared and filed, so a break between
// today and a deadline lengthens the reach instead of eating the warning.
QDate ReminderHorizon(QDate today, int workingDays, const TTermRule &rule);

// The line of a task announced when it is open and due from today to
// `horizon`; empty otherwise. Same form as DueTodayLine.
QString ReminderLine(const TTaskItem &task, QDate horizon);

// The status square of a status followed by one space; empty for a status
// outside 1..5.
QString StatusEmoji(qint32 status);

// The line a task contributes to the notification: its square, its due date
// as short date text, " - ", its title and CR LF; empty when the task is
// completed, not due today or its due date cannot be read.
QString DueTodayLine(const TTaskItem &task);

// Presents one notification. The body is plain text with CR LF line ends; it
// is escaped where the service renders markup. A freedesktop notification has
// no badge, so `number` shows only through the title.
void PresentTasksNotification(const QString &title, const QString &body, int number);

// Waits until the service has answered every call sent so far, or until
// `timeoutMs` has passed, handling the answers (a presentation answered after
// a withdrawal is withdrawn too). Runs by itself when the application is about
// to quit, so the withdrawals of the exit sequence reach the service.
void FinishNotificationCalls(int timeoutMs);

// Tests: use the bus at `address` instead of the session bus; an empty
// address goes back to the session bus. Forgets every notification and
// capability known so far.
void UseNotificationBusForTests(const QString &address);

} // namespace kelvra
