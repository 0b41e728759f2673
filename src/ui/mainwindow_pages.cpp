// The options page and the Info page.
#include "app/deployment.h"
#include "appstyle.h"
#include "captions.h"
#include "flowlayout.h"
#include "formbuild.h"
#include "icons.h"
#include "lang/language.h"
#include "mainwindow.h"
#include "pagescrollarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// The caption goes through SetDesignCaption rather than a bare setText, so that
// RetranslateDesignCaptions can find it when cmbLangChange switches the language. A label given
// only setText would be left out of that switch.
QLabel *DesignLabel(QWidget *parent, const char *name, const char *caption)
{
    auto *label = Make<QLabel>(parent, name);
    SetDesignCaption(label, QString::fromUtf8(caption));
    return label;
}

QCheckBox *DesignCheckBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = Make<QCheckBox>(parent, name);
    SetDesignCaption(box, QString::fromUtf8(caption));
    return box;
}

// The prompt is placeholder text, so an untouched field still reads as empty when FtpFields or
// WebDavFields collects it. The fixed height gives the FTP and WebDAV fields that share a row the
// same size.
QLineEdit *PromptField(QWidget *parent, const char *name, const char *prompt)
{
    auto *field = Make<QLineEdit>(parent, name);
    field->setPlaceholderText(QString::fromUtf8(prompt));
    field->setFixedHeight(32);
    return field;
}

} // namespace

// Lays the options out on a three-column grid: labels in column 0, fields in the stretching column
// 1, and in column 2 the small buttons that end a row. Wider fields span columns 1 and 2. The
// controls are children of the scrolled content widget, not of TabItem2, so they move with it.
void TForm1::BuildOptionsPage()
{
    // The options scroll where the window is too short for them all.
    auto *page = new QVBoxLayout(TabItem2);
    page->setContentsMargins(0, 0, 0, 0);
    auto *p = Make<QWidget>(nullptr, "OptionsContent");
    page->addWidget(new TPageScrollArea(p, TabItem2));
    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(28, 8, 21, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    grid->setColumnMinimumWidth(0, 68);
    grid->setColumnStretch(1, 1);

    Label7 = DesignLabel(p, "Label7", "lingua");
    // Its text starts beside the drawer's button, which covers the corner.
    Label7->setContentsMargins(29, 0, 0, 0);
    cmbLang = Make<QComboBox>(p, "cmbLang");
    // The item text must be the bare language code, because WindowLanguage looks the language up
    // by the combo's current text. Qt makes the first item added the current one, so the design
    // language, first in Languages(), is selected until something else is chosen.
    for (const TLanguage *language : Languages())
        cmbLang->addItem(QString::fromLatin1(language->code));
    cmbLang->setFixedSize(184, 32);
    grid->addWidget(Label7, 0, 0, 1, 2);
    // Label and combo overlap in column 1 on purpose: the label spans columns 0 and 1, the combo 1
    // and 2, and the right alignment keeps the combo at the far edge. The transport row below does
    // the same.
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
    // Only the display is masked; text() still returns what was typed, which is what FtpFields
    // passes on.
    edtFTPPass->setEchoMode(QLineEdit::Password);
    edtWebDavUser = PromptField(p, "edtWebDavUser", "webdav username");
    edtWebDavPass = PromptField(p, "edtWebDavPass", "webdav password");
    edtWebDavPass->setEchoMode(QLineEdit::Password);
    btnShowPass = Make<QToolButton>(p, "btnShowPass");
    btnShowPass->setFixedSize(30, 32);
    btnShowPass->setAutoRaise(true);
    // Without focus of its own, the button can be clicked while the cursor stays in the password
    // field, and Tab passes over it.
    btnShowPass->setFocusPolicy(Qt::NoFocus);
    // The WebDAV fields share the rows of the FTP ones; only the chosen
    // server's are shown.
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(edtFTPServr, 4, 1, 1, 2);
    grid->addWidget(lblWebDavURL, 4, 0);
    grid->addWidget(edtWebDavURL, 4, 1, 1, 2);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(edtFTPDir, 5, 1, 1, 2);
    // The user and pass labels serve both transports, so only their fields come in pairs. The dir
    // row above has no WebDAV field.
    grid->addWidget(Label1, 6, 0);
    grid->addWidget(edtFTPUser, 6, 1, 1, 2);
    grid->addWidget(edtWebDavUser, 6, 1, 1, 2);
    grid->addWidget(Label2, 7, 0);
    grid->addWidget(edtFTPPass, 7, 1);
    grid->addWidget(edtWebDavPass, 7, 1);
    grid->addWidget(btnShowPass, 7, 2);
    // Connected only after the items and fields exist: adding the first item moved the index from
    // -1 to 0, and that signal would have reached the handler before the fields were made.
    connect(cmbNetTransport, &QComboBox::currentIndexChanged, this, &TForm1::cmbNetTransportChange);
    // Called once by hand, since the index is already set and no signal will come to bring the
    // rows in line with the first transport.
    cmbNetTransportChange();

    // The box counts for WebDAV too: StartUpListView and FormSaveState test it, then call
    // NetLoadFromFTP and NetSaveToFTP, which choose the server by NetTransport().
    chkAutoNetLoadSave = DesignCheckBox(p, "chkAutoNetLoadSave", "FTP auto-load/save");
    chkAutoNetLoadSave->setToolTip(
        QStringLiteral("Salva e carica i dati su FTP ad apertura e chiusura dell'app"));
    grid->addWidget(chkAutoNetLoadSave, 8, 0, 1, 3);

    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->setSpacing(8);
    Label13 = DesignLabel(p, "Label13", "timeout in millisecondi");
    Label13->setToolTip(QStringLiteral("Timeout in milliseconds"));
    edtTimeout = Make<QSpinBox>(p, "edtTimeout");
    // The range has to come before the value. A new QSpinBox runs from 0 to 99 and clamps, so
    // setting 1000 first would store 99, which this range would then raise to 500.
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
    // Stands until ApplyCodeCaptions replaces it with msgSyncCalendar.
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
    cmbTermRule->setMinimumContentsLength(8);
    // Connected after the items are added, so filling the combo does not run the handler. Unlike
    // the transport combo, it gets no first call here.
    connect(cmbTermRule, &QComboBox::currentIndexChanged, this, &TForm1::cmbTermRuleChange);
    termRow->addWidget(lblTermRuleChoice);
    termRow->addWidget(cmbTermRule, 1);
    grid->addLayout(termRow, 11, 0, 1, 3);
    // Row 12 is empty and takes all the spare height, which keeps rows 0 to 11 packed at the top.
    grid->setRowStretch(12, 1);
}

// Stacks the header, the row of controls and the memos. ConnectLifecycle connects btnCheckUpdate
// and btnSiteLink, so it must run after this.
void TForm1::BuildInfoPage()
{
    QWidget *p = TabItem3;
    auto *page = new QVBoxLayout(p);
    page->setContentsMargins(8, 8, 6, 8);
    page->setSpacing(8);

    auto *header = new QHBoxLayout;
    // Room on the left for the drawer's button.
    header->setContentsMargins(44, 0, 0, 0);
    header->setSpacing(10);
    ImageControl1 = Make<QLabel>(p, "ImageControl1");
    ImageControl1->setPixmap(KelvraLogo(96));
    ImageControl1->setFixedSize(96, 96);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    Label4 = DesignLabel(p, "Label4", "Kelvra...");
    // Stays empty until StartUpListView fills in GetAppVersion().
    lblVersionInfo = Make<QLabel>(p, "lblVersionInfo");
    lblVersionInfo->setMinimumWidth(66);
    // Equal stretches above and below centre the two labels beside the taller logo.
    titles->addStretch(1);
    titles->addWidget(Label4);
    titles->addWidget(lblVersionInfo);
    titles->addStretch(1);
    header->addWidget(ImageControl1);
    header->addLayout(titles, 1);
    page->addLayout(header);

    FlowLayout1 = Make<QWidget>(p, "FlowLayout1");
    auto *flow = new TFlowLayout(FlowLayout1, 6);
    chkShowLog = DesignCheckBox(FlowLayout1, "chkShowLog", "mostra Log");
    chkShowLog->setMinimumHeight(32);
    // Its caption is set in code from the message table.
    btnCheckUpdate = Make<QToolButton>(FlowLayout1, "btnCheckUpdate");
    btnCheckUpdate->setText(QStringLiteral("aggiornamenti?"));
    btnCheckUpdate->setIcon(TImageLists::instance().imglstMenu.value(2));
    btnCheckUpdate->setIconSize(QSize(20, 20));
    btnCheckUpdate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnCheckUpdate->setMinimumHeight(36);
    btnSiteLink = Make<QToolButton>(FlowLayout1, "btnSiteLink");
    // btnSiteLinkClick opens this same value, so the text shown and the page opened agree.
    btnSiteLink->setText(Deployment().programSite);
    btnSiteLink->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSiteLink->setCursor(Qt::PointingHandCursor);
    btnSiteLink->setMinimumHeight(36);
    btnSiteLink->setAutoRaise(true);
    flow->addWidget(chkShowLog);
    flow->addWidget(btnCheckUpdate);
    flow->addWidget(btnSiteLink);
    page->addWidget(FlowLayout1);

    // The help and the log share one place; "mostra Log" picks which shows.
    auto *memos = new QGridLayout;
    Memo1 = Make<QPlainTextEdit>(p, "Memo1");
    Memo1->setReadOnly(true);
    // For the design language cmbLangChange later refills the memo from FHelpText instead of
    // calling helpText() again.
    Memo1->setPlainText(Languages().front()->helpText());
    MemoLog = Make<QPlainTextEdit>(p, "MemoLog");
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Hidden to match chkShowLog, which starts unticked, so the help shows first.
    MemoLog->hide();
    memos->addWidget(Memo1, 0, 0);
    // Same cell as Memo1: a hidden widget takes no room in a layout, so whichever memo is visible
    // fills the whole place.
    memos->addWidget(MemoLog, 0, 0);
    page->addLayout(memos, 1);
}

} // namespace kelvra
