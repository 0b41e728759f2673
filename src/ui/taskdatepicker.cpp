/*
 * Shows a calendar in a popup frame and reports one chosen date through datePicked. Mouse and
 * keyboard choices both go to pick, which hides the popup; hiding schedules its deletion, so a
 * picker serves one opening and must not be kept afterwards.
 */
#include "taskdatepicker.h"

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
    // A click may be followed by an activation for the same choice; the popup is hidden by then,
    // so the second is dropped.
    if (!isVisible() || !date.isValid())
        return;
    m_date = date;
    // Hiding only queues the deletion, so the object still exists for the signal below.
    hide();
    emit datePicked(date);
}

void TTaskDatePicker::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // One pick per opening: closed, it lets go of everything it was bound to.
    deleteLater();
}

} // namespace kelvra
