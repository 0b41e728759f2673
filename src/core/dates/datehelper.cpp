#include "core/dates/datehelper.h"

#include "core/app/clock.h"

#include <QLocale>
#include <QTime>
#include <atomic>
#include <vector>

namespace kelvra {

namespace {

// Julian day of 30 December 1899, day 0 of TDateTime.
constexpr qint64 kJulianDayZero = 2415019;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The short date pattern compiled into its fields and literal separators, so
// that parsing and formatting walk a few parts instead of interpreting the
// pattern text on every call.
struct TDatePattern
{
    enum class TKind : quint8 { Day, Month, Year, Literal };
    struct TPart
    {
        TKind kind = TKind::Literal;
        bool padded = false; // "dd"/"MM": two digits when formatting
        bool fixed = false;  // followed directly by another number: exactly two digits
        QString text;        // the literal text
    };

    QString pattern; // with the year widened to four digits
    std::vector<TPart> parts;
    QString timeSep;
    quint32 generation = 0; // see TDateDaysParser::generation()
};

// Splits a Qt date pattern; false when it holds anything besides one day,
// one month and one year as numbers (month or weekday names, time fields).
bool compilePattern(const QString &source, TDatePattern &out)
{
    using TKind = TDatePattern::TKind;
    out.pattern.clear();
    out.parts.clear();
    int days = 0, months = 0, years = 0;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            out.parts.push_back({TKind::Literal, false, false, literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source.at(i);
        if (c == u'\'') {
            // Quoted literal; two quotes stand for one quote character.
            qsizetype j = i + 1;
            if (j < source.size() && source.at(j) == u'\'') {
                literal += u'\'';
                out.pattern += QStringLiteral("''");
                i = j + 1;
                continue;
            }
            while (j < source.size()) {
                if (source.at(j) == u'\'') {
                    if (j + 1 < source.size() && source.at(j + 1) == u'\'') {
                        literal += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += source.at(j);
                ++j;
            }
            out.pattern += source.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        const bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!asciiLetter) {
            literal += c;
            out.pattern += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < source.size() && source.at(j) == c)
            ++j;
        const qsizetype run = j - i;
        flushLiteral();
        if (c == u'y') {
            out.parts.push_back({TKind::Year, true, false, {}});
            out.pattern += QStringLiteral("yyyy");
            ++years;
        } else if ((c == u'd' || c == u'M') && run <= 2) {
            out.parts.push_back({c == u'd' ? TKind::Day : TKind::Month, run == 2, false, {}});
            out.pattern += source.mid(i, run);
            ++(c == u'd' ? days : months);
        } else {
            return false;
        }
        i = j;
    }
    flushLiteral();
    if (days != 1 || months != 1 || years != 1)
        return false;
    for (size_t k = 0; k + 1 < out.parts.size(); ++k) {
        if (out.parts[k].kind != TKind::Literal && out.parts[k + 1].kind != TKind::Literal)
            out.parts[k].fixed = true;
    }
    return true;
}

// The separator between hours and minutes of the locale's short time format.
QString timeSeparator(const QString &timeFormat)
{
    for (const QChar c : timeFormat) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    }
    return QStringLiteral(":");
}

// The compiled pattern of the default locale. The locale check is cheap; the
// pattern is recompiled only when the pattern text itself changes (a test
// switching locales). One cache per thread, so no lock is needed; the
// generation counter is shared, so no two compilations on any thread ever
// carry the same number.
const TDatePattern &currentPattern()
{
    // Process-wide, not the session's: the task records keep the generation
    // their days were parsed under, and a record can outlive a session (an
    // undo snapshot a test keeps), so a number may never be handed out twice.
    static std::atomic<quint32> lastGeneration{0};
    struct TCache
    {
        bool valid = false;
        QLocale locale;
        QString key;
        TDatePattern compiled;
    };
    thread_local TCache cache;
    const QLocale locale;
    if (cache.valid && locale == cache.locale)
        return cache.compiled;
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    const QString key = dateFormat + u'\n' + timeFormat;
    cache.locale = locale;
    if (cache.valid && key == cache.key)
        return cache.compiled;
    if (!compilePattern(dateFormat, cache.compiled))
        compilePattern(QStringLiteral("yyyy-MM-dd"), cache.compiled);
    cache.compiled.timeSep = timeSeparator(timeFormat);
    cache.compiled.generation = ++lastGeneration;
    cache.key = key;
    cache.valid = true;
    return cache.compiled;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads `min` to `max` ASCII digits at pos.
bool readNumber(QStringView text, qsizetype &pos, int min, int max, int &value)
{
    value = 0;
    int count = 0;
    while (count < max && pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count >= min;
}

// Advances pos over the literal when the text continues with it.
bool matchLiteral(QStringView text, qsizetype &pos, const QString &literal)
{
    // Nearly every separator is one character; skip the general compare.
    if (literal.size() == 1) {
        if (pos >= text.size() || text[pos] != literal.front())
            return false;
    } else if (!text.mid(pos).startsWith(literal)) {
        return false;
    }
    pos += literal.size();
    return true;
}

int monthLength(int year, int month)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

// Days from 30 December 1899 to a proleptic Gregorian date of year 1 or later,
// by plain arithmetic (cheaper than building a QDate on the parsing path).
qint64 daysFromCivil(int year, int month, int day)
{
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = y / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 March of year 0 is day -693899 counted from 30 December 1899.
    return era * 146097 + dayOfEra - 693899;
}

// Parses the date at the start of text; pos is left after it.
bool parseDatePrefix(const TDatePattern &pattern, QStringView text, qsizetype &pos, qint64 &days)
{
    using TKind = TDatePattern::TKind;
    int day = 0, month = 0, year = 0;
    pos = 0;
    for (const auto &part : pattern.parts) {
        switch (part.kind) {
        case TKind::Literal:
            if (!matchLiteral(text, pos, part.text))
                return false;
            break;
        case TKind::Day:
            if (!readNumber(text, pos, part.fixed ? 2 : 1, 2, day))
                return false;
            break;
        case TKind::Month:
            if (!readNumber(text, pos, part.fixed ? 2 : 1, 2, month))
                return false;
            break;
        case TKind::Year:
            if (!readNumber(text, pos, 4, 4, year))
                return false;
            break;
        }
    }
    // A fifth digit of the year (or a third of day/month at the end) is junk.
    if (pos < text.size() && isDigit(text[pos]))
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthLength(year, month))
        return false;
    days = daysFromCivil(year, month, day);
    return true;
}

void appendNumber(QString &out, qint64 value, int width)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    QChar digits[24];
    int n = 0;
    do {
        digits[n++] = QChar(u'0' + int(value % 10));
        value /= 10;
    } while (value > 0);
    for (int k = n; k < width; ++k)
        out += u'0';
    while (n > 0)
        out += digits[--n];
}

QString formatDate(const TDatePattern &pattern, QDate date)
{
    using TKind = TDatePattern::TKind;
    QString out;
    out.reserve(16);
    for (const auto &part : pattern.parts) {
        switch (part.kind) {
        case TKind::Literal:
            out += part.text;
            break;
        case TKind::Day:
            appendNumber(out, date.day(), part.padded ? 2 : 1);
            break;
        case TKind::Month:
            appendNumber(out, date.month(), part.padded ? 2 : 1);
            break;
        case TKind::Year:
            appendNumber(out, date.year(), 4);
            break;
        }
    }
    return out;
}

} // namespace

TDateTime TDateTime::fromDate(QDate date, QTime time)
{
    if (!date.isValid())
        return NoDate;
    const qint64 ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return TDateTime{(date.toJulianDay() - kJulianDayZero) * MsPerDay + ms};
}

TDateTime TDateTime::fromQDateTime(const QDateTime &dt)
{
    return dt.isValid() ? fromDate(dt.date(), dt.time()) : NoDate;
}

qint64 TDateTime::day() const
{
    return floorDiv(msecs, MsPerDay);
}

QDate TDateTime::date() const
{
    return QDate::fromJulianDay(day() + kJulianDayZero);
}

QTime TDateTime::time() const
{
    return QTime::fromMSecsSinceStartOfDay(int(msecs - day() * MsPerDay));
}

QDateTime TDateTime::toQDateTime() const
{
    return QDateTime(date(), time());
}

TDateTime NowDateTime()
{
    return TDateTime::fromQDateTime(Now());
}

QString ShortDatePattern()
{
    return currentPattern().pattern;
}

QString DateText(TDateTime date)
{
    return formatDate(currentPattern(), date.date());
}

QString DateText(QDate date)
{
    return date.isValid() ? formatDate(currentPattern(), date) : QString();
}

QString LogDateText(TDateTime date)
{
    const TDatePattern &pattern = currentPattern();
    QString text = formatDate(pattern, date.date());
    const int ms = int(date.msecs - date.day() * TDateTime::MsPerDay);
    if (ms == 0)
        return text;
    const int seconds = ms / 1000;
    text += u' ';
    appendNumber(text, seconds / 3600, 2);
    text += pattern.timeSep;
    appendNumber(text, seconds / 60 % 60, 2);
    text += pattern.timeSep;
    appendNumber(text, seconds % 60, 2);
    return text;
}

bool ParseDateDays(QStringView text, qint64 &days)
{
    qsizetype pos = 0;
    return parseDatePrefix(currentPattern(), text, pos, days) && pos == text.size();
}

TDateDaysParser::TDateDaysParser()
{
    const TDatePattern &pattern = currentPattern();
    m_pattern = &pattern;
    m_generation = pattern.generation;
}

bool TDateDaysParser::operator()(QStringView text, qint64 &days) const
{
    qsizetype pos = 0;
    return parseDatePrefix(*static_cast<const TDatePattern *>(m_pattern), text, pos, days) &&
           pos == text.size();
}

bool TryParseDate(QStringView text, QDate &date)
{
    qint64 days = 0;
    if (!ParseDateDays(text, days))
        return false;
    date = QDate::fromJulianDay(days + kJulianDayZero);
    return true;
}

bool TryParseDateTime(QStringView text, TDateTime &value)
{
    const TDatePattern &pattern = currentPattern();
    qsizetype pos = 0;
    qint64 days = 0;
    if (!parseDatePrefix(pattern, text, pos, days))
        return false;
    int hours = 0, minutes = 0, seconds = 0;
    if (pos < text.size()) {
        // " H:mm" or " H:mm:ss"
        if (text[pos] != u' ')
            return false;
        ++pos;
        const QStringView sep = pattern.timeSep;
        if (!readNumber(text, pos, 1, 2, hours) || !text.mid(pos).startsWith(sep))
            return false;
        pos += sep.size();
        if (!readNumber(text, pos, 2, 2, minutes))
            return false;
        if (pos < text.size()) {
            if (!text.mid(pos).startsWith(sep))
                return false;
            pos += sep.size();
            if (!readNumber(text, pos, 2, 2, seconds))
                return false;
        }
        if (pos != text.size() || hours > 23 || minutes > 59 || seconds > 59)
            return false;
    }
    value = TDateTime{days * TDateTime::MsPerDay +
                      ((hours * 60 + minutes) * 60 + seconds) * qint64(1000)};
    return true;
}

TDateTime ParseDateOrNow(const QString &text)
{
    qint64 days = 0;
    return ParseDateDays(text, days) ? TDateTime::fromDays(days) : NowDateTime();
}

bool IsValidDate(const QString &text)
{
    qint64 days = 0;
    return ParseDateDays(text, days);
}

TDateTime DateTimeOrNow(const QString &text)
{
    TDateTime value;
    return TryParseDateTime(text, value) ? value : NowDateTime();
}

namespace {

// The patterns of the stored form, compiled on first use and never changed
// after, so every thread may read them.
struct TStoredPatterns
{
    TDatePattern read;  // d/M/yyyy, which also reads dd/MM/yyyy
    TDatePattern write; // dd/MM/yyyy
    TDatePattern iso;   // yyyy-MM-dd
};

const TStoredPatterns &storedPatterns()
{
    static const TStoredPatterns patterns = [] {
        TStoredPatterns p;
        compilePattern(QStringLiteral("d/M/yyyy"), p.read);
        compilePattern(QString::fromLatin1(StoredDatePattern), p.write);
        compilePattern(QStringLiteral("yyyy-MM-dd"), p.iso);
        return p;
    }();
    return patterns;
}

// The date at the start of the text and the rest, which must be empty or a
// blank followed by a time of day (kept as it is).
bool splitDate(const TDatePattern &pattern, QStringView text, qint64 &days, qsizetype &end)
{
    return parseDatePrefix(pattern, text, end, days) && (end == text.size() || text[end] == u' ');
}

QString reformat(const TDatePattern &to, qint64 days, const QString &text, qsizetype end)
{
    QString out = formatDate(to, QDate::fromJulianDay(days + kJulianDayZero));
    out += QStringView(text).mid(end);
    return out;
}

} // namespace

TStoredDateConverter::TStoredDateConverter()
{
    const TDatePattern &local = currentPattern();
    m_local = &local;
    m_localIsStored = local.pattern == QLatin1String(StoredDatePattern);
}

QString TStoredDateConverter::toStored(const QString &text) const
{
    const auto &local = *static_cast<const TDatePattern *>(m_local);
    qint64 days = 0;
    qsizetype end = 0;
    if (text.isEmpty() || !splitDate(local, text, days, end))
        return text;
    // Under a locale that writes the stored form, a padded date is kept.
    if (m_localIsStored && end == 10)
        return text;
    return reformat(storedPatterns().write, days, text, end);
}

QString TStoredDateConverter::toLocal(const QString &text) const
{
    const auto &local = *static_cast<const TDatePattern *>(m_local);
    qint64 days = 0;
    qsizetype end = 0;
    if (text.isEmpty())
        return text;
    if (splitDate(storedPatterns().read, text, days, end) ||
        splitDate(storedPatterns().iso, text, days, end)) {
        if (m_localIsStored && end == 10 && text[2] == u'/')
            return text;
        return reformat(local, days, text, end);
    }
    // An older file: its dates are in the form of the locale it was written
    // under, which only this locale's own form may read.
    if (splitDate(local, text, days, end))
        return reformat(local, days, text, end);
    return text;
}

} // namespace kelvra
