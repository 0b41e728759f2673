#include "core/lang/langhelper.h"

#include "core/lang/language.h"

#include <QLocale>

namespace kelvra {

QString msgEnterTitle;
QString msgChangeTitle;
QString msgAddTask;
QString msgAddTaskFromWizard;
QString msgErrorNetLoad;
QString msgErrorNetSave;
QString msgPostpone;
QString msgPostponeAmountPrompt;
QString msgPostponeUnitPrompt;
QString msgRecurringTask;
QString msgRecurrenceAmountPrompt;
QString msgRecurrenceUnitPrompt;
QString msgDownloadNewVersion;
QString msgUnableToOpenFile;
QString msgErrorSavingFile;
QString msgUndoSnapshotAdded;
QString msgNextWorkingDay;
QString msgPreviousWorkingDay;
QString msgAppVersion;
QString msgSiteVersion;
QString msgBackupError;
QString msgRestoreNewestBackup;
QString msgSettingsLoadError;
QString msgSettingsLoaded;
QString msgSettingsSaveError;
QString msgSettingsSaved;
QString msgWizardRowSkipped;
QString msgWizardStepOutOfYears;
QString msgPasswordNotOnThisDevice;
QString msgSecretKeyProblem;
QString msgMissingMemoryStream;
QString msgMissingFtpCredentials;
QString msgNetLoaded;
QString msgNetLoadingSize;
QString msgNetSaved;
QString msgRemoteFileIncomplete;
QString msgNetMerged;
QString msgNetMergeConflicts;
QString msgNetRemoteKeptChanging;
QString msgTrustCertificate;
QString msgWizardLoadError;
QString msgStartup;
QString msgStartupSettings;
QString msgStartupTasks;
QString msgStartupSorting;
QString msgStartupEnd;
QString msgNotificationError;
QString msgSyncCalendar;
QString msgUpdates;
QString msgCalendarSyncError;
QString msgHiddenTask;
QString msgHiddenTasks;
QString msgShowHidden;
QString msgSuspendedDaysSkipped;
QString msgSuspendedDay;
QString msgTermPreview;
QString msgTermTemplate;
QString msgTermBaseDate;
QString msgTermExempt;
QString msgTermRuleLegal;
QString msgTermRuleSimple;
QString msgTermConfirm;
QString msgTermCancel;
QString msgTermStep;
QString msgTermDate;
QString msgTermWhy;
QString msgTermDays;
QString msgTermAugustSuspended;
QString msgTermInAugust;
QString msgTermHoliday;
QString msgTermBaseDay;
QString msgTermFromPrevious;
QString msgCalendarAccountHint;
QString msgCalendarUrlRule;
QString msgStatusCompleted;
QString msgStatusBlue;
QString msgStatusYellow;
QString msgStatusOrange;
QString msgStatusRed;
QString msgStatusRecurring;
QString msgRowStarts;
QString msgRowRecurs;

void LoadItalianMessages()
{
    LoadMessages(LanguageByCode(QStringLiteral("it")));
}

void LoadEnglishMessages()
{
    LoadMessages(LanguageByCode(QStringLiteral("en")));
}

QString CurrentLanguageId()
{
    return QLocale::system().name();
}

} // namespace kelvra
