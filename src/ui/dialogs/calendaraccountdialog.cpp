/*
 * Asks for the address, user and password of a calendar and lets OK through only when the address
 * is usable. The constructor fills the fields from an account, accept() checks the address, and
 * account() reads the fields back. The texts are set in one place, which runs at construction and
 * again at each language change.
 */
#include "ui/dialogs/calendaraccountdialog.h"

#include "core/lang/langhelper.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvra {

bool IsUsableCalendarUrl(const QString &url)
{
    if (url.trimmed().isEmpty())
        return true;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") &&
           !parsed.host().isEmpty();
}

TCalendarAccountDialog::TCalendarAccountDialog(const TCalendarAccount &account, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CalendarAccountDialog"));
    setWindowTitle(QStringLiteral("CalDAV"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblCalendarHint"));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    auto *form = new QFormLayout;
    edtCalendarURL = new QLineEdit(account.url, this);
    edtCalendarURL->setObjectName(QStringLiteral("edtCalendarURL"));
    edtCalendarURL->setPlaceholderText(QStringLiteral("https://server/calendars/user/kelvra/"));
    edtCalendarUser = new QLineEdit(account.user, this);
    edtCalendarUser->setObjectName(QStringLiteral("edtCalendarUser"));
    edtCalendarPass = new QLineEdit(account.password, this);
    edtCalendarPass->setObjectName(QStringLiteral("edtCalendarPass"));
    edtCalendarPass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("url"), edtCalendarURL);
    form->addRow(QStringLiteral("user"), edtCalendarUser);
    form->addRow(QStringLiteral("pass"), edtCalendarPass);
    layout->addLayout(form);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblCalendarError"));
    // A child hidden explicitly stays hidden when the dialog is shown, so the label appears only
    // once accept() has refused an address.
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCalendarAccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TCalendarAccountDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(340);
    // Comes last because it writes to the labels and fields created above.
    ApplyTexts();
}

void TCalendarAccountDialog::ApplyTexts()
{
    // The window's language at this moment: the message table's texts, and
    // Qt's own for the OK and Cancel buttons.
    m_hint->setText(msgCalendarAccountHint);
    edtCalendarURL->setAccessibleName(QStringLiteral("url"));
    edtCalendarURL->setAccessibleDescription(msgCalendarAccountHint);
    edtCalendarUser->setAccessibleName(QStringLiteral("user"));
    edtCalendarPass->setAccessibleName(QStringLiteral("pass"));
    // The error has no text until an address has been refused. Leaving it empty here keeps a
    // language switch from filling it in early, while a message already given is translated.
    if (m_error->isVisible() || !m_error->text().isEmpty())
        m_error->setText(msgCalendarUrlRule);
}

void TCalendarAccountDialog::changeEvent(QEvent *event)
{
    // A language switch while the dialog is up reaches it as well.
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    // The base class still needs every change event, including the language change handled above.
    QDialog::changeEvent(event);
}

TCalendarAccount TCalendarAccountDialog::account() const
{
    // Only the address is trimmed, as in the check. Spaces in the user or password may be meant,
    // so they are returned as typed. An address of nothing but spaces comes back empty.
    return {edtCalendarURL->text().trimmed(), edtCalendarUser->text(), edtCalendarPass->text()};
}

void TCalendarAccountDialog::accept()
{
    // Only a web address can reach a calendar server; anything else would
    // fail at every command, so it is refused here where the user sees why.
    if (!IsUsableCalendarUrl(edtCalendarURL->text())) {
        m_error->setText(msgCalendarUrlRule);
        m_error->show();
        // Without the call to the base class the dialog stays open, and the user can correct the
        // address without losing the other fields.
        return;
    }
    QDialog::accept();
}

} // namespace kelvra
