// The window's pages: sliding between them, and the window's side of the
// options page and the Info page: what their choices do to the rest of the
// window.
#include "ui/info/infopage.h"
#include "ui/options/optionspage.h"
#include "ui/window/mainwindow.h"

#include <QPropertyAnimation>
#include <QTabWidget>

namespace kelvra {

namespace {

constexpr int SlideMs = 200;

} // namespace

// FtpFields(), NetTransport() and the other forwarders use FOptionsPage without a null check, so
// this has to run before them.
void TForm1::BuildOptionsPage()
{
    FOptionsPage = new TOptionsPage(TabItem2);
    connect(FOptionsPage, &TOptionsPage::termRuleChanged, this, &TForm1::cmbTermRuleChange);
}

void TForm1::BuildInfoPage()
{
    FInfoPage = new TInfoPage(TabItem3);
}

void TForm1::btnShowPassClick()
{
    FOptionsPage->btnShowPassClick();
}

void TForm1::chkShowLogChange()
{
    FInfoPage->chkShowLogChange();
}

void TForm1::cmbNetTransportChange()
{
    FOptionsPage->cmbNetTransportChange();
}

void TForm1::chkCalendarSyncChange()
{
    FOptionsPage->chkCalendarSyncChange();
}

void TForm1::btnCalendarAccountClick()
{
    FOptionsPage->btnCalendarAccountClick();
}

TFtpFields TForm1::FtpFields() const
{
    return FOptionsPage->FtpFields();
}

TWebDavFields TForm1::WebDavFields() const
{
    return FOptionsPage->WebDavFields();
}

TNetTransport TForm1::NetTransport() const
{
    return FOptionsPage->NetTransport();
}

void TForm1::ShowHelpPage()
{
    // The slide returns early when the page is already in front, but btnHelpClick() still runs.
    SlideToPage(TabItem3);
    btnHelpClick();
}

void TForm1::SlideToPage(QWidget *page)
{
    const int from = TabControl1->currentIndex();
    const int to = TabControl1->indexOf(page);
    // indexOf() gives -1 for a widget that is not a page of TabControl1.
    if (to < 0 || to == from)
        return;
    // The page becomes current before the animation is set up, so it is the visible page that
    // moves.
    TabControl1->setCurrentIndex(to);
    auto *slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(SlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // A page further right comes in from the right, an earlier one from the left: at width 400,
    // going from 0 to 2 starts at x = 400, going back at x = -400.
    slide->setStartValue(QPoint(to > from ? page->width() : -page->width(), page->y()));
    slide->setEndValue(QPoint(0, page->y()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace kelvra
