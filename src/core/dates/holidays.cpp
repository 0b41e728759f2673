// The holiday calendar and the deadline arithmetic of judicial terms.

#include "app/loghelper.h"
#include "dates/datehelper.h"
#include "lang/langhelper.h"

namespace kelvra {

namespace {

bool isFixedFeastDay(int month, int day)
{
    struct TMonthDay
    {
        int month;
        int day;
    };
    static constexpr TMonthDay kFeasts[] = {{1, 1},  {1, 6},  {5, 1},   {6, 2},
                                            {11, 1}, {12, 8}, {12, 25}, {12, 26}};
    for (const auto &feast : kFeasts) {
        if (feast.month == month && feast.day == day)
            return true;
    }
    return false;
}

// One step at a time towards the first working day, logging where it lands.
TDateTime walkToWorkingDay(TDateTime start, int step, const QString &message)
{
    TDateTime d = start;
    while (IsHoliday(d))
        d = d.addDays(step);
    WriteLog(LogDateText(start) + message + LogDateText(d), TLogLevel::INFO);
    return d;
}

} // namespace

QDate EasterSunday(int year)
{
    // Knuth's Algorithm E; 64-bit so that no year overflows. C++ division
    // rounds toward zero, as the algorithm expects.
    const qint64 y = year;
    const qint64 g = y % 19 + 1;
    const qint64 c = y / 100 + 1;
    const qint64 x = 3 * c / 4 - 12;
    const qint64 z = (8 * c + 5) / 25 - 5;
    const qint64 d = 5 * y / 4 - x - 10;
    qint64 e = (11 * g + 20 + z - x) % 30;
    if (e < 0)
        e += 30;
    if ((e == 25 && g > 11) || e == 24)
        ++e;
    qint64 n = 44 - e;
    if (n < 21)
        n += 30;
    n = n + 7 - (d + n) % 7;
    return n > 31 ? QDate(year, 4, int(n - 31)) : QDate(year, 3, int(n));
}

bool IsHoliday(TDateTime date)
{
    const QDate day = date.date();
    bool holiday = day.dayOfWeek() >= 6 || isFixedFeastDay(day.month(), day.day());
    if (!holiday) {
        const QDate easter = EasterSunday(day.year());
        holiday = day == easter || day == easter.addDays(1);
    }
    if (holiday)
        WriteLog(LogDateText(date) + QStringLiteral(" is holiday"), TLogLevel::INFO);
    return holiday;
}

TDateTime NextWorkingDay(TDateTime date)
{
    return walkToWorkingDay(date, 1, msgNextWorkingDay);
}

TDateTime PreviousWorkingDay(TDateTime date)
{
    return walkToWorkingDay(date, -1, msgPreviousWorkingDay);
}

TDateTime AddDaysAvoidingHolidays(int days, TDateTime base)
{
    if (days == 0)
        return base;
    // Judicial terms are suspended in August: a term ending in August ends
    // 31 days further in its own direction.
    TDateTime d = base.addDays(days);
    const bool forward = days > 0;
    if (d.date().month() == 8)
        d = d.addDays(forward ? 31 : -31);
    const QString sign = forward ? QStringLiteral(" + ") : QStringLiteral(" - ");
    WriteLog(LogDateText(base) + sign + QString::number(days) + QStringLiteral(" = ") +
                 LogDateText(d),
             TLogLevel::INFO);
    return forward ? NextWorkingDay(d) : PreviousWorkingDay(d);
}

} // namespace kelvra
