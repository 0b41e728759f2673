#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kelvra {

class CalendarStore;

// The calendar the task mirror writes to: the CalDAV collection at `url`
// when one is set, otherwise the file kelvra.ics in the storage folder.
struct TCalendarAccount
{
    QString url;
    QString user;
    QString password;
};

// The sync flag: whether the task commands mirror tasks into the calendar.
// False until the settings are loaded; the window sets it from the settings
// and from its check box. The callers test it before every call; the
// operations below do not.
bool CalendarSyncEnabled();
void SetCalendarSyncEnabled(bool on);

// The account the operations use. The window sets it from the settings at
// start and whenever the user changes the calendar options.
TCalendarAccount CalendarAccount();
void SetCalendarAccount(const TCalendarAccount &account);

// A new, unopened store for the current account, within the run's HTTP
// time-outs.
std::unique_ptr<CalendarStore> MakeCalendarStore();

// The mirror's operations. Each reaches the calendar anew, logs what it did
// at INFO with the prefix "Calendar: ", and never lets a failure escape: a
// calendar that cannot be reached or changed ends as a log line and the task
// command goes on. Appointments are all-day, found again by their subject
// (compared exactly) and start day; only the first match is changed.

// Adds an appointment with a reminder one day before.
void AddCalendarEvent(const QString &title, QDate date);
// Renames and moves the appointment of the old title and date, or adds one
// for the new title and date when there is none.
void UpdateCalendarEvent(const QString &oldTitle, const QString &newTitle, QDate oldDate,
                         QDate newDate);
// Deletes the appointment of the title and date, if any; none logs nothing.
void DeleteCalendarEvent(const QString &title, QDate date);
// DeleteCalendarEvent for each pair of title and date, in order.
void DeleteCalendarEvents(const QStringList &titles, const QList<QDate> &dates);

} // namespace kelvra
