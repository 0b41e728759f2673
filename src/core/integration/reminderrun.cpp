#include "integration/reminderrun.h"

#include "app/clock.h"
#include "app/filehelper.h"
#include "app/nettimeout.h"
#include "app/settingshelper.h"
#include "integration/notificationhelper.h"
#include "model/taskfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace kelvra {

int RunReminders(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kelvra"));

    const QString path = TaskFilePath();
    if (!QFileInfo::exists(path))
        return 0;
    TTaskList tasks;
    try {
        for (const QString &line : ReadTaskFileLines(path)) {
            TTaskItem item = TaskItemFromLine(line);
            if (IsTaskItemValid(item))
                tasks.append(std::move(item));
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "kelvra: cannot read %s: %s\n", qPrintable(path), failure.what());
        return 1;
    }
    const int days = std::clamp(ReadSettingsFile().RemindDays, 0, 30);
    NotifyDueTasksUntil(tasks, ReminderHorizon(Today(), days));
    // The answers of the notification service arrive on the event loop.
    FinishNotificationCalls(NetworkTimeoutMs());
    return 0;
}

} // namespace kelvra
