#pragma once

#include <QString>

class QWidget;

namespace kelvra {

// Places `popup` at the centre of `form`'s client area, in screen
// coordinates when the popup is a window of its own.
void CentrePopupInForm(QWidget *form, QWidget *popup);

// A recurrence text as the edit popup shows it.
struct TRecurrence
{
    qint32 number = 1;
    QChar unit = u'd';
};

// The number and unit letter of a recurrence text (digits, then a letter):
// 1 and "d" when no letter follows the digits; a number below 1 becomes 1 and
// a letter other than a, d, g, m, w, y (lower case) becomes "d". A text that
// does not begin with a digit throws TConversionError.
TRecurrence ParseRecurrence(const QString &text);

// Between the unit letters and the positions of the popup's unit list (days,
// weeks, months, years): "w" 1, "m" 2, "y" 3, any other letter 0; any
// position other than 1 to 3, none (-1) included, is "d".
int RecurrenceUnitToIndex(QChar unit);
QChar RecurrenceIndexToUnit(int index);

// The recurrence text of a number and a unit letter: the number as written
// by the program, then the letter; a letter other than a, d, g, m, w, y is
// written as "d".
QString FormatRecurrence(QChar unit, double number);

} // namespace kelvra
