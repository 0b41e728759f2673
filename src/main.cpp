#include "core/app/commandline.h"
#include "core/app/instancechannel.h"
#include "core/app/session.h"
#include "core/app/singleinstancehelper.h"
#include "core/dates/termcalculator.h"
#include "core/integration/reminderrun.h"
#include "ui/desktop/windowraiser.h"
#include "ui/window/application.h"
#include "ui/window/mainwindow.h"

int main(int argc, char *argv[])
{
    // The run's state, for every path below; it outlives the application
    // object and the window, which reach it while they end.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);

    // The term calculator is a filter for scripts: it runs before anything
    // that needs a display, the lock or the storage folder.
    if (const std::optional<int> status = kelvra::RunTermsCommand(argc, argv))
        return *status;

    // Options first: help and version need no display and no lock.
    const kelvra::TCommandLine options = kelvra::ParseCommandLine(argc, argv);
    if (options.mode == kelvra::TRunMode::Exit)
        return options.exitCode;
    // The morning reminders read the task file only, so they run beside an
    // open window.
    if (options.mode == kelvra::TRunMode::Remind)
        return kelvra::RunReminders(argc, argv);

    // A second copy hands over to the first one and leaves before it opens
    // anything: no window, no log line.
    if (!kelvra::AcquireSingleInstance()) {
        const QCoreApplication core(argc, argv);
        kelvra::TInstanceChannel::askRunningCopyToShow(5000);
        return 0;
    }

    kelvra::TKelvraApplication app(argc, argv);
    // Ties the window to its menu entry and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVRA_APP_ID));
    kelvra::TForm1 window;
    kelvra::TInstanceChannel channel;
    QObject::connect(&channel, &kelvra::TInstanceChannel::showRequested, &window,
                     [&window] { kelvra::BringToFront(&window); });
    channel.listen();
    window.show();
    const int status = kelvra::TKelvraApplication::exec();
    // The window has saved everything by now.
    session.leaveTasksToTheSystem();
    return status;
}
