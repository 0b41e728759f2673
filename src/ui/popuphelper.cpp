#include "popuphelper.h"

#include "dates/recurrencehelper.h"

#include <QWidget>
#include <limits>

namespace kelvra {

namespace {

bool IsPopupUnit(QChar unit)
{
    switch (unit.unicode()) {
    case u'a':
    case u'd':
    case u'g':
    case u'm':
    case u'w':
    case u'y':
        return true;
    default:
        return false;
    }
}

} // namespace

void CentrePopupInForm(QWidget *form, QWidget *popup)
{
    const QPoint centred((form->width() - popup->width()) / 2,
                         (form->height() - popup->height()) / 2);
    popup->move(popup->isWindow() ? form->mapToGlobal(centred) : centred);
}

TRecurrence ParseRecurrence(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    TRecurrence recurrence;
    if (digits == text.size())
        return recurrence;
    if (digits == 0)
        throw TConversionError(QStringLiteral("Recurrence '%1': '' is not a valid integer value")
                                   .arg(text)
                                   .toStdString());
    bool ok = false;
    const qint32 number = text.left(digits).toInt(&ok, 10);
    // Only digits, so a failure is a number too large for an integer; the
    // popup's field holds 365 at most anyway.
    recurrence.number = ok ? std::max(number, 1) : std::numeric_limits<qint32>::max();
    const QChar unit = text[digits];
    recurrence.unit = IsPopupUnit(unit) ? unit : QChar(u'd');
    return recurrence;
}

int RecurrenceUnitToIndex(QChar unit)
{
    switch (unit.unicode()) {
    case u'w':
        return 1;
    case u'm':
        return 2;
    case u'y':
        return 3;
    default:
        return 0;
    }
}

QChar RecurrenceIndexToUnit(int index)
{
    switch (index) {
    case 1:
        return u'w';
    case 2:
        return u'm';
    case 3:
        return u'y';
    default:
        return u'd';
    }
}

QString FormatRecurrence(QChar unit, double number)
{
    return QString::number(number, 'g', 15) + (IsPopupUnit(unit) ? unit : QChar(u'd'));
}

} // namespace kelvra
