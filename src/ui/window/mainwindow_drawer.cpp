// The window's side of the drawer: its commands reach the window's signals.
#include "ui/drawer/drawermenu.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"

namespace kelvra {

// Creates the drawer and passes its requests on as signals of the window, while the button
// handlers below go the other way, into FDrawer. ConnectLifecycle and ConnectCommands listen to
// the window's signals, so they need not know the drawer. FDrawer is used unchecked, so this must
// run before any other method here.
void TForm1::BuildDrawer()
{
    FDrawer = new TDrawerMenu(this);
    connect(FDrawer, &TDrawerMenu::helpRequested, this, &TForm1::helpRequested);
    connect(FDrawer, &TDrawerMenu::refreshRequested, this, &TForm1::refreshRequested);
    connect(FDrawer, &TDrawerMenu::saveRequested, this, &TForm1::saveRequested);
    connect(FDrawer, &TDrawerMenu::netLoadRequested, this, &TForm1::netLoadRequested);
    connect(FDrawer, &TDrawerMenu::netSaveRequested, this, &TForm1::netSaveRequested);
    connect(FDrawer, &TDrawerMenu::hideCompletedRequested, this, &TForm1::hideCompletedRequested);
    connect(FDrawer, &TDrawerMenu::deleteCompletedRequested, this,
            &TForm1::deleteCompletedRequested);
    // True marks a tutorial the user asked for; the start sequence passes false.
    connect(FDrawer, &TDrawerMenu::tutorialRequested, this, [this] { ShowTutorial(this, true); });
    // close() leads to closeEvent, which saves the state, so quitting from the drawer keeps the
    // user's work just as closing the window does.
    connect(FDrawer, &TDrawerMenu::quitRequested, this, &TForm1::close);
}

void TForm1::OpenDrawer()
{
    FDrawer->OpenDrawer();
}

void TForm1::CloseDrawer()
{
    FDrawer->CloseDrawer();
}

bool TForm1::IsDrawerOpen() const
{
    return FDrawer->IsDrawerOpen();
}

void TForm1::btnCloseDrawerClick()
{
    FDrawer->btnCloseDrawerClick();
}

void TForm1::btnHelpClick()
{
    FDrawer->btnHelpClick();
}

void TForm1::btnRefreshClick()
{
    FDrawer->btnRefreshClick();
}

void TForm1::btnSaveClick()
{
    FDrawer->btnSaveClick();
}

void TForm1::btnNetLoadDrawerClick()
{
    FDrawer->btnNetLoadDrawerClick();
}

void TForm1::btnNetSaveDrawerClick()
{
    FDrawer->btnNetSaveDrawerClick();
}

void TForm1::btnHideCompletedDrawerClick()
{
    FDrawer->btnHideCompletedDrawerClick();
}

void TForm1::btnDeleteCompletedDrawerClick()
{
    FDrawer->btnDeleteCompletedDrawerClick();
}

void TForm1::btnShowTutorialClick()
{
    FDrawer->btnShowTutorialClick();
}

void TForm1::btnQuitClick()
{
    // Both FCommands and FInput hold this as their quit callback, so their way out also goes
    // through the drawer.
    FDrawer->btnQuitClick();
}

} // namespace kelvra
