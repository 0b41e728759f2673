// The window's side of the options page and the Info page: what their
// choices do to the rest of the window.
#include "ui/info/infopage.h"
#include "ui/mainwindow.h"
#include "ui/options/optionspage.h"

namespace kelvra {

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

} // namespace kelvra
