// The holiday calendar and the deadline arithmetic of judicial terms.

#include "core/app/loghelper.h"
#include "core/dates/datehelper.h"
#include "core/dates/termrule.h"
#include "core/lang/langhelper.h"

namespace kelvra {

namespace {

// One step at a time towards the first day a term can end on, logging each
// day passed over and where it lands. Walking back under the legal rule also
// passes over suspended days, unless the matter is exempt.
TDateTime walkToWorkingDay(TDateTime start, int step, const QString &message, const TTermRule &rule,
                           bool skipSuspended)
{
    TDateTime d = start;
    auto passOver = [&] {
        if (IsHoliday(d, rule))
            return true;
        if (!skipSuspended || !rule.isSuspended(d.date()))
            return false;
        WriteLog(LogDateText(d) + msgSuspendedDay, TLogLevel::INFO);
        return true;
    };
    while (passOver())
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
    return IsHoliday(date, SimpleTermRule());
}

bool IsHoliday(TDateTime date, const TTermRule &rule)
{
    const bool holiday = rule.isHoliday(date.date());
    if (holiday)
        WriteLog(LogDateText(date) + QStringLiteral(" is holiday"), TLogLevel::INFO);
    return holiday;
}

TDateTime NextWorkingDay(TDateTime date, const TTermRule &rule)
{
    return walkToWorkingDay(date, 1, msgNextWorkingDay, rule, false);
}

TDateTime PreviousWorkingDay(TDateTime date, const TTermRule &rule)
{
    return walkToWorkingDay(date, -1, msgPreviousWorkingDay, rule, false);
}

TDateTime NextWorkingDay(TDateTime date)
{
    return NextWorkingDay(date, SimpleTermRule());
}

TDateTime PreviousWorkingDay(TDateTime date)
{
    return PreviousWorkingDay(date, SimpleTermRule());
}

TDateTime AddDaysAvoidingHolidays(int days, TDateTime base, const TTermRule &rule, bool exempt)
{
    if (days == 0)
        return base;
    const TTermOutcome term = rule.compute(days, base.date(), exempt);
    // The count moves whole days and keeps the time of day.
    const TDateTime landed = base.addDays(term.counted.toJulianDay() - base.date().toJulianDay());
    const bool forward = days > 0;
    const QString sign = forward ? QStringLiteral(" + ") : QStringLiteral(" - ");
    WriteLog(LogDateText(base) + sign + QString::number(days) + QStringLiteral(" = ") +
                 LogDateText(landed),
             TLogLevel::INFO);
    if (rule.kind() == TTermRuleKind::Legal && term.skipped > 0)
        WriteLog(LogDateText(base) + sign + QString::number(days) + QStringLiteral(": ") +
                     QString::number(term.skipped) + msgSuspendedDaysSkipped,
                 TLogLevel::INFO);
    // Backward, the last useful day may not be a suspended one either.
    const bool skipSuspended = !forward && !exempt && rule.kind() == TTermRuleKind::Legal;
    return walkToWorkingDay(landed, forward ? 1 : -1,
                            forward ? msgNextWorkingDay : msgPreviousWorkingDay, rule,
                            skipSuspended);
}

} // namespace kelvra
