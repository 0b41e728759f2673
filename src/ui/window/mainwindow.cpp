#include "ui/window/mainwindow.h"

#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "core/update/updatehelper.h"
#include "ui/info/infopage.h"
#include "ui/lang/captions.h"
#include "ui/options/optionspage.h"
#include "ui/style/appstyle.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/window/taskfilekeeper.h"
#include "ui/window/waitindicator.h"
#include "ui/window/windowfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvra {

TForm1::TForm1(QWidget *parent, TStartOptions options)
    : QMainWindow(parent), FCaptionTranslator(new TCaptionTranslator(this)),
      FOptions(std::move(options)), FFiles(std::make_unique<TTaskFileKeeper>(this))
{
    InitUiResources();
    BuildForm();
    ConnectHandlers();
    ConnectLifecycle();
    SetUpDesktop();
    FormCreate();
}

void TForm1::FormCreate()
{
    // What follows runs once, as the window is created, in this order.
    TabControl1->setCurrentIndex(0);

    AttachLogPane(this, [this](const QString &line) { FInfoPage->AppendLogLine(line); });
    StartLogging();

    FHelpText = FInfoPage->HelpText();

    // The language follows the desktop at every start; it is not a setting.
    FOptionsPage->SetLanguageCode(QString::fromLatin1(LanguageForSystem(CurrentLanguageId()).code));
    cmbLangChange();
    connect(FOptionsPage, &TOptionsPage::languageChosen, this, &TForm1::cmbLangChange);

    // On its own thread: the window never waits for it.
    if (FOptions.checkForUpdate)
        RunUpdateCheck(false);

    btnHamburger->setFocus();
}

void TForm1::BuildForm()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kelvra..."));
    setWindowIcon(QIcon(KelvraLogo(128)));

    layMain = new QWidget(this);
    layMain->setObjectName(QStringLiteral("layMain"));
    setCentralWidget(layMain);
    auto *mainLayout = new QVBoxLayout(layMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    TabControl1 = new QTabWidget(layMain);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setTabPosition(QTabWidget::South);
    TabControl1->setDocumentMode(true);
    // The tabs share the whole width of the window.
    TabControl1->tabBar()->setExpanding(true);
    TabControl1->setIconSize(QSize(22, 22));
    mainLayout->addWidget(TabControl1);

    const TImageLists &images = TImageLists::instance();
    const char *const names[3] = {"TabItem1", "TabItem2", "TabItem3"};
    const char *const captions[3] = {"Scadenze", "Opzioni", "Info"};
    QWidget **pages[3] = {&TabItem1, &TabItem2, &TabItem3};
    for (int i = 0; i < 3; ++i) {
        *pages[i] = new QWidget;
        (*pages[i])->setObjectName(QString::fromLatin1(names[i]));
        TabControl1->addTab(*pages[i], images.imglstTab.value(i), QString());
        SetDesignTabCaption(TabControl1, i, QString::fromUtf8(captions[i]));
    }
    FPage = BuildTaskPage(TabItem1);
    BuildOptionsPage();
    BuildInfoPage();

    // The drawer's master button floats over the top left corner of every
    // page; the pages leave room for it.
    btnHamburger = new QToolButton(layMain);
    btnHamburger->setObjectName(QStringLiteral("btnHamburger"));
    btnHamburger->setGeometry(1, 0, 48, 48);
    btnHamburger->setToolTip(QStringLiteral("mnu"));
    btnHamburger->setIcon(ThemedIcon(QStringLiteral("open-menu"), QStringLiteral("menu")));
    btnHamburger->setIconSize(QSize(24, 24));
    btnHamburger->setAutoRaise(true);
    btnHamburger->raise();
    // Tab follows the reading order: this button at the top left, the page,
    // then the tabs at the bottom, and round again.
    QWidget::setTabOrder(TabControl1->tabBar(), btnHamburger);

    BuildDrawer();

    AniIndicator1 = new TWaitIndicator(this);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    AniIndicator1->setEnabled(false);
    AniIndicator1->hide();

    TabItem1->installEventFilter(this);
    PlaceOverlays();
    // Last, when the controls are in and the window knows how small it can
    // get: where it was closed, within the screen at the present scale.
    PlaceMainWindow(this, QSize(392, 512));
}

void TForm1::ConnectHandlers()
{
    connect(btnHamburger, &QToolButton::clicked, this, &TForm1::OpenDrawer);
    SetUpTaskRows();
    // The editor first: the commands act on the task it edits.
    ConnectPopup();
    ConnectCommands();
    ConnectInput();
}

void TForm1::PlaceOverlays()
{
    AniIndicator1->move((width() - AniIndicator1->width()) / 2,
                        (height() - AniIndicator1->height()) / 2);
    AniIndicator1->raise();
    FPage.FColorFilterRect->move(TabItem1->width() - 8 - FPage.FColorFilterRect->width(),
                                 TabItem1->height() - 16 - FPage.FColorFilterRect->height());
    FPage.FColorFilterRect->raise();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    PlaceOverlays();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabItem1 && event->type() == QEvent::Resize)
        PlaceOverlays();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ShowWaitAnimation()
{
    ++FWaitDepth;
    AniIndicator1->setEnabled(true);
    AniIndicator1->show();
    AniIndicator1->raise();
    QCoreApplication::processEvents();
}

void TForm1::HideWaitAnimation()
{
    if (FWaitDepth > 0)
        --FWaitDepth;
    if (FWaitDepth > 0)
        return;
    AniIndicator1->setEnabled(false);
    AniIndicator1->hide();
    QCoreApplication::processEvents();
}

} // namespace kelvra
