// The options page and kelvra.ini: read into the page at start, written back
// from it at exit. In between the page's controls are the live settings.
#include "app/filehelper.h"
#include "app/loghelper.h"
#include "app/prompt.h"
#include "app/settingshelper.h"
#include "calendaraccountdialog.h"
#include "desktop/reminderoptions.h"
#include "integration/calendarhelper.h"
#include "lang/langhelper.h"
#include "mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace kelvra {

void TForm1::LoadSettingsAndShowInForm()
{
    // Each box runs its change handler, so the filters and the calendar
    // follow what the page shows.
    chkShowNotStarted->setChecked(false);
    chkShowCompleted->setChecked(false);
    FShowNotStarted = false;
    FShowCompleted = false;
    chkAutoNetLoadSave->setChecked(false);
    chkCalendarSync->setChecked(false);
    SetCalendarSyncEnabled(false);
    cmbTermRule->setCurrentIndex(int(TTermRuleKind::Legal));
    cmbTermRuleChange();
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
    edtFTPServr->setText(settings.FTPServer);
    edtFTPDir->setText(settings.FTPDir);
    edtFTPUser->setText(settings.FTPUser);
    edtFTPPass->setText(settings.FTPPassword);
    cmbNetTransport->setCurrentIndex(int(settings.NetTransport));
    edtWebDavURL->setText(settings.WebDavURL);
    edtWebDavUser->setText(settings.WebDavUser);
    edtWebDavPass->setText(settings.WebDavPassword);
    chkShowNotStarted->setChecked(settings.ShowNotStarted);
    chkShowCompleted->setChecked(settings.ShowNotCompleted);
    FShowNotStarted = chkShowNotStarted->isChecked();
    FShowCompleted = chkShowCompleted->isChecked();
    chkAutoNetLoadSave->setChecked(settings.FTPAutoLoad);
    // The box keeps the value inside its range of 500 to 15000.
    edtTimeout->setValue(settings.Timeout);
    chkCalendarSync->setChecked(settings.CalendarSync);
    SetCalendarSyncEnabled(settings.CalendarSync);
    SetCalendarAccount({settings.CalendarURL, settings.CalendarUser, settings.CalendarPassword});
    ReminderOptions->setRemindDays(settings.RemindDays);
    cmbTermRule->setCurrentIndex(int(settings.TermRule));
    WriteLog(msgSettingsLoaded + SettingsFilePath(), TLogLevel::INFO);
    // Read once per run, so each of these is told once.
    for (const QString &notice : settings.Notices)
        ShowMessage(notice);
}

void TForm1::SaveSettingsShowedInForm()
{
    TSettings settings;
    settings.ShowNotStarted = chkShowNotStarted->isChecked();
    settings.ShowNotCompleted = chkShowCompleted->isChecked();
    settings.FTPServer = edtFTPServr->text();
    settings.FTPDir = edtFTPDir->text();
    settings.FTPUser = edtFTPUser->text();
    settings.FTPPassword = edtFTPPass->text();
    settings.FTPAutoLoad = chkAutoNetLoadSave->isChecked();
    settings.Timeout = edtTimeout->value();
    settings.CalendarSync = chkCalendarSync->isChecked();
    // The page has no control for these: they go back as they are.
    settings.DontShowTutorial = ReadDontShowTutorial();
    const TCalendarAccount calendar = CalendarAccount();
    settings.CalendarURL = calendar.url;
    settings.CalendarUser = calendar.user;
    settings.CalendarPassword = calendar.password;
    settings.RemindDays = ReminderOptions->remindDays();
    settings.TermRule = TermRuleInForce().kind();
    settings.NetTransport = NetTransport();
    settings.WebDavURL = edtWebDavURL->text();
    settings.WebDavUser = edtWebDavUser->text();
    settings.WebDavPassword = edtWebDavPass->text();
    WriteSettingsFile(settings);
}

TNetTransport TForm1::NetTransport() const
{
    return cmbNetTransport->currentIndex() == int(TNetTransport::WebDav) ? TNetTransport::WebDav
                                                                         : TNetTransport::Ftp;
}

void TForm1::cmbNetTransportChange()
{
    const bool webDav = NetTransport() == TNetTransport::WebDav;
    const QList<QWidget *> ftp{Label3, edtFTPServr, Label5, edtFTPDir, edtFTPUser, edtFTPPass};
    const QList<QWidget *> dav{lblWebDavURL, edtWebDavURL, edtWebDavUser, edtWebDavPass};
    for (QWidget *field : ftp)
        field->setVisible(!webDav);
    for (QWidget *field : dav)
        field->setVisible(webDav);
}

void TForm1::chkCalendarSyncChange()
{
    SetCalendarSyncEnabled(chkCalendarSync->isChecked());
}

} // namespace kelvra

namespace kelvra {

void TForm1::btnCalendarAccountClick()
{
    TCalendarAccountDialog dialog(CalendarAccount(), this);
    if (dialog.exec() == QDialog::Accepted)
        SetCalendarAccount(dialog.account());
}

} // namespace kelvra
