// kelvra.ini and the window: read into the options page at start, written
// back from it at exit. In between the page's controls are the live
// settings.
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/app/settingshelper.h"
#include "core/lang/langhelper.h"
#include "ui/desktop/reminderoptions.h"
#include "ui/options/optionspage.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/window/mainwindow.h"

#include <QFileInfo>

namespace kelvra {

void TForm1::LoadSettingsAndShowInForm()
{
    // The page's boxes run their change handlers, so the filters and the
    // calendar follow what the page shows.
    FOptionsPage->ShowDefaults();
    FTaskList->SetShowFilters(false, false);
    FSettingsShown = true;

    const TSettings settings = ReadSettingsFile();
    if (!settings.IsValid) {
        // A missing file was already reported as news; only a file that is
        // there but unreadable is an error.
        if (QFileInfo::exists(SettingsFilePath()))
            WriteLog(msgSettingsLoadError + SettingsFilePath() +
                         QStringLiteral(" applying defaults"),
                     TLogLevel::ERROR);
        return;
    }
    FOptionsPage->ShowSettings(settings);
    FTaskList->SetShowFilters(FOptionsPage->ShowCompleted(), FOptionsPage->ShowNotStarted());
    ReminderOptions->setRemindDays(settings.RemindDays);
    WriteLog(msgSettingsLoaded + SettingsFilePath(), TLogLevel::INFO);
    // Read once per run, so each of these is told once.
    for (const QString &notice : settings.Notices)
        ShowMessage(notice);
}

void TForm1::SaveSettingsShowedInForm()
{
    TSettings settings;
    FOptionsPage->StoreSettings(settings);
    // The page has no control for these: they go back as they are.
    settings.DontShowTutorial = ReadDontShowTutorial();
    settings.RemindDays = ReminderOptions->remindDays();
    WriteSettingsFile(settings);
}

} // namespace kelvra
