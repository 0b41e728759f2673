/*
 * Turns a task list and the settings into one notification, and wraps that in a windowless run of
 * the process. RunReminders creates the application object, reads the task file, passes the parsed
 * list to SendReminders and then waits on the event loop, because the calls to the notification
 * service are asynchronous.
 */
#include "core/integration/reminderrun.h"

#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "core/app/settingshelper.h"
#include "core/integration/notificationhelper.h"
#include "core/model/taskfile.h"
#include "core/net/networktimeouts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace kelvra {

void SendReminders(const TTaskList &tasks, const TSettings &settings)
{
    // The options page offers 0 to 30; a hand-edited file may say anything.
    const int days = std::clamp(settings.RemindDays, 0, 30);
    // One reading of the clock serves both ends of the range, so a midnight in between cannot mix
    // two days.
    const QDate today = Today();
    NotifyDueTasksUntil(tasks, today, ReminderHorizon(today, days, TermRuleFor(settings.TermRule)));
}

int RunReminders(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kelvra"));

    const QString path = TaskFilePath();
    if (!QFileInfo::exists(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kelvra: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 1;
    }
    SendReminders(TaskListFromBytes(file.readAll()), ReadSettingsFile());
    // The answers of the notification service arrive on the event loop.
    FinishNotificationCalls(DefaultNetworkTimeoutMs);
    return 0;
}

} // namespace kelvra
