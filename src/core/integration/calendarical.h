#pragma once

// iCalendar pieces shared by the calendar stores, on top of libical. Only
// the stores include this header: libical stays out of the library's
// interface.

#include <libical/ical.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>

namespace kelvra::ical {

struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// What a calendar can hold of a title: iCalendar text keeps no carriage
// return, so every line break becomes a line feed. Subjects are written and
// compared in this form, so a title with a line break is found again.
QString CalendarText(const QString &title);

// An empty VCALENDAR with this program's PRODID.
Component NewCalendar();

// Reads one whole iCalendar object. Throws CalendarError when the bytes are
// not a single VCALENDAR that libical reads completely, so that writing the
// calendar back could lose or garble something of it.
Component ParseCalendar(const QByteArray &bytes);

// The calendar as iCalendar text (CR LF lines, folded).
QByteArray Serialize(icalcomponent *calendar);

// The calendar as text to write to a file or a server: Serialize, checked by
// reading it back with ParseCalendar. Values our reader would refuse (a
// DTSTAMP holding a date only, a UID with control characters) are repaired
// first; when the text would still be refused, throws CalendarError with the
// reason, so that nothing is written that would stop the next sync.
QByteArray SerializeForWriting(icalcomponent *calendar);

// A new unique identifier for an appointment and its calendar object.
QString NewUid();

// Adds to `calendar` an all-day VEVENT on `day` with a display reminder one
// day before it.
void AddAppointment(icalcomponent *calendar, const QString &uid, const QString &subject, QDate day);

// The index among the calendar's VEVENTs of the first one whose SUMMARY is
// `subject` (compared exactly, in calendar text) and whose start lies on
// `day`; -1 when there is none.
int FindAppointment(icalcomponent *calendar, const QString &subject, QDate day);

// The VEVENT at `index`, or null.
icalcomponent *AppointmentAt(icalcomponent *calendar, int index);

// Renames the VEVENT and moves it to start on `day` as an all-day event of
// the same length in days; its reminders stay.
void MoveAppointment(icalcomponent *event, const QString &subject, QDate day);

} // namespace kelvra::ical
