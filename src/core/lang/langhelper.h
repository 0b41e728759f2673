#pragma once

#include <QString>

namespace kelvra {

// The program-wide messages, set wholesale to one language. Empty until the
// first language switch.
extern QString msgEnterTitle;
extern QString msgChangeTitle;
extern QString msgAddTask;
extern QString msgAddTaskFromWizard;
extern QString msgErrorNetLoad;
extern QString msgErrorNetSave;
extern QString msgPostpone;
extern QString msgPostponeAmountPrompt;
extern QString msgPostponeUnitPrompt;
extern QString msgRecurringTask;
extern QString msgRecurrenceAmountPrompt;
extern QString msgRecurrenceUnitPrompt;
extern QString msgDownloadNewVersion;
extern QString msgUnableToOpenFile;
extern QString msgErrorSavingFile;
extern QString msgUndoSnapshotAdded;
extern QString msgNextWorkingDay;
extern QString msgPreviousWorkingDay;
extern QString msgAppVersion;
extern QString msgSiteVersion;
extern QString msgBackupError;
extern QString msgRestoreNewestBackup;
extern QString msgSettingsLoadError;
extern QString msgSettingsLoaded;
extern QString msgSettingsSaveError;
extern QString msgSettingsSaved;
extern QString msgWizardRowSkipped;
extern QString msgWizardStepOutOfYears;
extern QString msgPasswordNotOnThisDevice;
extern QString msgSecretKeyProblem;
extern QString msgMissingMemoryStream;
extern QString msgMissingFtpCredentials;
extern QString msgNetLoaded;
extern QString msgNetLoadingSize;
extern QString msgNetSaved;
// Sync between devices: %1, %2 ... are filled in where they are used.
extern QString msgRemoteFileIncomplete;
extern QString msgNetMerged;
extern QString msgNetMergeConflicts;
extern QString msgNetRemoteKeptChanging;
extern QString msgTrustCertificate;
extern QString msgWizardLoadError;
extern QString msgStartup;
extern QString msgStartupSettings;
extern QString msgStartupTasks;
extern QString msgStartupSorting;
extern QString msgStartupEnd;
extern QString msgNotificationError;
extern QString msgSyncCalendar;
extern QString msgUpdates;
extern QString msgCalendarSyncError;
// The notice over the list when the show filters hide a task just saved.
extern QString msgHiddenTask;  // %1: the title
extern QString msgHiddenTasks; // %1: how many
extern QString msgShowHidden;

// The computation of terms: its log lines and the wizard's preview.
extern QString msgSuspendedDaysSkipped;
extern QString msgSuspendedDay;
extern QString msgTermPreview;
extern QString msgTermTemplate;
extern QString msgTermBaseDate;
extern QString msgTermExempt;
extern QString msgTermRuleLegal;
extern QString msgTermRuleSimple;
extern QString msgTermConfirm;
extern QString msgTermCancel;
extern QString msgTermStep;
extern QString msgTermDate;
extern QString msgTermWhy;
extern QString msgTermDays;
extern QString msgTermAugustSuspended;
extern QString msgTermInAugust;
extern QString msgTermHoliday;
extern QString msgTermBaseDay;
extern QString msgTermFromPrevious;
// The CalDAV account dialog.
extern QString msgCalendarAccountHint;
extern QString msgCalendarUrlRule;
// What a screen reader says of a task row: its status by name, and the
// labels of the start date and the recurrence.
extern QString msgStatusCompleted;
extern QString msgStatusBlue;
extern QString msgStatusYellow;
extern QString msgStatusOrange;
extern QString msgStatusRed;
extern QString msgStatusRecurring;
extern QString msgRowStarts;
extern QString msgRowRecurs;

// Set every message to its Italian or its English text (LoadMessages with
// that language).
void LoadItalianMessages();
void LoadEnglishMessages();

// The platform language identifier, e.g. "it_IT"; empty when there is none.
QString CurrentLanguageId();

} // namespace kelvra
