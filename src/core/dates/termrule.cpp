// The two computations of judicial terms.

#include "core/dates/termrule.h"

#include "core/dates/datehelper.h"

namespace kelvra {

namespace {

struct TMonthDay
{
    int month;
    int day;
};

bool isEasterOrEasterMonday(QDate day)
{
    // Easter is never before 22 March nor after 25 April, so most days of the
    // year can skip the computation.
    if (day.month() < 3 || day.month() > 4)
        return false;
    const QDate easter = EasterSunday(day.year());
    return day == easter || day == easter.addDays(1);
}

bool isFeastDay(QDate day, std::initializer_list<TMonthDay> feasts)
{
    const int month = day.month();
    const int dayOfMonth = day.day();
    for (const TMonthDay &feast : feasts) {
        if (feast.month == month && feast.day == dayOfMonth)
            return true;
    }
    return false;
}

// The summer suspension of a year, as Julian days (both ends included). It
// was shortened from 1 August–15 September to the month of August from 2015.
struct TSuspension
{
    qint64 first;
    qint64 last;
};

TSuspension suspensionOf(int year)
{
    const QDate first(year, 8, 1);
    const QDate last = year >= 2015 ? QDate(year, 8, 31) : QDate(year, 9, 15);
    return {first.toJulianDay(), last.toJulianDay()};
}

int yearOf(qint64 julianDay)
{
    return QDate::fromJulianDay(julianDay).year();
}

// The calendar has no year 0: 1 BC comes right before AD 1.
int yearAfter(int year)
{
    return year == -1 ? 1 : year + 1;
}

int yearBefore(int year)
{
    return year == 1 ? -1 : year - 1;
}

// The n-th day after `from` that is not suspended. Whole stretches between
// suspensions are jumped at once, so a term of years costs a few steps.
qint64 countForward(qint64 from, qint64 n)
{
    qint64 d = from;
    for (;;) {
        // The first suspension that still has days after d.
        TSuspension s = suspensionOf(yearOf(d));
        if (d >= s.last)
            s = suspensionOf(yearAfter(yearOf(d)));
        if (d >= s.first) { // inside: counting starts after it
            d = s.last;
            continue;
        }
        const qint64 free = s.first - 1 - d;
        if (n <= free)
            return d + n;
        n -= free;
        d = s.last;
    }
}

// The n-th day before `from` that is not suspended.
qint64 countBackward(qint64 from, qint64 n)
{
    qint64 d = from;
    for (;;) {
        // The last suspension that still has days before d.
        TSuspension s = suspensionOf(yearOf(d));
        if (d <= s.first)
            s = suspensionOf(yearBefore(yearOf(d)));
        if (d <= s.last) { // inside: counting goes on before it
            d = s.first;
            continue;
        }
        const qint64 free = d - 1 - s.last;
        if (n <= free)
            return d - n;
        n -= free;
        d = s.first;
    }
}

class TLegalTermRule final : public TTermRule
{
public:
    TTermRuleKind kind() const override { return TTermRuleKind::Legal; }

    bool isHoliday(QDate day) const override
    {
        if (day.dayOfWeek() >= 6)
            return true;
        // 4 October is a national holiday again from 2026.
        if (day.month() == 10 && day.day() == 4)
            return day.year() >= 2026;
        return isFeastDay(day, {{1, 1},
                                {1, 6},
                                {4, 25},
                                {5, 1},
                                {6, 2},
                                {8, 15},
                                {11, 1},
                                {12, 8},
                                {12, 25},
                                {12, 26}}) ||
               isEasterOrEasterMonday(day);
    }

    bool isSuspended(QDate day) const override
    {
        const TSuspension s = suspensionOf(day.year());
        const qint64 d = day.toJulianDay();
        return d >= s.first && d <= s.last;
    }

    TTermOutcome compute(int days, QDate base, bool exempt) const override
    {
        if (days == 0)
            return {base, base, 0};
        const qint64 from = base.toJulianDay();
        const qint64 n = days > 0 ? qint64(days) : -qint64(days);
        TTermOutcome out;
        if (days > 0) {
            const qint64 d = exempt ? from + n : countForward(from, n);
            out.counted = QDate::fromJulianDay(d);
            out.skipped = int(d - from - n);
            out.due = out.counted;
            while (isHoliday(out.due))
                out.due = out.due.addDays(1);
        } else {
            const qint64 d = exempt ? from - n : countBackward(from, n);
            out.counted = QDate::fromJulianDay(d);
            out.skipped = int(from - d - n);
            // The last useful day must be one on which the act can be filed:
            // earlier, never later.
            out.due = out.counted;
            while (isHoliday(out.due) || (!exempt && isSuspended(out.due)))
                out.due = out.due.addDays(-1);
        }
        return out;
    }
};

class TSimpleTermRule final : public TTermRule
{
public:
    TTermRuleKind kind() const override { return TTermRuleKind::Simple; }

    bool isHoliday(QDate day) const override
    {
        return day.dayOfWeek() >= 6 ||
               isFeastDay(day,
                          {{1, 1}, {1, 6}, {5, 1}, {6, 2}, {11, 1}, {12, 8}, {12, 25}, {12, 26}}) ||
               isEasterOrEasterMonday(day);
    }

    bool isSuspended(QDate day) const override { return day.month() == 8; }

    TTermOutcome compute(int days, QDate base, bool) const override
    {
        if (days == 0)
            return {base, base, 0};
        const int step = days > 0 ? 1 : -1;
        TTermOutcome out;
        out.counted = base.addDays(days);
        if (out.counted.month() == 8) {
            out.counted = out.counted.addDays(31 * step);
            out.skipped = 31;
        }
        out.due = out.counted;
        while (isHoliday(out.due))
            out.due = out.due.addDays(step);
        return out;
    }
};

} // namespace

QString TermRuleName(TTermRuleKind kind)
{
    return kind == TTermRuleKind::Simple ? QStringLiteral("simple") : QStringLiteral("legal");
}

std::optional<TTermRuleKind> ParseTermRuleName(QStringView name)
{
    // Hand-edited files and scripts may well write "Simple".
    const QStringView trimmed = name.trimmed();
    if (trimmed.compare(u"legal", Qt::CaseInsensitive) == 0)
        return TTermRuleKind::Legal;
    if (trimmed.compare(u"simple", Qt::CaseInsensitive) == 0)
        return TTermRuleKind::Simple;
    return std::nullopt;
}

const TTermRule &LegalTermRule()
{
    static const TLegalTermRule rule;
    return rule;
}

const TTermRule &SimpleTermRule()
{
    static const TSimpleTermRule rule;
    return rule;
}

const TTermRule &TermRuleFor(TTermRuleKind kind)
{
    return kind == TTermRuleKind::Simple ? SimpleTermRule() : LegalTermRule();
}

} // namespace kelvra
