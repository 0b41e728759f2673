#include "lang/langhelper.h"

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
    msgSuspendedDaysSkipped = QStringLiteral(" giorni sospesi non contati");
    msgSuspendedDay = QStringLiteral(" è nella sospensione feriale");
    msgTermPreview = QStringLiteral("Controlla le scadenze");
    msgTermTemplate = QStringLiteral("Modello: ");
    msgTermBaseDate = QStringLiteral("Data base (udienza)");
    msgTermExempt =
        QStringLiteral("Materia esclusa dalla sospensione feriale (lavoro, famiglia, urgente)");
    msgTermRuleLegal = QStringLiteral("Regola: legale (sospensione feriale, festività di legge)");
    msgTermRuleSimple = QStringLiteral("Regola: semplice (agosto spostato di 31 giorni)");
    msgTermConfirm = QStringLiteral("Conferma");
    msgTermCancel = QStringLiteral("Annulla");
    msgTermStep = QStringLiteral("Passo");
    msgTermDate = QStringLiteral("Data");
    msgTermWhy = QStringLiteral("Perché");
    msgTermDays = QStringLiteral(" giorni");
    msgTermAugustSuspended = QStringLiteral("agosto sospeso: ");
    msgTermInAugust = QStringLiteral("in agosto: ");
    msgTermHoliday = QStringLiteral(" festivo → ");
    msgTermBaseDay = QStringLiteral("la data base");
    msgTermFromPrevious = QStringLiteral(" dal passo precedente");
    msgEnterTitle = QStringLiteral("Inserisci titolo  ");
    msgChangeTitle = QStringLiteral("Cambia titolo  ");
    msgAddTask = QStringLiteral("Aggiungi scadenza  ");
    msgAddTaskFromWizard = QStringLiteral("Aggiungi scadenza da wizard  ");
    msgErrorNetLoad = QStringLiteral("Errore nel caricamento dati dalla rete  ");
    msgErrorNetSave = QStringLiteral("Errore nel salvataggio dati in rete  ");
    msgPostpone = QStringLiteral("Popsponi ");
    msgPostponeAmountPrompt = QStringLiteral("Un numero (negativo per anticipare)");
    msgPostponeUnitPrompt = QStringLiteral("Tipo (d/g: giorni; w/s: settimane; m: mesi; y/a: anni");
    msgRecurringTask = QStringLiteral("Scadenza ricorrente ");
    msgRecurrenceAmountPrompt = QStringLiteral("Un numero positivo (0 elimina la ricorrenza)");
    msgRecurrenceUnitPrompt =
        QStringLiteral("Tipo (d/g: giorni; w/s: settimane; m: mesi; y/a: anni");
    msgDownloadNewVersion = QStringLiteral("Vuoi scaricare la nuova versione disponibile sul sito");
    msgUnableToOpenFile = QStringLiteral("Impossibile aprire il file ");
    msgErrorSavingFile = QStringLiteral("Errore nel salvataggio del file ");
    msgUndoSnapshotAdded = QStringLiteral("Aggiungo un undo snapshot");
    msgNextWorkingDay = QStringLiteral(" : il primo giorno successivo non festivo è ");
    msgPreviousWorkingDay = QStringLiteral(" :\til primo giorno precedente non festivo è ");
    msgAppVersion = QStringLiteral("Versione app: ");
    msgSiteVersion = QStringLiteral("Versione trovata sul sito: ");
    msgBackupError = QStringLiteral("ERROR nel backup del file ");
    msgRestoreNewestBackup =
        QStringLiteral("Il file delle attività manca. Ripristinare il backup più recente (%1)?");
    msgSettingsLoadError = QStringLiteral("Errore nel caricamento delle impostazioni: ");
    msgSettingsLoaded = QStringLiteral("Impostazioni caricate dal file: ");
    msgSettingsSaveError = QStringLiteral("Errore nel salvataggio delle impostazioni: ");
    msgSettingsSaved = QStringLiteral("Impostazioni salvate nel file: ");
    msgWizardRowSkipped = QStringLiteral(" non mostrato perché non contine >= 3 substring");
    msgPasswordNotOnThisDevice =
        QStringLiteral("La password %1 è stata salvata su un altro dispositivo o con un'altra "
                       "chiave e qui non si può leggere: inseriscila di nuovo nelle opzioni di "
                       "questo dispositivo. Gli altri dispositivi conservano la loro.");
    msgSecretKeyProblem = QStringLiteral("File della chiave delle password: %1");
    msgWizardStepOutOfYears =
        QStringLiteral(" interrotto: la scadenza di \"%1\" cade fuori dagli anni da 1 a 9999");
    msgMissingMemoryStream = QStringLiteral("Errore memorystream mancante ");
    msgMissingFtpCredentials = QStringLiteral("Mancano FTP host, user e/o pass");
    msgNetLoaded = QStringLiteral("Dati caricati dalla rete");
    msgNetLoadingSize = QStringLiteral("Caricamento file stream con dimensione = ");
    msgNetSaved = QStringLiteral("Dati salvati nella rete");
    msgRemoteFileIncomplete = QStringLiteral(
        "Il file delle scadenze sul server è incompleto (interrotto a metà): non è stato "
        "usato e nulla è cambiato.");
    msgNetMerged = QStringLiteral("Unite le modifiche di due dispositivi: %1 scadenze di questo "
                                  "dispositivo aggiunte, cambiate o tolte.");
    msgNetMergeConflicts = QStringLiteral(
        "%1 scadenze sono state cambiate su due dispositivi in modo diverso: sono tenute tutte "
        "le versioni, da controllare: %2");
    msgNetRemoteKeptChanging = QStringLiteral(
        "Il file delle scadenze sul server è cambiato più volte durante il salvataggio: non è "
        "stato sovrascritto. Riprovare più tardi.");
    msgTrustCertificate = QStringLiteral(
        "Il certificato del server %1 non è riconosciuto come affidabile (autofirmato o di "
        "un'autorità privata).\n\nImpronta SHA-256:\n%2\n\nFidarsi di questo certificato per "
        "questo server? Confrontare prima l'impronta con quella data da chi gestisce il "
        "server.");
    msgWizardLoadError = QStringLiteral("Errore nel caricamento da wizard: ");
    msgStartup = QStringLiteral("Avvio...");
    msgStartupSettings = QStringLiteral("...caricamento impostazioni");
    msgStartupTasks = QStringLiteral("...caricamento tasks");
    msgStartupSorting = QStringLiteral("...ordinamento");
    msgStartupEnd = QStringLiteral("...fine avvio");
    msgNotificationError = QStringLiteral(
        "Errore nella creazione delle notifiche, occorre impostare l'autorizzazione");
    msgSyncCalendar = QStringLiteral("Sincronizza calendario di sistema");
    msgUpdates = QStringLiteral("Aggiornamenti");
    msgCalendarSyncError = QStringLiteral("Errore nella sincronizzazione del calendario: ");
    msgHiddenTask = QStringLiteral("\u00AB%1\u00BB \u00E8 nascosta dai filtri dell'elenco");
    msgHiddenTasks = QStringLiteral("%1 nuove attivit\u00E0 sono nascoste dai filtri dell'elenco");
    msgShowHidden = QStringLiteral("Mostra");
    msgCalendarAccountHint = QStringLiteral("Calendario CalDAV (vuoto: file kelvra.ics)");
    msgCalendarUrlRule = QStringLiteral("Serve un indirizzo http:// o https://");
    msgStatusCompleted = QStringLiteral("completata");
    msgStatusBlue = QStringLiteral("blu");
    msgStatusYellow = QStringLiteral("gialla");
    msgStatusOrange = QStringLiteral("arancione");
    msgStatusRed = QStringLiteral("rossa");
    msgStatusRecurring = QStringLiteral("ricorrente");
    msgRowStarts = QStringLiteral("inizio");
    msgRowRecurs = QStringLiteral("ricorre");
}

void LoadEnglishMessages()
{
    msgSuspendedDaysSkipped = QStringLiteral(" suspended days not counted");
    msgSuspendedDay = QStringLiteral(" is in the summer suspension");
    msgTermPreview = QStringLiteral("Check the deadlines");
    msgTermTemplate = QStringLiteral("Template: ");
    msgTermBaseDate = QStringLiteral("Base date (hearing)");
    msgTermExempt =
        QStringLiteral("Matter exempt from the summer suspension (labour, family, urgent)");
    msgTermRuleLegal = QStringLiteral("Rule: legal (summer suspension, holidays of law)");
    msgTermRuleSimple = QStringLiteral("Rule: simple (August moved by 31 days)");
    msgTermConfirm = QStringLiteral("Confirm");
    msgTermCancel = QStringLiteral("Cancel");
    msgTermStep = QStringLiteral("Step");
    msgTermDate = QStringLiteral("Date");
    msgTermWhy = QStringLiteral("Why");
    msgTermDays = QStringLiteral(" days");
    msgTermAugustSuspended = QStringLiteral("August suspended: ");
    msgTermInAugust = QStringLiteral("in August: ");
    msgTermHoliday = QStringLiteral(" holiday → ");
    msgTermBaseDay = QStringLiteral("the base date");
    msgTermFromPrevious = QStringLiteral(" from the previous step");
    msgEnterTitle = QStringLiteral("Enter title  ");
    msgChangeTitle = QStringLiteral("Change title  ");
    msgAddTask = QStringLiteral("Add task  ");
    msgAddTaskFromWizard = QStringLiteral("Add task from wizard  ");
    msgErrorNetLoad = QStringLiteral("Error loading data from net  ");
    msgErrorNetSave = QStringLiteral("Error saving data to net  ");
    msgPostpone = QStringLiteral("Postpone ");
    msgPostponeAmountPrompt = QStringLiteral("A number (negative to anticipate)");
    msgPostponeUnitPrompt = QStringLiteral("Type (d/g: days; w/s: weeks; m: months; y/a: years)");
    msgRecurringTask = QStringLiteral("Recurring task ");
    msgRecurrenceAmountPrompt = QStringLiteral("A positive number (0 removes the recurrence)");
    msgRecurrenceUnitPrompt = QStringLiteral("Type (d/g: days; w/s: weeks; m: months; y/a: years)");
    msgDownloadNewVersion = QStringLiteral("Do you want to download new version on site");
    msgUnableToOpenFile = QStringLiteral("Unable to open file ");
    msgErrorSavingFile = QStringLiteral("Error saving file ");
    msgUndoSnapshotAdded = QStringLiteral("Added an undo snapshot");
    msgNextWorkingDay = QStringLiteral(" : first next day not-holiday is ");
    msgPreviousWorkingDay = QStringLiteral(" : first previous day not-holiday is ");
    msgAppVersion = QStringLiteral("App version: ");
    msgSiteVersion = QStringLiteral("Version found on site: ");
    msgBackupError = QStringLiteral("ERROR backuping file ");
    msgRestoreNewestBackup =
        QStringLiteral("The task file is missing. Restore the newest backup (%1)?");
    msgSettingsLoadError = QStringLiteral("Error loading settings: ");
    msgSettingsLoaded = QStringLiteral("Settings loaded from file: ");
    msgSettingsSaveError = QStringLiteral("Error saving settings: ");
    msgSettingsSaved = QStringLiteral("Settings saved on file: ");
    msgWizardRowSkipped = QStringLiteral(" not showed cause not contains >= 3 substring");
    msgPasswordNotOnThisDevice =
        QStringLiteral("The %1 password was saved on another device or with another key and "
                       "cannot be read here: type it again in the options of this device. The "
                       "other devices keep their own.");
    msgSecretKeyProblem = QStringLiteral("Password key file: %1");
    msgWizardStepOutOfYears =
        QStringLiteral(" stopped: the due date of \"%1\" falls outside the years 1 to 9999");
    msgMissingMemoryStream = QStringLiteral("Error missing memorystream ");
    msgMissingFtpCredentials = QStringLiteral("Error missing FTP host, user or pass");
    msgNetLoaded = QStringLiteral("Data loaded from net");
    msgNetLoadingSize = QStringLiteral("Loading file stream with size = ");
    msgNetSaved = QStringLiteral("Data net-saved");
    msgRemoteFileIncomplete = QStringLiteral(
        "The task file on the server is incomplete (cut short): it was not used and nothing "
        "changed.");
    msgNetMerged = QStringLiteral("Merged the changes of two devices: %1 tasks of this device "
                                  "added, changed or removed.");
    msgNetMergeConflicts = QStringLiteral(
        "%1 tasks were changed differently on two devices: every version is kept and needs a "
        "look: %2");
    msgNetRemoteKeptChanging = QStringLiteral(
        "The task file on the server changed again and again while saving: it was not "
        "written over. Try again later.");
    msgTrustCertificate = QStringLiteral(
        "The certificate of the server %1 is not trusted (self-signed or issued by a private "
        "authority).\n\nSHA-256 fingerprint:\n%2\n\nTrust this certificate for this server? "
        "First compare the fingerprint with the one the server's administrator gives you.");
    msgWizardLoadError = QStringLiteral("Error loading from wizard: ");
    msgStartup = QStringLiteral("Startup...");
    msgStartupSettings = QStringLiteral("...load settings");
    msgStartupTasks = QStringLiteral("...loading tasks");
    msgStartupSorting = QStringLiteral("...sorting");
    msgStartupEnd = QStringLiteral("...startup end");
    msgNotificationError =
        QStringLiteral("Error creating notifications, need to grant authorization");
    msgSyncCalendar = QStringLiteral("Sync system calendar");
    msgUpdates = QStringLiteral("Updates");
    msgCalendarSyncError = QStringLiteral("Error syncing calendar: ");
    msgHiddenTask = QStringLiteral("\u201C%1\u201D is hidden by the list's filters");
    msgHiddenTasks = QStringLiteral("%1 new tasks are hidden by the list's filters");
    msgShowHidden = QStringLiteral("Show");
    msgCalendarAccountHint = QStringLiteral("CalDAV calendar (empty: the kelvra.ics file)");
    msgCalendarUrlRule = QStringLiteral("An http:// or https:// address is needed");
    msgStatusCompleted = QStringLiteral("completed");
    msgStatusBlue = QStringLiteral("blue");
    msgStatusYellow = QStringLiteral("yellow");
    msgStatusOrange = QStringLiteral("orange");
    msgStatusRed = QStringLiteral("red");
    msgStatusRecurring = QStringLiteral("recurring");
    msgRowStarts = QStringLiteral("starts");
    msgRowRecurs = QStringLiteral("recurs");
}

QString CurrentLanguageId()
{
    return QLocale::system().name();
}

} // namespace kelvra
