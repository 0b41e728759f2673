#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace kelvra {

class TDrawer;

// The drawer of less frequent commands: the sliding panel, its title and
// its buttons. Each button announces its command through a signal; the
// window decides what the command does. Every command closes the drawer
// except help and quit, which leave it as it is.
class TDrawerMenu : public QObject
{
    Q_OBJECT
public:
    // The drawer slides over `host`, which also owns it.
    explicit TDrawerMenu(QWidget *host);

    void OpenDrawer();
    void CloseDrawer();
    bool IsDrawerOpen() const;

    // The title at the drawer's top, as its design caption, so a language
    // switch leaves it in place.
    void SetTitle(const QString &title);
    // Puts a button of someone else's among the drawer's own, just above
    // "esci", and in the same place of the Tab order.
    void InsertButton(QPushButton *button);
    // The panel, for the one who places a button of their own on it.
    TDrawer *Panel() const { return m_drawer; }

    void btnCloseDrawerClick();
    void btnHelpClick();
    void btnRefreshClick();
    void btnSaveClick();
    void btnNetLoadDrawerClick();
    void btnNetSaveDrawerClick();
    void btnHideCompletedDrawerClick();
    void btnDeleteCompletedDrawerClick();
    void btnShowTutorialClick();
    void btnQuitClick();

signals:
    void helpRequested();
    void refreshRequested();
    void saveRequested();
    void netLoadRequested();
    void netSaveRequested();
    void hideCompletedRequested();
    void deleteCompletedRequested();
    void tutorialRequested();
    void quitRequested();

private:
    void Build();

    TDrawer *m_drawer;
    QLabel *lblTitleDrawer = nullptr;
    QToolButton *btnCloseDrawer = nullptr;
    QPushButton *btnQuit = nullptr;
};

} // namespace kelvra
