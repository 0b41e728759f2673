#pragma once

#include "core/app/tutorialstore.h"

#include <QDialog>
#include <QPixmap>
#include <QVector>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace kelvra {

// The current session's store of the "Don't show again" choice.
void SetTutorialStore(TTutorialStore store);
const TTutorialStore &TutorialStore();

// Four pictures that introduce the program, paged with "Previous" and
// "Next"; the last page's button starts the program.
class TfrmTutorial : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTutorial(QWidget *owner = nullptr);

    int CurrentPage() const { return m_page; }
    int LastPageIndex() const;

    QGridLayout *GridPanelLayout1;
    QLabel *Glyph1;
    QWidget *Panel1;
    QPushButton *btnPrevious;
    QPushButton *btnNext;
    QCheckBox *chkDontShowTutorial;

    // Every way of closing ends here, so the choice is always stored.
    void done(int result) override;

public slots:
    void btnNextClick();
    void btnPreviousClick();
    void chkDontShowTutorialClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void ShowPage(int index);
    void UpdateButtons();
    void StoreDontShowTutorial();
    void FitPicture();

    QVector<QPixmap> ImageList1;
    int m_page = 0;
};

// Shows the tutorial modally over `owner`, unless it was switched off and
// `force` is false; returns when it has closed.
void ShowTutorial(QWidget *owner, bool force);

} // namespace kelvra
