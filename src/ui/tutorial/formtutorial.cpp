/*
 * Runs a modal dialog through up to four pictures and keeps the "Don't show again" choice in the
 * current session's store. ShowTutorial asks the store before it opens the dialog; a show by the
 * program then loads the choice into the check box and goes to page 0. Page changes go through
 * ShowPage, which sets m_page before FitPicture and UpdateButtons read it. The choice is written
 * on a click of the box and again in done.
 */
#include "ui/tutorial/formtutorial.h"

#include "core/app/session.h"
#include "ui/style/appstyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace kelvra {

namespace {

// Shared by the constructor, which measures the button with it, and UpdateButtons, which shows it,
// so the reserved width fits the text.
QString LastPageCaption()
{
    return QStringLiteral("Start using Kelvra...");
}

} // namespace

void SetTutorialStore(TTutorialStore store)
{
    TSession::current().tutorialStore() = std::move(store);
}

const TTutorialStore &TutorialStore()
{
    return TSession::current().tutorialStore();
}

TfrmTutorial::TfrmTutorial(QWidget *owner) : QDialog(owner)
{
    InitUiResources();
    setObjectName(QStringLiteral("frmTutorial"));
    setWindowTitle(QStringLiteral("Tutorial"));
    setModal(true);
    resize(600, 430);

    for (int i = 1; i <= 4; ++i) {
        const QPixmap picture(QStringLiteral(":/tutorial/%1.png").arg(i));
        // A picture that fails to load is left out and the page count shrinks with it: with three
        // loaded, the last index is 2.
        if (!picture.isNull())
            ImageList1 << picture;
    }

    GridPanelLayout1 = new QGridLayout(this);
    GridPanelLayout1->setObjectName(QStringLiteral("GridPanelLayout1"));
    GridPanelLayout1->setContentsMargins(0, 0, 0, 0);
    GridPanelLayout1->setSpacing(0);

    Glyph1 = new QLabel(this);
    Glyph1->setObjectName(QStringLiteral("Glyph1"));
    Glyph1->setAlignment(Qt::AlignCenter);
    Glyph1->setMinimumSize(1, 1);
    // Ignored keeps the pixmap's size out of the layout; otherwise the picture shown would stop
    // the window from shrinking below it.
    Glyph1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // 30 high, or as high as its controls need with a larger font.
    Panel1->setMinimumHeight(30);
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    btnPrevious = new QPushButton(QStringLiteral("Previous"), Panel1);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    btnPrevious->setMinimumSize(130, 30);
    chkDontShowTutorial = new QCheckBox(QStringLiteral("Don't show again"), Panel1);
    chkDontShowTutorial->setObjectName(QStringLiteral("chkDontShowTutorial"));
    btnNext = new QPushButton(QStringLiteral("Next"), Panel1);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // 130 wide at least, and from the first page as wide as the last page's
    // longer caption needs, so it never cuts it and never jumps.
    btnNext->setText(LastPageCaption());
    btnNext->setMinimumSize(qMax(130, btnNext->sizeHint().width()), 30);
    btnNext->setText(QStringLiteral("Next"));
    btnNext->setDefault(true);
    buttons->addWidget(btnPrevious);
    buttons->addWidget(chkDontShowTutorial, 1, Qt::AlignCenter);
    buttons->addWidget(btnNext);

    GridPanelLayout1->addWidget(Glyph1, 0, 0);
    GridPanelLayout1->addWidget(Panel1, 1, 0);
    GridPanelLayout1->setRowStretch(0, 1);

    connect(btnNext, &QPushButton::clicked, this, &TfrmTutorial::btnNextClick);
    connect(btnPrevious, &QPushButton::clicked, this, &TfrmTutorial::btnPreviousClick);
    // setChecked does not emit clicked, so loading the choice in FormShow writes nothing back.
    connect(chkDontShowTutorial, &QCheckBox::clicked, this,
            &TfrmTutorial::chkDontShowTutorialClick);
}

int TfrmTutorial::LastPageIndex() const
{
    // 0 for an empty list keeps the upper bound in ShowPage from falling below the lower one.
    return ImageList1.isEmpty() ? 0 : static_cast<int>(ImageList1.size()) - 1;
}

void TfrmTutorial::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not send the reader back to page 0.
    if (!event->spontaneous())
        FormShow();
}

void TfrmTutorial::FormShow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    chkDontShowTutorial->setChecked(TutorialStore().read());
    ShowPage(0);
}

void TfrmTutorial::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitPicture();
}

void TfrmTutorial::ShowPage(int index)
{
    m_page = qBound(0, index, LastPageIndex());
    FitPicture();
    UpdateButtons();
}

void TfrmTutorial::FitPicture()
{
    if (m_page >= ImageList1.size()) {
        Glyph1->clear();
        return;
    }
    // Scaled down to the room there is, never up past the picture's size.
    const QPixmap &picture = ImageList1.at(m_page);
    // An 800 x 600 picture in a 600 x 400 label is drawn 533 x 400. Scaling starts from the stored
    // original, so repeated resizing loses no detail.
    const QSize room = Glyph1->size().boundedTo(picture.size());
    Glyph1->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmTutorial::UpdateButtons()
{
    btnPrevious->setEnabled(m_page > 0);
    btnNext->setText(m_page < LastPageIndex() ? QStringLiteral("Next") : LastPageCaption());
}

void TfrmTutorial::btnNextClick()
{
    if (m_page < LastPageIndex())
        ShowPage(m_page + 1);
    else
        accept();
}

void TfrmTutorial::btnPreviousClick()
{
    ShowPage(m_page - 1);
}

void TfrmTutorial::chkDontShowTutorialClick()
{
    StoreDontShowTutorial();
}

void TfrmTutorial::done(int result)
{
    StoreDontShowTutorial();
    QDialog::done(result);
}

void TfrmTutorial::StoreDontShowTutorial()
{
    TutorialStore().write(chkDontShowTutorial->isChecked());
}

void ShowTutorial(QWidget *owner, bool force)
{
    // With `force` the dialog opens even when the stored choice is set, and the box then starts
    // checked.
    if (!force && TutorialStore().read())
        return;
    TfrmTutorial tutorial(owner);
    tutorial.exec();
}

} // namespace kelvra
