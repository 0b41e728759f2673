#pragma once

class QCalendarWidget;

namespace kelvra {

class TTermRule;

// Marks, on a calendar a date is picked from, the days on which a term
// cannot end (holidays, in red) and the summer suspension (a tinted
// background), under `rule`, so that a lawyer sees them while choosing. The
// marks follow the calendar as it turns its pages; calling it again with
// another rule replaces them.
void MarkTermDays(QCalendarWidget *calendar, const TTermRule &rule);

} // namespace kelvra
