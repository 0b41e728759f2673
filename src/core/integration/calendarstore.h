#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace kelvra {

// A calendar store's failure. The message is fit for the log: it names what
// went wrong and never carries a password.
class CalendarError : public std::runtime_error
{
public:
    explicit CalendarError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// One appointment as a store found it, with what the store needs to change
// that same appointment afterwards.
struct CalendarEntry
{
    QString resource;    // CalDAV: the address of the calendar object
    QByteArray etag;     // CalDAV: the object's entity tag as found
    QByteArray calendar; // CalDAV: the object's iCalendar text as found
    int index = 0;       // which VEVENT of its calendar (the file's, or the object's)
};

// The calendar the task mirror writes to, reduced to what the mirror needs.
// An appointment is all-day, has a subject (the task's title) and a reminder
// one day before; it is found again by its subject and its start day only.
// A store object serves one operation: open() fetches the calendar anew, so
// nothing read by an earlier operation is trusted.
class CalendarStore
{
public:
    virtual ~CalendarStore() = default;

    // Reaches the calendar (reads the file, asks the server). Throws
    // CalendarError when the calendar cannot be used at all.
    virtual void open() = 0;
    // The first appointment whose subject is exactly `subject` and whose start
    // lies on `day`, or nothing. Throws CalendarError when the search fails.
    virtual std::optional<CalendarEntry> find(const QString &subject, QDate day) = 0;
    // Adds an all-day appointment on `day` with a reminder a day before.
    virtual void add(const QString &subject, QDate day) = 0;
    // Gives the appointment `entry` a new subject and moves it to `day`,
    // keeping its reminder.
    virtual void update(const CalendarEntry &entry, const QString &subject, QDate day) = 0;
    virtual void remove(const CalendarEntry &entry) = 0;
};

} // namespace kelvra
