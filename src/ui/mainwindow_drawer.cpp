// The drawer: its buttons and the commands they run.
#include "captions.h"
#include "drawer.h"
#include "formbuild.h"
#include "formtutorial.h"
#include "icons.h"
#include "mainwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

// Builds the drawer's column of header and buttons from one table, and turns each click into a
// call on the window. Refresh, save and the two net handlers emit a signal and then close the
// drawer; help emits without closing it, and quit closes the window. Opening, closing and the open
// state are left to MultiView1, so no second flag here has to be kept in step with it.
void TForm1::BuildDrawer()
{
    const TImageLists &images = TImageLists::instance();
    auto *column = new QVBoxLayout(MultiView1);
    column->setContentsMargins(6, 10, 6, 10);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    lblTitleDrawer = Make<QLabel>(MultiView1, "lblTitleDrawer");
    SetDesignCaption(lblTitleDrawer, QStringLiteral("Kelvra..."));
    lblTitleDrawer->setWordWrap(false);
    btnCloseDrawer = Make<QToolButton>(MultiView1, "btnCloseDrawer");
    btnCloseDrawer->setText(QStringLiteral("X"));
    btnCloseDrawer->setFixedSize(32, 28);
    btnCloseDrawer->setAutoRaise(true);
    // Clicking the X leaves the keyboard focus where it was.
    btnCloseDrawer->setFocusPolicy(Qt::NoFocus);
    header->addWidget(lblTitleDrawer, 1);
    header->addWidget(btnCloseDrawer);
    column->addLayout(header);
    column->addSpacing(2);

    struct Entry
    {
        // Points at the window's own member, so the loop can store the new button there for code
        // that later needs it by name, as SetUpDesktop needs btnQuit.
        QPushButton **button;
        const char *name;
        const char *caption;
        QIcon icon;
        void (TForm1::*click)();
    };
    // The buttons appear in the order of this table. A new one needs a member to hold it, an
    // object name, a caption, an icon and a click handler.
    const Entry entries[] = {
        {&btnHelp, "btnHelp", "help", images.imglstMenu.value(11), &TForm1::btnHelpClick},
        {&btnRefresh, "btnRefresh", "refresh", images.imglstMenu.value(2),
         &TForm1::btnRefreshClick},
        {&btnSave, "btnSave", "salva", images.imglstMenu.value(3), &TForm1::btnSaveClick},
        {&btnNetLoadDrawer, "btnNetLoadDrawer", "Net load", images.imglstMenu.value(4),
         &TForm1::btnNetLoadDrawerClick},
        {&btnNetSaveDrawer, "btnNetSaveDrawer", "Net save", images.imglstMenu.value(5),
         &TForm1::btnNetSaveDrawerClick},
        {&btnHideCompletedDrawer, "btnHideCompletedDrawer", "nasc completi",
         images.imglistNetIcons.value(4), &TForm1::btnHideCompletedDrawerClick},
        {&btnDeleteCompletedDrawer, "btnDeleteCompletedDrawer", "cancella completi",
         images.imglistNetIcons.value(2), &TForm1::btnDeleteCompletedDrawerClick},
        {&btnShowTutorial, "btnShowTutorial", "tutorial", images.imglstMenu.value(6),
         &TForm1::btnShowTutorialClick},
        {&btnQuit, "btnQuit", "esci", images.imglistNetIcons.value(5), &TForm1::btnQuitClick},
    };
    for (const Entry &entry : entries) {
        auto *button = Make<QPushButton>(MultiView1, entry.name);
        SetDesignCaption(button, QString::fromUtf8(entry.caption));
        button->setIcon(entry.icon);
        button->setIconSize(QSize(18, 18));
        button->setFixedHeight(28);
        button->setProperty("drawerButton", true);
        connect(button, &QPushButton::clicked, this, entry.click);
        column->addWidget(button);
        *entry.button = button;
    }
    // Takes up the height left over, so the buttons stay together at the top.
    column->addStretch(1);

    connect(btnCloseDrawer, &QToolButton::clicked, this, &TForm1::btnCloseDrawerClick);
}

void TForm1::OpenDrawer()
{
    MultiView1->OpenDrawer();
}

void TForm1::CloseDrawer()
{
    MultiView1->CloseDrawer();
}

bool TForm1::IsDrawerOpen() const
{
    return MultiView1->IsOpen();
}

void TForm1::btnCloseDrawerClick()
{
    CloseDrawer();
}

void TForm1::btnHelpClick()
{
    // ShowHelpPage also calls this after sliding to the help page, so whatever is connected to the
    // signal runs for the F1 command as well as for the button.
    emit helpRequested();
}

void TForm1::btnRefreshClick()
{
    // Slots connected directly run to their end before the drawer closes; queued ones run after
    // it.
    emit refreshRequested();
    CloseDrawer();
}

void TForm1::btnSaveClick()
{
    emit saveRequested();
    CloseDrawer();
}

void TForm1::btnNetLoadDrawerClick()
{
    emit netLoadRequested();
    CloseDrawer();
}

void TForm1::btnNetSaveDrawerClick()
{
    emit netSaveRequested();
    CloseDrawer();
}

void TForm1::btnShowTutorialClick()
{
    // The drawer is told to close before the tutorial starts, the reverse of the handlers that
    // emit first.
    CloseDrawer();
    ShowTutorial(this, true);
}

void TForm1::btnQuitClick()
{
    // Goes through the window's close event, which may refuse. One Ctrl+Q can arrive here twice,
    // from the Quit command and from FormKeyUp, so this must stay harmless when repeated.
    close();
}

} // namespace kelvra
