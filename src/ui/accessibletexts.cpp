#include "accessibletexts.h"

#include "lang/langhelper.h"

#include <QWidget>

namespace kelvra {

namespace {

// An empty name leaves the one the control's caption gives it.
struct TAccessibleText
{
    const char *control;
    const char *itName;
    const char *enName;
    const char *itDescription;
    const char *enDescription;
};

// clang-format off
constexpr TAccessibleText Texts[] = {
    {"TabControl1", "Pagine", "Pages", "Scadenze, opzioni e informazioni",
     "Tasks, options and information"},
    // The task page
    {"btnHamburger", "Menu", "Menu", "Apre il pannello dei comandi", "Opens the command drawer"},
    {"cmbWizard", "Procedura guidata", "Deadline wizard",
     "Sceglie una procedura e ne crea le scadenze dalla data accanto",
     "Picks a procedure and creates its tasks from the date beside it"},
    {"DateEdit1", "Data", "Date", "La data delle nuove scadenze e della procedura guidata",
     "The date of new tasks and of the deadline wizard"},
    {"btnToday", "Oggi", "Today", "Riporta la data a oggi", "Sets the date back to today"},
    {"btnAdd", "Aggiungi scadenza", "Add task", "Aggiunge una scadenza alla data scelta",
     "Adds a task on the chosen date"},
    {"btnHideShowCompleted", "Mostra o nascondi", "Show or hide",
     "Mostra o nasconde una parte delle scadenze", "Shows or hides part of the tasks"},
    {"btnTasks", "", "", "Ordina per titolo", "Sorts by title"},
    {"btnDue", "", "", "Ordina per scadenza", "Sorts by due date"},
    {"btnStart", "", "", "Ordina per data di inizio", "Sorts by start date"},
    {"btnUndo", "Annulla modifica", "Undo", "Annulla l'ultima modifica", "Undoes the last change"},
    {"edtSearch", "Cerca", "Search", "Mostra solo le scadenze che contengono il testo",
     "Shows only the tasks that contain the text"},
    {"ListView1", "Scadenze", "Tasks",
     "Invio cambia lo stato della scadenza corrente, F2 la modifica",
     "Return changes the current task's status, F2 edits it"},
    {"FilterNoticeShow", "Mostra nascoste", "Show hidden",
     "Mostra le scadenze che i filtri nascondono",
     "Shows the tasks the filters hide"},
    {"FilterNoticeClose", "Chiudi avviso", "Close notice", "Chiude l'avviso sui filtri",
     "Closes the notice about the filters"},
    {"FColorFilterRect", "Filtro colore", "Colour filter",
     "Mostra solo le scadenze di un colore; ogni clic passa al colore successivo",
     "Shows only the tasks of one colour; each click moves to the next colour"},
    // The options page
    {"cmbLang", "Lingua", "Language", "La lingua della finestra", "The window's language"},
    {"chkShowNotStarted", "", "", "Mostra le scadenze con la data di inizio ancora da venire",
     "Shows the tasks whose start date is still to come"},
    {"chkShowCompleted", "", "", "Mostra le scadenze completate", "Shows the completed tasks"},
    {"edtFTPServr", "Server FTP", "FTP server", "Nome o indirizzo del server FTP",
     "Name or address of the FTP server"},
    {"edtFTPDir", "Cartella FTP", "FTP folder", "La cartella del server con le scadenze",
     "The server's folder that holds the tasks"},
    {"edtFTPUser", "Utente FTP", "FTP user", "Il nome utente sul server FTP",
     "The user name on the FTP server"},
    {"edtFTPPass", "Password FTP", "FTP password", "La password del server FTP, conservata cifrata",
     "The FTP server's password, stored encrypted"},
    {"cmbNetTransport", "Server di sincronizzazione", "Sync server",
     "Il tipo di server che conserva le scadenze: FTP o WebDAV",
     "The kind of server that keeps the tasks: FTP or WebDAV"},
    {"edtWebDavURL", "Cartella WebDAV", "WebDAV folder",
     "L'indirizzo della cartella WebDAV con le scadenze (Nextcloud, ownCloud, NAS)",
     "The address of the WebDAV folder that holds the tasks (Nextcloud, ownCloud, NAS)"},
    {"edtWebDavUser", "Utente WebDAV", "WebDAV user", "Il nome utente sul server WebDAV",
     "The user name on the WebDAV server"},
    {"edtWebDavPass", "Password WebDAV", "WebDAV password",
     "La password del server WebDAV, conservata cifrata",
     "The WebDAV server's password, stored encrypted"},
    {"btnShowPass", "Mostra password", "Show password", "Mostra o nasconde la password",
     "Shows or hides the password"},
    {"chkAutoNetLoadSave", "", "", "Carica dal server FTP all'avvio e salva all'uscita",
     "Loads from the FTP server at start and saves at exit"},
    {"edtTimeout", "Timeout", "Timeout", "L'attesa massima in millisecondi",
     "The longest wait in milliseconds"},
    {"chkCalendarSync", "", "", "Copia le scadenze nel calendario",
     "Copies the tasks into the calendar"},
    {"btnCalendarAccount", "", "", "Indirizzo, utente e password del calendario CalDAV",
     "Address, user and password of the CalDAV calendar"},
    {"edtRemindDays", "Giorni di preavviso", "Days ahead",
     "Quanti giorni lavorativi prima della scadenza arriva l'avviso",
     "How many working days before a due date the reminder comes"},
    {"chkMorningReminders", "", "", "Manda gli avvisi ogni mattina, anche a finestra chiusa",
     "Sends the reminders each morning, also while the window is closed"},
    {"cmbTermRule", "Computo dei termini", "Computation of terms",
     "Come si contano i termini: con la sospensione feriale o con agosto più 31 giorni",
     "How terms are counted: with the summer suspension or with August plus 31 days"},
    // The Info page
    {"chkShowLog", "", "", "Mostra il registro al posto dell'aiuto",
     "Shows the log instead of the help"},
    {"btnCheckUpdate", "", "", "Cerca una versione più recente", "Looks for a newer version"},
    {"btnSiteLink", "", "", "Apre il sito del programma", "Opens the program's site"},
    {"Memo1", "Aiuto", "Help", "I tasti e i comandi del programma",
     "The program's keys and commands"},
    {"MemoLog", "Registro", "Log", "Le ultime righe del registro", "The latest lines of the log"},
    // The drawer
    {"btnCloseDrawer", "Chiudi", "Close", "Chiude il pannello dei comandi",
     "Closes the command drawer"},
    {"btnHelp", "", "", "Apre il manuale", "Opens the manual"},
    {"btnRefresh", "", "", "Ordina e ricostruisce l'elenco", "Sorts and rebuilds the list"},
    {"btnSave", "", "", "Salva le scadenze nel file", "Saves the tasks to the file"},
    {"btnNetLoadDrawer", "", "", "Carica le scadenze dal server FTP",
     "Loads the tasks from the FTP server"},
    {"btnNetSaveDrawer", "", "", "Salva le scadenze sul server FTP",
     "Saves the tasks to the FTP server"},
    {"btnHideCompletedDrawer", "", "", "Mostra o nasconde una parte delle scadenze",
     "Shows or hides part of the tasks"},
    {"btnDeleteCompletedDrawer", "", "", "Elimina tutte le scadenze completate",
     "Deletes every completed task"},
    {"btnExportDrawer", "", "", "Stampa, esporta o importa le scadenze",
     "Prints, exports or imports the tasks"},
    {"mnuExport", "Stampa ed esporta", "Print and export",
     "Stampa, PDF, CSV e calendario delle scadenze", "Print, PDF, CSV and calendar of the tasks"},
    {"btnShowTutorial", "", "", "Apre il tutorial", "Opens the tutorial"},
    {"btnQuit", "", "", "Salva e chiude il programma", "Saves and closes the program"},
    // The edit popup
    {"btnCancelPopup", "Annulla", "Cancel", "Chiude senza salvare", "Closes without saving"},
    {"btnDelete", "Elimina", "Delete", "Elimina la scadenza", "Deletes the task"},
    {"btnDuplicate", "Duplica", "Duplicate", "Crea una copia della scadenza",
     "Makes a copy of the task"},
    {"btnPostpone", "Posponi", "Postpone", "Sposta le date della scadenza",
     "Moves the task's dates"},
    {"btnSimulateClick", "Stato successivo", "Next status",
     "Passa al colore successivo o alla prossima ricorrenza",
     "Moves to the next colour or the next occurrence"},
    {"btnOKpopup", "", "", "Salva le modifiche", "Saves the changes"},
    {"edtItem", "Titolo", "Title", "Il titolo della scadenza", "The task's title"},
    {"edtDueDate", "Scadenza", "Due date", "La data di scadenza", "The due date"},
    {"edtStartDate", "Inizio", "Start date", "La data di inizio, anche vuota",
     "The start date, which may be empty"},
    {"cmbRecurNumber", "Ricorrenza", "Recurrence", "Ogni quante unità la scadenza ricorre",
     "How many units apart the task recurs"},
    {"cmbRecurType", "Unità della ricorrenza", "Unit of the recurrence",
     "Giorni, settimane, mesi o anni", "Days, weeks, months or years"},
};
// clang-format on

} // namespace

QString StatusName(int status)
{
    const QString *names[] = {&msgStatusCompleted, &msgStatusBlue, &msgStatusYellow,
                              &msgStatusOrange,    &msgStatusRed,  &msgStatusRecurring};
    return status >= 0 && status < 6 ? *names[status] : QString();
}

void ApplyAccessibleTexts(QWidget *root, bool english)
{
    for (const TAccessibleText &text : Texts) {
        auto *control = root->findChild<QWidget *>(QString::fromLatin1(text.control));
        if (!control)
            continue;
        const char *name = english ? text.enName : text.itName;
        if (*name)
            control->setAccessibleName(QString::fromUtf8(name));
        control->setAccessibleDescription(
            QString::fromUtf8(english ? text.enDescription : text.itDescription));
    }
    // The popup's status buttons are named after their status.
    const char *const statusButtons[] = {"btnGray",   "btnBlue", "btnYellow",
                                         "btnOrange", "btnRed",  "btnGreen"};
    for (int status = 0; status < 6; ++status) {
        if (auto *button = root->findChild<QWidget *>(QString::fromLatin1(statusButtons[status]))) {
            button->setAccessibleName(StatusName(status));
            button->setAccessibleDescription(english ? QStringLiteral("The task's status")
                                                     : QStringLiteral("Lo stato della scadenza"));
        }
    }
}

} // namespace kelvra
