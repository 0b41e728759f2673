/*
 * Fills a drawer with a title row and a column of command buttons, and turns each command's click
 * into a signal for the window. Build creates the command buttons from one table and connects each
 * to its own click method; those methods emit the request and, for most commands, close the
 * drawer. The order of the column matters: btnQuit marks the place where InsertButton puts further
 * buttons, and the Tab order is kept in step with it.
 */
#include "ui/drawer/drawermenu.h"

#include "ui/drawer/drawer.h"
#include "ui/lang/captions.h"
#include "ui/style/icons.h"
#include "ui/widgets/formbuild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

TDrawerMenu::TDrawerMenu(QWidget *host) : QObject(host), m_drawer(new TDrawer(host, 190))
{
    m_drawer->setObjectName(QStringLiteral("MultiView1"));
    Build();
}

void TDrawerMenu::Build()
{
    const TImageLists &images = TImageLists::instance();
    auto *column = new QVBoxLayout(m_drawer);
    column->setContentsMargins(6, 10, 6, 10);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    lblTitleDrawer = Make<QLabel>(m_drawer, "lblTitleDrawer");
    SetDesignCaption(lblTitleDrawer, QStringLiteral("Kelvra..."));
    lblTitleDrawer->setWordWrap(false);
    btnCloseDrawer = Make<QToolButton>(m_drawer, "btnCloseDrawer");
    btnCloseDrawer->setText(QStringLiteral("X"));
    btnCloseDrawer->setFixedSize(32, 28);
    btnCloseDrawer->setAutoRaise(true);
    // With no focus policy this button is passed over by TabStops, so opening the drawer puts the
    // focus on a command button instead.
    btnCloseDrawer->setFocusPolicy(Qt::NoFocus);
    header->addWidget(lblTitleDrawer, 1);
    header->addWidget(btnCloseDrawer);
    column->addLayout(header);
    column->addSpacing(2);

    struct Entry
    {
        const char *name;
        const char *caption;
        QIcon icon;
        void (TDrawerMenu::*click)();
    };
    // The buttons stand in the column, and are first met by Tab, in the order of these rows.
    const Entry entries[] = {
        {"btnHelp", "help", images.imglstMenu.value(11), &TDrawerMenu::btnHelpClick},
        {"btnRefresh", "refresh", images.imglstMenu.value(2), &TDrawerMenu::btnRefreshClick},
        {"btnSave", "salva", images.imglstMenu.value(3), &TDrawerMenu::btnSaveClick},
        {"btnNetLoadDrawer", "Net load", images.imglstMenu.value(4),
         &TDrawerMenu::btnNetLoadDrawerClick},
        {"btnNetSaveDrawer", "Net save", images.imglstMenu.value(5),
         &TDrawerMenu::btnNetSaveDrawerClick},
        {"btnHideCompletedDrawer", "nasc completi", images.imglistNetIcons.value(4),
         &TDrawerMenu::btnHideCompletedDrawerClick},
        {"btnDeleteCompletedDrawer", "cancella completi", images.imglistNetIcons.value(2),
         &TDrawerMenu::btnDeleteCompletedDrawerClick},
        {"btnShowTutorial", "tutorial", images.imglstMenu.value(6),
         &TDrawerMenu::btnShowTutorialClick},
        {"btnQuit", "esci", images.imglistNetIcons.value(5), &TDrawerMenu::btnQuitClick},
    };
    for (const Entry &entry : entries) {
        auto *button = Make<QPushButton>(m_drawer, entry.name);
        SetDesignCaption(button, QString::fromUtf8(entry.caption));
        button->setIcon(entry.icon);
        button->setIconSize(QSize(18, 18));
        button->setFixedHeight(28);
        button->setProperty("drawerButton", true);
        connect(button, &QPushButton::clicked, this, entry.click);
        column->addWidget(button);
        // Each pass overwrites it, so after the loop it holds the last row's button. "esci" must
        // stay last, since InsertButton finds its place by this pointer.
        btnQuit = button;
    }
    column->addStretch(1);

    connect(btnCloseDrawer, &QToolButton::clicked, this, &TDrawerMenu::btnCloseDrawerClick);
}

void TDrawerMenu::OpenDrawer()
{
    m_drawer->OpenDrawer();
}

void TDrawerMenu::CloseDrawer()
{
    m_drawer->CloseDrawer();
}

bool TDrawerMenu::IsDrawerOpen() const
{
    return m_drawer->IsOpen();
}

void TDrawerMenu::SetTitle(const QString &title)
{
    SetDesignCaption(lblTitleDrawer, title);
}

void TDrawerMenu::InsertButton(QPushButton *button)
{
    button->setParent(m_drawer);
    auto *column = qobject_cast<QVBoxLayout *>(m_drawer->layout());
    if (!column)
        return;
    // As built, the column holds the header at 0, a spacer at 1 and nine buttons at 2 to 10, so
    // the first button put in gets 10 and btnQuit moves to 11. The next one gets 11, so inserted
    // buttons keep the order of the calls.
    const int at = column->indexOf(btnQuit);
    column->insertWidget(at, button);
    // Tab meets it where it stands, not last for being made last.
    if (QWidget *before = at > 0 ? column->itemAt(at - 1)->widget() : nullptr)
        QWidget::setTabOrder(before, button);
}

void TDrawerMenu::btnCloseDrawerClick()
{
    CloseDrawer();
}

void TDrawerMenu::btnHelpClick()
{
    emit helpRequested();
}

// A directly connected slot runs to its end inside the emit, so the drawer starts to close only
// after the refresh has been handled.
void TDrawerMenu::btnRefreshClick()
{
    emit refreshRequested();
    CloseDrawer();
}

void TDrawerMenu::btnSaveClick()
{
    emit saveRequested();
    CloseDrawer();
}

void TDrawerMenu::btnNetLoadDrawerClick()
{
    emit netLoadRequested();
    CloseDrawer();
}

void TDrawerMenu::btnNetSaveDrawerClick()
{
    emit netSaveRequested();
    CloseDrawer();
}

void TDrawerMenu::btnHideCompletedDrawerClick()
{
    emit hideCompletedRequested();
    CloseDrawer();
}

void TDrawerMenu::btnDeleteCompletedDrawerClick()
{
    emit deleteCompletedRequested();
    CloseDrawer();
}

// Closes first, unlike the other commands that close the drawer, so IsDrawerOpen is already false
// when a directly connected slot starts the tutorial.
void TDrawerMenu::btnShowTutorialClick()
{
    CloseDrawer();
    emit tutorialRequested();
}

void TDrawerMenu::btnQuitClick()
{
    emit quitRequested();
}

} // namespace kelvra
