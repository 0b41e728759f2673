#include "core/integration/calendarical.h"

#include "core/app/clock.h"
#include "core/integration/calendarstore.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

namespace kelvra::ical {

namespace {

const char *const ProductId = "-//Kelvra//Kelvra task mirror//EN";
const char *const UidDomain = "@kelvra";

struct BufferFree
{
    void operator()(char *buffer) const { icalmemory_free_buffer(buffer); }
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

icaltimetype dateValue(QDate day)
{
    icaltimetype value = icaltime_null_date();
    value.year = day.year();
    value.month = day.month();
    value.day = day.day();
    value.is_date = 1;
    return value;
}

icaltimetype nowUtc()
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(Now().toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// The day a start or end lies on: a date or a floating time as written, a
// time with a zone as the local day of that moment.
QDate dayOf(const icaltimetype &value)
{
    if (icaltime_is_null_time(value) || !icaltime_is_valid_time(value))
        return {};
    if (value.is_date || (!value.zone && !icaltime_is_utc(value)))
        return QDate(value.year, value.month, value.day);
    const icaltimezone *zone = value.zone ? value.zone : icaltimezone_get_utc_timezone();
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(value, zone)).date();
}

// Replaces every property of `kind` with one holding `property`.
void replaceProperty(icalcomponent *component, icalproperty_kind kind, icalproperty *property)
{
    while (icalproperty *old = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(component, property);
}

// Content lines of iCalendar text: folded continuations and blank lines do
// not count.
qsizetype contentLines(const QByteArray &bytes)
{
    qsizetype count = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty() || line.startsWith(' ') || line.startsWith('\t'))
            continue;
        if (!line.trimmed().isEmpty())
            ++count;
    }
    return count;
}

// The text of the first parse error libical recorded in the tree, if any.
QString firstError(icalcomponent *component)
{
    if (icalproperty *error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return text(icalproperty_get_xlicerror(error));
    for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString found = firstError(child);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// A UID keeps its printable characters; each control character becomes its
// "%XX" code, so the same broken UID is always repaired the same way.
QByteArray printableUid(const QByteArray &uid)
{
    QByteArray repaired;
    for (const char c : uid) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%')
            repaired += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            repaired += c;
    }
    return repaired;
}

// Mends, in every component, the values libical reads but writes in a form
// it then refuses: a DTSTAMP with a date only becomes midnight UTC of that
// day; a UID with control characters gets them spelled out.
void repairForReading(icalcomponent *component)
{
    for (icalproperty *stamp = icalcomponent_get_first_property(component, ICAL_DTSTAMP_PROPERTY);
         stamp; stamp = icalcomponent_get_next_property(component, ICAL_DTSTAMP_PROPERTY)) {
        icaltimetype value = icalproperty_get_dtstamp(stamp);
        if (value.is_date || !icaltime_is_valid_time(value)) {
            value.is_date = 0;
            value.hour = value.minute = value.second = 0;
            value.zone = icaltimezone_get_utc_timezone();
            icalproperty_set_dtstamp(stamp, value);
            icalproperty_remove_parameter_by_kind(stamp, ICAL_VALUE_PARAMETER);
        }
    }
    for (icalproperty *uid = icalcomponent_get_first_property(component, ICAL_UID_PROPERTY); uid;
         uid = icalcomponent_get_next_property(component, ICAL_UID_PROPERTY)) {
        const QByteArray old(icalproperty_get_uid(uid) ? icalproperty_get_uid(uid) : "");
        const QByteArray repaired = printableUid(old);
        if (repaired != old || repaired.isEmpty())
            icalproperty_set_uid(uid, repaired.isEmpty() ? "%00" : repaired.constData());
    }
    for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        repairForReading(child);
}

QList<icalcomponent *> events(icalcomponent *calendar)
{
    QList<icalcomponent *> list;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        list << event;
    return list;
}

} // namespace

QString CalendarText(const QString &title)
{
    QString result = title;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return result;
}

Component NewCalendar()
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(ProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    return calendar;
}

Component ParseCalendar(const QByteArray &bytes)
{
    // The parser reads up to the first NUL byte; anything after it would be
    // lost, which the line count below notices.
    Component calendar(icalparser_parse_string(bytes.constData()));
    if (!calendar)
        throw CalendarError(QStringLiteral("no complete calendar in it"));
    if (icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        throw CalendarError(QStringLiteral("it does not hold exactly one calendar"));
    if (icalcomponent_count_errors(calendar.get()) > 0)
        throw CalendarError(QStringLiteral("it has unreadable content: ") +
                            firstError(calendar.get()));
    // libical skips what it does not understand outside the calendar and
    // some unknown components inside it without recording an error; writing
    // such a calendar back would lose them.
    if (contentLines(Serialize(calendar.get())) < contentLines(bytes))
        throw CalendarError(QStringLiteral("it has content the calendar library cannot keep"));
    return calendar;
}

QByteArray Serialize(icalcomponent *calendar)
{
    const std::unique_ptr<char, BufferFree> buffer(icalcomponent_as_ical_string_r(calendar));
    return QByteArray(buffer.get());
}

QByteArray SerializeForWriting(icalcomponent *calendar)
{
    QByteArray bytes = Serialize(calendar);
    try {
        ParseCalendar(bytes);
        return bytes;
    } catch (const CalendarError &) {
        // Try again below, repaired.
    }
    repairForReading(calendar);
    bytes = Serialize(calendar);
    try {
        ParseCalendar(bytes);
    } catch (const CalendarError &error) {
        throw CalendarError(QStringLiteral("written out it would not read back (") +
                            error.message() + u')');
    }
    return bytes;
}

QString NewUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(UidDomain);
}

void AddAppointment(icalcomponent *calendar, const QString &uid, const QString &subject, QDate day)
{
    if (!day.isValid())
        throw CalendarError(QStringLiteral("not a valid date"));
    const QByteArray summary = CalendarText(subject).toUtf8();
    icalcomponent *event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(nowUtc()));
    icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(day)));
    icalcomponent_add_property(event, icalproperty_new_dtend(dateValue(day.addDays(1))));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.constData()));

    icalcomponent *alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(summary.constData()));
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-24 * 60 * 60);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(event, alarm);

    icalcomponent_add_component(calendar, event);
}

int FindAppointment(icalcomponent *calendar, const QString &subject, QDate day)
{
    const QString wanted = CalendarText(subject);
    const QList<icalcomponent *> all = events(calendar);
    for (int i = 0; i < all.size(); ++i) {
        const char *summary = icalcomponent_get_summary(all[i]);
        if (summary && text(summary) == wanted && dayOf(icalcomponent_get_dtstart(all[i])) == day)
            return i;
    }
    return -1;
}

icalcomponent *AppointmentAt(icalcomponent *calendar, int index)
{
    const QList<icalcomponent *> all = events(calendar);
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

void MoveAppointment(icalcomponent *event, const QString &subject, QDate day)
{
    if (!day.isValid())
        throw CalendarError(QStringLiteral("not a valid date"));
    const QByteArray summary = CalendarText(subject).toUtf8();
    const char *oldSummary = icalcomponent_get_summary(event);
    const QByteArray previous = oldSummary ? QByteArray(oldSummary) : QByteArray();

    // An appointment of several days keeps its length; one that ended on its
    // start day becomes a whole day.
    qint64 days = 1;
    const QDate start = dayOf(icalcomponent_get_dtstart(event));
    if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const QDate end = dayOf(icalcomponent_get_dtend(event));
        if (start.isValid() && end.isValid())
            days = std::max<qint64>(1, start.daysTo(end));
    } else if (icalproperty *duration =
                   icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        days = std::max(1, icaldurationtype_as_int(icalproperty_get_duration(duration)) / 86400);
        icalcomponent_remove_property(event, duration);
        icalproperty_free(duration);
    }

    replaceProperty(event, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary(summary.constData()));
    replaceProperty(event, ICAL_DTSTART_PROPERTY, icalproperty_new_dtstart(dateValue(day)));
    replaceProperty(event, ICAL_DTEND_PROPERTY,
                    icalproperty_new_dtend(dateValue(day.addDays(days))));
    replaceProperty(event, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp(nowUtc()));
    replaceProperty(event, ICAL_SEQUENCE_PROPERTY,
                    icalproperty_new_sequence(icalcomponent_get_sequence(event) + 1));

    // A reminder that showed the old subject shows the new one.
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *description =
            icalcomponent_get_first_property(alarm, ICAL_DESCRIPTION_PROPERTY);
        if (description && QByteArray(icalproperty_get_description(description)) == previous)
            icalproperty_set_description(description, summary.constData());
    }
}

} // namespace kelvra::ical
