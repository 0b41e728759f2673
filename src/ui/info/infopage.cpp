/*
 * Builds the information page and switches its lower area between help and log. Build creates the
 * controls on the page it is given, and the constructor then connects them. The remaining methods
 * put in texts supplied from outside. The check box alone holds which text is showing, and
 * chkShowLogChange applies it to both memos.
 */
#include "ui/info/infopage.h"

#include "core/app/deployment.h"
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "ui/style/appstyle.h"
#include "ui/style/icons.h"
#include "ui/widgets/flowlayout.h"
#include "ui/widgets/formbuild.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kelvra {

TInfoPage::TInfoPage(QWidget *page) : QObject(page)
{
    // Has to run before the connections, which use the controls it creates.
    Build(page);
    connect(chkShowLog, &QCheckBox::toggled, this, &TInfoPage::chkShowLogChange);
    connect(btnCheckUpdate, &QToolButton::clicked, this, &TInfoPage::checkUpdateClicked);
    connect(btnSiteLink, &QToolButton::clicked, this, &TInfoPage::siteLinkClicked);
}

void TInfoPage::Build(QWidget *p)
{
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
    lblVersionInfo = Make<QLabel>(p, "lblVersionInfo");
    lblVersionInfo->setMinimumWidth(66);
    // Equal stretches above and below keep the two labels centred beside the logo.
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
    // A starting text only; ApplyCodeCaptions replaces it.
    btnCheckUpdate->setText(QStringLiteral("aggiornamenti?"));
    btnCheckUpdate->setIcon(TImageLists::instance().imglstMenu.value(2));
    btnCheckUpdate->setIconSize(QSize(20, 20));
    btnCheckUpdate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnCheckUpdate->setMinimumHeight(36);
    btnSiteLink = Make<QToolButton>(FlowLayout1, "btnSiteLink");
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
    // Help in the first language of the list, which must not be empty, until ShowHelpText brings
    // another text.
    Memo1->setPlainText(Languages().front()->helpText());
    MemoLog = Make<QPlainTextEdit>(p, "MemoLog");
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // toggled fires only on a change, so the starting state has to be set here.
    MemoLog->hide();
    memos->addWidget(Memo1, 0, 0);
    // Same cell as the help: a hidden widget takes no room in the layout, so the visible one fills
    // the space.
    memos->addWidget(MemoLog, 0, 0);
    page->addLayout(memos, 1);
}

void TInfoPage::SetVersionText(const QString &text)
{
    lblVersionInfo->setText(text);
}

QString TInfoPage::HelpText() const
{
    return Memo1->toPlainText();
}

void TInfoPage::ShowHelpText(const QString &text)
{
    Memo1->clear();
    Memo1->appendPlainText(text);
    // Appending can leave the view at the end of a long text; this brings its beginning back into
    // sight.
    Memo1->moveCursor(QTextCursor::Start);
}

// Works while the log is hidden too: the lines are there when it is shown.
void TInfoPage::AppendLogLine(const QString &line)
{
    MemoLog->appendPlainText(line);
}

void TInfoPage::ShowLog()
{
    // setChecked emits toggled only if the box was not ticked yet. The direct call below covers a
    // box already ticked; after a real change it merely sets the same visibility again.
    chkShowLog->setChecked(true);
    chkShowLogChange();
}

void TInfoPage::ApplyCodeCaptions()
{
    // The message is copied into the button, so this must be called again after msgUpdates
    // changes.
    btnCheckUpdate->setText(msgUpdates);
}

void TInfoPage::chkShowLogChange()
{
    // Read from the box rather than from the signal's argument, so ShowLog can call this directly.
    const bool showLog = chkShowLog->isChecked();
    MemoLog->setVisible(showLog);
    Memo1->setVisible(!showLog);
}

} // namespace kelvra
