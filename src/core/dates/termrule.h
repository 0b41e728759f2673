#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kelvra {

// Which computation of judicial terms is in force.
enum class TTermRuleKind {
    // Days in the summer suspension are not counted, and the holidays are
    // those of Italian law (the default).
    Legal,
    // The result is moved 31 days when it falls in August, then off a
    // holiday of the short calendar (weekends, eight feast days, Easter).
    Simple,
};

// "legal" / "simple", as kelvra.ini and the command line spell them.
QString TermRuleName(TTermRuleKind kind);
std::optional<TTermRuleKind> ParseTermRuleName(QStringView name);

// How one term came out, for the log and for the wizard's preview.
struct TTermOutcome
{
    QDate due;       // the last useful day
    QDate counted;   // the day the count reached, before any move off a holiday
    int skipped = 0; // suspended days passed over (simple rule: 31 when moved out of August)
};

// One rule of judicial terms. Nothing here logs, so that millions of terms
// can be computed at once; the logging forms are in datehelper.h.
class TTermRule
{
public:
    virtual ~TTermRule() = default;
    virtual TTermRuleKind kind() const = 0;
    // A day on which a term cannot end.
    virtual bool isHoliday(QDate day) const = 0;
    // A day of the summer suspension (under the simple rule: a day of August,
    // the month it moves terms out of).
    virtual bool isSuspended(QDate day) const = 0;
    // The term of `days` days (negative: before the base date) from `base`.
    // An exempt matter counts the suspended days like any other.
    virtual TTermOutcome compute(int days, QDate base, bool exempt) const = 0;
};

const TTermRule &LegalTermRule();
const TTermRule &SimpleTermRule();
const TTermRule &TermRuleFor(TTermRuleKind kind);

} // namespace kelvra
