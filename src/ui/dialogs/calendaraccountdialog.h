#pragma once

#include "core/integration/calendarhelper.h"

#include <QDialog>

class QLineEdit;
class QLabel;

namespace kelvra {

// The small dialog beside "sync calendario di sistema" where the user gives a
// CalDAV calendar (its collection address, user and password). With no
// address the tasks go to the kelvra.ics file in the storage folder.
class TCalendarAccountDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendarAccountDialog(const TCalendarAccount &account, QWidget *parent = nullptr);

    TCalendarAccount account() const;

    QLineEdit *edtCalendarURL = nullptr;
    QLineEdit *edtCalendarUser = nullptr;
    QLineEdit *edtCalendarPass = nullptr;

    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void ApplyTexts();

    QLabel *m_hint = nullptr;
    QLabel *m_error = nullptr;
};

// Whether `url` can name a CalDAV calendar: empty (the file store), or an
// absolute http or https address.
bool IsUsableCalendarUrl(const QString &url);

} // namespace kelvra
