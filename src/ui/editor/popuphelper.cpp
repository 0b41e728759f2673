/*
 * Places the popup over its form and converts a recurrence between its text, its unit letter and
 * the unit's position in the popup's list; units it does not know are treated as days.
 */
#include "ui/editor/popuphelper.h"

#include "core/dates/recurrencehelper.h"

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
    // A 288 by 235 popup over a 1000 by 700 form gets (356, 232), which a popup that is a window
    // needs in screen coordinates.
    popup->move(popup->isWindow() ? form->mapToGlobal(centred) : centred);
}

// Without a unit the result is a default TRecurrence, whatever the amount. With a unit, an amount
// of 0 is raised to 1.
TRecurrence ParseRecurrence(const QString &text)
{
    const TRecurrenceText read = ReadRecurrence(text);
    TRecurrence recurrence;
    if (read.unit.isNull())
        return recurrence;
    if (read.amountText.isEmpty())
        ThrowBadRecurrenceAmount(text, read.amountText);
    // Only digits, so a missing amount is a number too large for an integer;
    // the popup's field holds 365 at most anyway.
    recurrence.number =
        read.amount ? std::max(*read.amount, 1) : std::numeric_limits<qint32>::max();
    recurrence.unit = IsPopupUnit(read.unit) ? read.unit : QChar(u'd');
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
    // Up to 15 significant digits, without trailing zeros: 2.0 with u'w' gives "2w", and 2.5 with
    // an unknown unit gives "2.5d".
    return QString::number(number, 'g', 15) + (IsPopupUnit(unit) ? unit : QChar(u'd'));
}

} // namespace kelvra
