#include "ui/dialogs/taskdatepicker.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

namespace kelvra {

TTaskDatePicker::TTaskDatePicker(QDate date, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_calendar(new QCalendarWidget(this)), m_date(date)
{
    setObjectName(QStringLiteral("TaskDatePicker"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    m_calendar->setObjectName(QStringLiteral("TaskDatePickerCalendar"));
    m_calendar->setSelectedDate(date);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(m_calendar, &QCalendarWidget::clicked, this, &TTaskDatePicker::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &TTaskDatePicker::pick);
    adjustSize();
    m_calendar->setFocus();
}

void TTaskDatePicker::pick(QDate date)
{
    if (m_picked || !isVisible() || !date.isValid())
        return;
    m_picked = true;
    m_date = date;
    hide();
}

void TTaskDatePicker::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // The pick arrives inside the calendar's own mouse or key handler, which
    // goes on using the calendar after its signal returns. Whatever the pick
    // starts (a command may let events run, and a deferred delete with them)
    // must wait until that handler is over, and so must the picker's end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_picked)
                emit datePicked(m_date);
            deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace kelvra
