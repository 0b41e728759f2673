#include "ui/widgets/termcalendarmarks.h"

#include "core/dates/termrule.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace kelvra {

namespace {

const char *const MarkedRuleProperty = "kelvraTermRule";

// The page shows up to six weeks, reaching into the months on either side.
void markPage(QCalendarWidget *calendar, const TTermRule &rule, int year, int month)
{
    calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first = QDate(year, month, 1).addDays(-7);
    const QDate last = QDate(year, month, 1).addMonths(1).addDays(14);
    QTextCharFormat holiday;
    holiday.setForeground(QColor(0xc0, 0x1c, 0x28));
    holiday.setFontWeight(QFont::Bold);
    // Translucent, so that it reads on a light and on a dark palette.
    const QColor suspensionTint(0xf5, 0xa6, 0x23, 0x60);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool isHoliday = rule.isHoliday(day);
        const bool suspended = rule.isSuspended(day);
        if (!isHoliday && !suspended)
            continue;
        QTextCharFormat format = isHoliday ? holiday : QTextCharFormat();
        if (suspended)
            format.setBackground(suspensionTint);
        calendar->setDateTextFormat(day, format);
    }
}

} // namespace

void MarkTermDays(QCalendarWidget *calendar, const TTermRule &rule)
{
    // The calendar keeps the rule it marks; it is connected once, however
    // often the rule changes.
    const bool connected = calendar->property(MarkedRuleProperty).isValid();
    calendar->setProperty(MarkedRuleProperty, int(rule.kind()));
    if (!connected) {
        QObject::connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
                         [calendar](int year, int month) {
                             const auto kind =
                                 TTermRuleKind(calendar->property(MarkedRuleProperty).toInt());
                             markPage(calendar, TermRuleFor(kind), year, month);
                         });
    }
    markPage(calendar, rule, calendar->yearShown(), calendar->monthShown());
}

} // namespace kelvra
