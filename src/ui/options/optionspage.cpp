/*
 * Lays out the options page as a scrolling grid and carries settings between its controls and a
 * TSettings record. ShowSettings fills the controls, StoreSettings reads them back, and in between
 * the getters answer straight from the controls, so there is no second copy to keep in step.
 * Calendar sync and the calendar account differ: they are held behind SetCalendarSyncEnabled,
 * SetCalendarAccount and CalendarAccount, and the page pushes changes there at once. Changes of
 * language, show boxes and term rule go out as signals without a value, and the receiver asks the
 * page for the new state.
 */
#include "ui/options/optionspage.h"

#include "core/app/prompt.h"
#include "core/app/settingshelper.h"
#include "core/dates/termrule.h"
#include "core/integration/calendarhelper.h"
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "ui/dialogs/calendaraccountdialog.h"
#include "ui/lang/captions.h"
#include "ui/widgets/formbuild.h"
#include "ui/widgets/pagescrollarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// The prompt is read as UTF-8 and shows only while the field is empty, so it never turns up in
// text(). The height of 32 matches the combos, which keeps the grid's rows even.
QLineEdit *PromptField(QWidget *parent, const char *name, const char *prompt)
{
    auto *field = Make<QLineEdit>(parent, name);
    field->setPlaceholderText(QString::fromUtf8(prompt));
    field->setFixedHeight(32);
    return field;
}

} // namespace

// Both code points lie above U+FFFF, so neither fits in one QChar: each string holds a surrogate
// pair, two UTF-16 units long.
const QString TOptionsPage::EyeSymbol = QString::fromUcs4(U"\U0001F441");
const QString TOptionsPage::LockSymbol = QString::fromUcs4(U"\U0001F512");

// As a child of the page, this object is deleted together with it. Build has to run first, because
// ConnectControls needs the widgets it creates. It also means that the combos select their first
// items before anyone is listening, so construction announces neither a language nor a term rule.
TOptionsPage::TOptionsPage(QWidget *page) : QObject(page), m_page(page)
{
    Build(page);
    ConnectControls();
}

void TOptionsPage::Build(QWidget *tab)
{
    // The options scroll where the window is too short for them all.
    auto *page = new QVBoxLayout(tab);
    page->setContentsMargins(0, 0, 0, 0);
    // The controls are created on this inner widget rather than on the tab, so they scroll as one.
    auto *p = Make<QWidget>(nullptr, "OptionsContent");
    page->addWidget(new TPageScrollArea(p, tab));
    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(28, 8, 21, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    grid->setColumnMinimumWidth(0, 68);
    // Column 1 takes the spare width: the fields grow with the window while the labels and the
    // buttons in column 2 keep their size.
    grid->setColumnStretch(1, 1);

    Label7 = DesignLabel(p, "Label7", "lingua");
    // Its text starts beside the drawer's button, which covers the corner.
    Label7->setContentsMargins(29, 0, 0, 0);
    // The item text is the language code itself. LanguageCode and SetLanguageCode rely on that, so
    // a friendlier caption here would break both.
    cmbLang = Make<QComboBox>(p, "cmbLang");
    for (const TLanguage *language : Languages())
        cmbLang->addItem(QString::fromLatin1(language->code));
    cmbLang->setFixedSize(184, 32);
    // The label spans columns 0 and 1, the combo columns 1 and 2. They share column 1, and the
    // right alignment keeps the combo at the far edge.
    grid->addWidget(Label7, 0, 0, 1, 2);
    grid->addWidget(cmbLang, 0, 1, 1, 2, Qt::AlignRight);
    grid->setRowMinimumHeight(0, 40);

    chkShowNotStarted = DesignCheckBox(p, "chkShowNotStarted", "mostra  non iniziati");
    chkShowCompleted = DesignCheckBox(p, "chkShowCompleted", "mostra completati");
    grid->addWidget(chkShowNotStarted, 1, 0, 1, 3);
    grid->addWidget(chkShowCompleted, 2, 0, 1, 3);

    lblNetTransport = DesignLabel(p, "lblNetTransport", "sincronizzazione");
    cmbNetTransport = Make<QComboBox>(p, "cmbNetTransport");
    cmbNetTransport->addItems({QStringLiteral("FTP"), QStringLiteral("WebDAV")});
    cmbNetTransport->setFixedSize(184, 32);
    grid->addWidget(lblNetTransport, 3, 0, 1, 2);
    grid->addWidget(cmbNetTransport, 3, 1, 1, 2, Qt::AlignRight);

    Label3 = DesignLabel(p, "Label3", "server");
    edtFTPServr = PromptField(p, "edtFTPServr", "ftp server name/IP");
    lblWebDavURL = DesignLabel(p, "lblWebDavURL", "url");
    edtWebDavURL =
        PromptField(p, "edtWebDavURL", "https://server/remote.php/dav/files/user/Kelvra/");
    Label5 = DesignLabel(p, "Label5", "dir");
    edtFTPDir = PromptField(p, "edtFTPDir", "ftp directory");
    Label1 = DesignLabel(p, "Label1", "user");
    edtFTPUser = PromptField(p, "edtFTPUser", "ftp username");
    Label2 = DesignLabel(p, "Label2", "pass");
    edtFTPPass = PromptField(p, "edtFTPPass", "ftp password");
    edtFTPPass->setEchoMode(QLineEdit::Password);
    edtWebDavUser = PromptField(p, "edtWebDavUser", "webdav username");
    edtWebDavPass = PromptField(p, "edtWebDavPass", "webdav password");
    edtWebDavPass->setEchoMode(QLineEdit::Password);
    btnShowPass = Make<QToolButton>(p, "btnShowPass");
    btnShowPass->setFixedSize(30, 32);
    btnShowPass->setAutoRaise(true);
    // Without focus of its own, the button leaves the cursor in the password field when it is
    // clicked.
    btnShowPass->setFocusPolicy(Qt::NoFocus);
    btnShowPass->setText(EyeSymbol);
    // The WebDAV fields share the rows of the FTP ones; only the chosen
    // server's are shown.
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(edtFTPServr, 4, 1, 1, 2);
    grid->addWidget(lblWebDavURL, 4, 0);
    grid->addWidget(edtWebDavURL, 4, 1, 1, 2);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(edtFTPDir, 5, 1, 1, 2);
    grid->addWidget(Label1, 6, 0);
    grid->addWidget(edtFTPUser, 6, 1, 1, 2);
    grid->addWidget(edtWebDavUser, 6, 1, 1, 2);
    grid->addWidget(Label2, 7, 0);
    grid->addWidget(edtFTPPass, 7, 1);
    grid->addWidget(edtWebDavPass, 7, 1);
    grid->addWidget(btnShowPass, 7, 2);
    // Called by hand because the combo is not connected yet. Without it the FTP and WebDAV fields
    // would lie on top of each other in rows 4 to 7 until the user changed the transport.
    cmbNetTransportChange();

    chkAutoNetLoadSave = DesignCheckBox(p, "chkAutoNetLoadSave", "FTP auto-load/save");
    chkAutoNetLoadSave->setToolTip(
        QStringLiteral("Salva e carica i dati su FTP ad apertura e chiusura dell'app"));
    grid->addWidget(chkAutoNetLoadSave, 8, 0, 1, 3);

    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->setSpacing(8);
    Label13 = DesignLabel(p, "Label13", "timeout in millisecondi");
    Label13->setToolTip(QStringLiteral("Timeout in milliseconds"));
    edtTimeout = Make<QSpinBox>(p, "edtTimeout");
    // The range must come before the value: a fresh spin box goes from 0 to 99 and would cut the
    // 1000 below down to 99.
    edtTimeout->setRange(500, 15000);
    edtTimeout->setSingleStep(100);
    edtTimeout->setValue(1000);
    edtTimeout->setAlignment(Qt::AlignCenter);
    edtTimeout->setToolTip(QStringLiteral("Timeout in seconds"));
    edtTimeout->setFixedHeight(32);
    edtTimeout->setMinimumWidth(108);
    LeaveFieldOnReturn(edtTimeout);
    timeoutRow->addWidget(Label13);
    timeoutRow->addWidget(edtTimeout, 1);
    grid->addLayout(timeoutRow, 9, 0, 1, 3);

    // Its caption is set in code from the message table.
    chkCalendarSync = Make<QCheckBox>(p, "chkCalendarSync");
    chkCalendarSync->setText(QStringLiteral("sync calendario di sistema"));
    grid->addWidget(chkCalendarSync, 10, 0, 1, 2);
    btnCalendarAccount = Make<QToolButton>(p, "btnCalendarAccount");
    btnCalendarAccount->setText(QStringLiteral("CalDAV"));
    btnCalendarAccount->setToolTip(QStringLiteral("CalDAV: url, user, pass"));
    btnCalendarAccount->setFixedHeight(32);
    grid->addWidget(btnCalendarAccount, 10, 2);

    // Items in the order of TTermRuleKind.
    auto *termRow = new QHBoxLayout;
    termRow->setSpacing(8);
    lblTermRuleChoice = DesignLabel(p, "lblTermRuleChoice", "computo dei termini");
    cmbTermRule = Make<QComboBox>(p, "cmbTermRule");
    AddDesignItem(cmbTermRule, QStringLiteral("legale (sospensione feriale)"));
    AddDesignItem(cmbTermRule, QStringLiteral("semplice (agosto +31 giorni)"));
    cmbTermRule->setFixedHeight(32);
    // The captions are long; let the combo shrink with the window instead of
    // widening it, the full text shows when it opens.
    cmbTermRule->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the combo asks for room for 8 characters instead of its longest
    // caption. The stretch of 1 in termRow still lets it fill a wide window.
    cmbTermRule->setMinimumContentsLength(8);
    termRow->addWidget(lblTermRuleChoice);
    termRow->addWidget(cmbTermRule, 1);
    grid->addLayout(termRow, 11, 0, 1, 3);
    // Row 12 is empty and takes the spare height, so rows 0 to 11 stay together at the top. A new
    // row of controls at 12 has to move this stretch down.
    grid->setRowStretch(12, 1);
}

// The show boxes, the term rule and the language are connected signal to signal; the bool or index
// is dropped on the way.
void TOptionsPage::ConnectControls()
{
    connect(cmbNetTransport, &QComboBox::currentIndexChanged, this,
            &TOptionsPage::cmbNetTransportChange);
    connect(cmbTermRule, &QComboBox::currentIndexChanged, this, &TOptionsPage::termRuleChanged);
    connect(btnShowPass, &QToolButton::clicked, this, &TOptionsPage::btnShowPassClick);
    connect(chkCalendarSync, &QCheckBox::toggled, this, &TOptionsPage::chkCalendarSyncChange);
    connect(btnCalendarAccount, &QToolButton::clicked, this,
            &TOptionsPage::btnCalendarAccountClick);
    connect(chkShowCompleted, &QCheckBox::toggled, this, &TOptionsPage::showCompletedToggled);
    connect(chkShowNotStarted, &QCheckBox::toggled, this, &TOptionsPage::showNotStartedToggled);
    connect(cmbLang, &QComboBox::currentIndexChanged, this, &TOptionsPage::languageChosen);
}

void TOptionsPage::ShowDefaults()
{
    chkShowNotStarted->setChecked(false);
    chkShowCompleted->setChecked(false);
    chkAutoNetLoadSave->setChecked(false);
    chkCalendarSync->setChecked(false);
    // A box that is already clear emits no toggled, so the handler may not have run. The direct
    // call switches sync off either way.
    SetCalendarSyncEnabled(false);
    cmbTermRule->setCurrentIndex(int(TTermRuleKind::Legal));
    // Selecting the index that is already current emits nothing, so the signal is sent by hand. If
    // the rule did change from simple to legal, listeners hear it twice and must bear that.
    emit termRuleChanged();
}

void TOptionsPage::ShowSettings(const TSettings &settings)
{
    edtFTPServr->setText(settings.FTPServer);
    edtFTPDir->setText(settings.FTPDir);
    edtFTPUser->setText(settings.FTPUser);
    edtFTPPass->setText(settings.FTPPassword);
    // The enum value serves as the item index. When the index changes, the connected handler swaps
    // the visible fields; when it does not, the right ones are already showing.
    cmbNetTransport->setCurrentIndex(int(settings.NetTransport));
    edtWebDavURL->setText(settings.WebDavURL);
    edtWebDavUser->setText(settings.WebDavUser);
    edtWebDavPass->setText(settings.WebDavPassword);
    chkShowNotStarted->setChecked(settings.ShowNotStarted);
    // ShowNotCompleted holds the state of the show-completed box as it is, not negated.
    // StoreSettings writes it the same way, so the two must change together.
    chkShowCompleted->setChecked(settings.ShowNotCompleted);
    chkAutoNetLoadSave->setChecked(settings.FTPAutoLoad);
    // The box keeps the value inside its range of 500 to 15000.
    edtTimeout->setValue(settings.Timeout);
    chkCalendarSync->setChecked(settings.CalendarSync);
    SetCalendarSyncEnabled(settings.CalendarSync);
    // The page has no fields for the account; it is handed on here, and StoreSettings fetches it
    // back through CalendarAccount.
    SetCalendarAccount({settings.CalendarURL, settings.CalendarUser, settings.CalendarPassword});
    cmbTermRule->setCurrentIndex(int(settings.TermRule));
}

void TOptionsPage::StoreSettings(TSettings &settings) const
{
    settings.ShowNotStarted = chkShowNotStarted->isChecked();
    settings.ShowNotCompleted = chkShowCompleted->isChecked();
    settings.FTPServer = edtFTPServr->text();
    settings.FTPDir = edtFTPDir->text();
    settings.FTPUser = edtFTPUser->text();
    settings.FTPPassword = edtFTPPass->text();
    settings.FTPAutoLoad = chkAutoNetLoadSave->isChecked();
    settings.Timeout = edtTimeout->value();
    settings.CalendarSync = chkCalendarSync->isChecked();
    const TCalendarAccount calendar = CalendarAccount();
    settings.CalendarURL = calendar.url;
    settings.CalendarUser = calendar.user;
    settings.CalendarPassword = calendar.password;
    settings.TermRule = TermRuleInForce().kind();
    settings.NetTransport = NetTransport();
    settings.WebDavURL = edtWebDavURL->text();
    settings.WebDavUser = edtWebDavUser->text();
    settings.WebDavPassword = edtWebDavPass->text();
}

QString TOptionsPage::LanguageCode() const
{
    return cmbLang->currentText();
}

void TOptionsPage::SetLanguageCode(const QString &code)
{
    // Quiet: whoever sets it applies the language once, at the time it
    // chooses; only the user's choices are announced.
    const QSignalBlocker quiet(cmbLang);
    // The combo is not editable, so a code that is not among its items leaves the selection as it
    // was.
    cmbLang->setCurrentText(code);
}

bool TOptionsPage::ShowCompleted() const
{
    return chkShowCompleted->isChecked();
}

bool TOptionsPage::ShowNotStarted() const
{
    return chkShowNotStarted->isChecked();
}

void TOptionsPage::SetShowCompleted(bool on, bool quietly)
{
    // A blocker given a null pointer does nothing, so one line covers both cases. When quiet, the
    // box's signals stay blocked until the function returns.
    const QSignalBlocker quiet(quietly ? chkShowCompleted : nullptr);
    chkShowCompleted->setChecked(on);
}

void TOptionsPage::SetShowNotStarted(bool on, bool quietly)
{
    const QSignalBlocker quiet(quietly ? chkShowNotStarted : nullptr);
    chkShowNotStarted->setChecked(on);
}

bool TOptionsPage::AutoNetLoadSave() const
{
    return chkAutoNetLoadSave->isChecked();
}

TFtpFields TOptionsPage::FtpFields() const
{
    return {edtFTPServr->text(), edtFTPDir->text(), edtFTPUser->text(), edtFTPPass->text()};
}

TWebDavFields TOptionsPage::WebDavFields() const
{
    // The fourth member has no control on the page and is passed empty.
    return {edtWebDavURL->text(), edtWebDavUser->text(), edtWebDavPass->text(), {}};
}

TNetTransport TOptionsPage::NetTransport() const
{
    // Anything but the WebDAV item counts as FTP, including the index -1 of a combo with no
    // selection.
    return cmbNetTransport->currentIndex() == int(TNetTransport::WebDav) ? TNetTransport::WebDav
                                                                         : TNetTransport::Ftp;
}

const TTermRule &TOptionsPage::TermRuleInForce() const
{
    // The legal rule is the fallback for any index other than the simple one.
    return cmbTermRule->currentIndex() == int(TTermRuleKind::Simple) ? SimpleTermRule()
                                                                     : LegalTermRule();
}

void TOptionsPage::ApplyCodeCaptions()
{
    chkCalendarSync->setText(msgSyncCalendar);
}

void TOptionsPage::btnShowPassClick()
{
    // The FTP field's mode decides for both. They start masked and change only here, together, so
    // switching the transport keeps the chosen masking and the symbol stays true.
    const bool masked = edtFTPPass->echoMode() == QLineEdit::Password;
    for (QLineEdit *field : {edtFTPPass, edtWebDavPass})
        field->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
    btnShowPass->setText(masked ? LockSymbol : EyeSymbol);
}

void TOptionsPage::cmbNetTransportChange()
{
    const bool webDav = NetTransport() == TNetTransport::WebDav;
    // Label1 and Label2, user and pass, are in neither list because they serve both servers. A
    // field added for one server must go into its list, or it stays visible for the other too.
    const QList<QWidget *> ftp{Label3, edtFTPServr, Label5, edtFTPDir, edtFTPUser, edtFTPPass};
    const QList<QWidget *> dav{lblWebDavURL, edtWebDavURL, edtWebDavUser, edtWebDavPass};
    for (QWidget *field : ftp)
        field->setVisible(!webDav);
    for (QWidget *field : dav)
        field->setVisible(webDav);
}

void TOptionsPage::chkCalendarSyncChange()
{
    SetCalendarSyncEnabled(chkCalendarSync->isChecked());
}

void TOptionsPage::btnCalendarAccountClick()
{
    // The dialog opens with the current account and belongs to the top-level window, not just the
    // tab. exec() returns once it is closed; cancelling leaves the account untouched.
    TCalendarAccountDialog dialog(CalendarAccount(), m_page->window());
    if (dialog.exec() == QDialog::Accepted)
        SetCalendarAccount(dialog.account());
}

} // namespace kelvra
