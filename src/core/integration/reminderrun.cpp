#include "integration/reminderrun.h"

#include "app/clock.h"
#include "app/filehelper.h"
#include "app/settingshelper.h"
#include "integration/notificationhelper.h"
#include "model/taskfile.h"
#include "net/networktimeouts.h"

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
    NotifyDueTasksUntil(tasks, ReminderHorizon(Today(), days, TermRuleFor(settings.TermRule)));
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
