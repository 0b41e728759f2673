#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

namespace kelvra {

// A calendar that pops up to pick one date of a task. It belongs to the task
// alone: it reports a pick through its own signal and goes away when it
// closes, so nothing else (the top date field, the "today" button) can ever
// reach the task through it. A click on a day or Return picks that day;
// Escape or a click outside closes it without a pick. The pick is reported
// once the event that made it has been handled, never from inside it.
class TTaskDatePicker : public QFrame
{
    Q_OBJECT
public:
    TTaskDatePicker(QDate date, QWidget *parent);

    QDate date() const { return m_date; }
    QCalendarWidget *calendar() const { return m_calendar; }

    // Picks `date` as the user would: closes, and reports it from the event
    // loop.
    void pick(QDate date);

signals:
    void datePicked(QDate date);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QCalendarWidget *m_calendar;
    QDate m_date;
    bool m_picked = false;
};

} // namespace kelvra
