#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>

namespace kelvra {

class TTermRule;

// A calendar date with a time of day, counted as wall-clock milliseconds from
// 30 December 1899 00:00 (day 0). Adding days adds whole days and keeps the
// time of day; calendar tests look at the day only. An integer count keeps
// comparisons and sorting cheap and free of time-zone surprises.
struct TDateTime
{
    static constexpr qint64 MsPerDay = 86400000;

    qint64 msecs = 0;

    static TDateTime fromDays(qint64 days) { return TDateTime{days * MsPerDay}; }
    static TDateTime fromDate(QDate date, QTime time = QTime(0, 0));
    static TDateTime fromQDateTime(const QDateTime &dt);

    // Whole days since 30 December 1899 (rounded down, also before it).
    qint64 day() const;
    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const;
    TDateTime addDays(qint64 days) const { return TDateTime{msecs + days * MsPerDay}; }

    auto operator<=>(const TDateTime &) const = default;
};

// The "no date" value: day -693594, the day before 1 January of year 1.
inline constexpr TDateTime NoDate{-693594LL * TDateTime::MsPerDay};

// The current moment from the program clock.
TDateTime NowDateTime();

// The short date pattern of the default locale with a four-digit year
// ("dd/MM/yyyy" under it_IT, "M/d/yyyy" under en_US); "yyyy-MM-dd" where the
// locale's pattern uses month names.
QString ShortDatePattern();

// Date text of a date (date only), in the pattern above.
QString DateText(TDateTime date);
QString DateText(QDate date);

// Log date text: date and 24-hour time with seconds ("15/10/2026 14:30:00",
// the locale's time separator), the time left out at exactly midnight.
QString LogDateText(TDateTime date);

// Strict parse of date text under the current pattern; one- or two-digit day
// and month are accepted, the year must have four digits (a two-digit year is
// rejected rather than guessed into a century). False for anything else,
// empty text, surrounding blanks and impossible dates (31/02) included.
bool TryParseDate(QStringView text, QDate &date);

// The same parse giving the day count since 30 December 1899; the fast path
// for code that parses many texts (sorting, loading).
bool ParseDateDays(QStringView text, qint64 &days);

// ParseDateDays for a run of many texts, as a loop over the whole task list
// does: the default locale's pattern is looked up once, when the parser is
// made, rather than at every call (the look-up costs more than the parse).
// Use it on the thread that made it, within one pass.
class TDateDaysParser
{
public:
    TDateDaysParser();
    bool operator()(QStringView text, qint64 &days) const;

    // The number of the pattern this parser uses, never 0. A new number is
    // drawn whenever the pattern is compiled again (the default locale's
    // date or time format changed), so a result kept together with the
    // number it was parsed under is still right as long as a new parser
    // gives the same number.
    quint32 generation() const { return m_generation; }

private:
    const void *m_pattern; // this thread's compiled pattern
    quint32 m_generation;
};

// Strict parse of a date, optionally followed by one space and a 24-hour time
// of day H:mm or H:mm:ss with the locale's time separator (the form that
// LogDateText writes); a date alone gives midnight.
bool TryParseDateTime(QStringView text, TDateTime &value);

// The date of the text, or the current date and time when it is not a date.
TDateTime ParseDateOrNow(const QString &text);
bool IsValidDate(const QString &text);

// Date and time of the text (date alone: midnight), or now when it is none.
TDateTime DateTimeOrNow(const QString &text);

// Easter Sunday of the Gregorian calendar (invalid for year 0, which the
// calendar lacks).
QDate EasterSunday(int year);

// The short holiday calendar (weekends, eight feast days, Easter Sunday and
// Monday), which the simple rule of terms uses. Each holiday found is logged.
bool IsHoliday(TDateTime date);
TDateTime NextWorkingDay(TDateTime date);
TDateTime PreviousWorkingDay(TDateTime date);

// The same under a rule of terms: the legal rule has the holidays of Italian
// law, the simple rule the short calendar above.
bool IsHoliday(TDateTime date, const TTermRule &rule);
TDateTime NextWorkingDay(TDateTime date, const TTermRule &rule);
TDateTime PreviousWorkingDay(TDateTime date, const TTermRule &rule);

// The deadline `days` days after (before, when negative) `base` under the
// rule, keeping the time of day; 0 days gives the base unchanged. Logs the
// count, the suspended days skipped and each holiday passed over.
TDateTime AddDaysAvoidingHolidays(int days, TDateTime base, const TTermRule &rule,
                                  bool exempt = false);

// Date text as the task file and everything shared between devices hold it:
// dd/MM/yyyy whatever the locale, so a file written under one locale keeps
// every date under another. A time of day after the date is kept as it is.
inline constexpr char StoredDatePattern[] = "dd/MM/yyyy";

// Turns date texts between the window's form (the locale's, see DateText)
// and the stored form, for a run of many texts (a whole task file). A text
// that is no date in the form it is read in passes unchanged, so nothing is
// ever lost by the turn; a text already in the wanted form is given back as
// the same string, without a copy. Use it on the thread that made it.
class TStoredDateConverter
{
public:
    TStoredDateConverter();

    // A text in the window's form, given in the stored form.
    QString toStored(const QString &text) const;
    // A text read from a stored file, given in the window's form. The stored
    // form is read as dd/MM/yyyy or d/M/yyyy, then ISO yyyy-MM-dd; a text only
    // the locale's own form reads (a file written before dates were stored
    // in one form) is read with that form.
    QString toLocal(const QString &text) const;

private:
    const void *m_local; // this thread's compiled locale pattern
    bool m_localIsStored;
};

} // namespace kelvra
