#include "core/integration/calendarhelper.h"

#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/session.h"
#include "core/integration/caldavstore.h"
#include "core/integration/calendarstore.h"
#include "core/integration/icsfilestore.h"
#include "core/net/networktimeouts.h"

namespace kelvra {

namespace {

void logInfo(const QString &text)
{
    WriteLog(QStringLiteral("Calendar: ") + text, TLogLevel::INFO);
}

QString messageOf(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}

// The outer guard of a public operation: whatever escapes its body becomes
// one log line.
template <typename Body> void guarded(const char *operation, Body body)
{
    const QString prefix = QLatin1String(operation) + QStringLiteral(" failed - ");
    try {
        body();
    } catch (const std::exception &failure) {
        logInfo(prefix + messageOf(failure));
    } catch (...) {
        logInfo(prefix + QStringLiteral("unknown failure"));
    }
}

// The calendar for one operation, or null when it cannot be reached.
std::unique_ptr<CalendarStore> openStore()
{
    try {
        std::unique_ptr<CalendarStore> store = MakeCalendarStore();
        store->open();
        return store;
    } catch (const std::exception &failure) {
        logInfo(QStringLiteral("calendar store not available - ") + messageOf(failure));
        return nullptr;
    }
}

// A search that fails counts as "not found", so an update adds and a delete
// does nothing; the failure is still logged so that it is not lost.
std::optional<CalendarEntry> findEvent(CalendarStore &store, const QString &title, QDate date)
{
    try {
        return store.find(title, date);
    } catch (const std::exception &failure) {
        logInfo(QStringLiteral("Error searching event - ") + messageOf(failure));
        return std::nullopt;
    }
}

void addEvent(CalendarStore &store, const QString &title, QDate date)
{
    try {
        store.add(title, date);
        logInfo(QStringLiteral("Event added - ") + title);
    } catch (const std::exception &failure) {
        logInfo(QStringLiteral("Error adding event - ") + messageOf(failure));
    }
}

} // namespace

bool CalendarSyncEnabled()
{
    return TSession::current().calendar().syncEnabled;
}

void SetCalendarSyncEnabled(bool on)
{
    TSession::current().calendar().syncEnabled = on;
}

TCalendarAccount CalendarAccount()
{
    return TSession::current().calendar().account;
}

void SetCalendarAccount(const TCalendarAccount &account)
{
    TSession::current().calendar().account = account;
}

std::unique_ptr<CalendarStore> MakeCalendarStore()
{
    const TCalendarAccount &account = TSession::current().calendar().account;
    if (account.url.trimmed().isEmpty())
        return std::make_unique<IcsFileStore>(StorageFilePath(QStringLiteral("kelvra.ics")));
    return std::make_unique<CalDavStore>(account.url, account.user, account.password,
                                         HttpTimeouts());
}

void AddCalendarEvent(const QString &title, QDate date)
{
    guarded("AddCalendarEvent", [&] {
        if (const std::unique_ptr<CalendarStore> store = openStore())
            addEvent(*store, title, date);
    });
}

void UpdateCalendarEvent(const QString &oldTitle, const QString &newTitle, QDate oldDate,
                         QDate newDate)
{
    guarded("UpdateCalendarEvent", [&] {
        const std::unique_ptr<CalendarStore> store = openStore();
        if (!store)
            return;
        try {
            const std::optional<CalendarEntry> entry = findEvent(*store, oldTitle, oldDate);
            if (!entry) {
                addEvent(*store, newTitle, newDate);
                return;
            }
            store->update(*entry, newTitle, newDate);
            logInfo(QStringLiteral("Event updated - ") + newTitle);
        } catch (const std::exception &failure) {
            logInfo(QStringLiteral("Error updating event - ") + messageOf(failure));
        }
    });
}

void DeleteCalendarEvent(const QString &title, QDate date)
{
    guarded("DeleteCalendarEvent", [&] {
        const std::unique_ptr<CalendarStore> store = openStore();
        if (!store)
            return;
        try {
            if (const std::optional<CalendarEntry> entry = findEvent(*store, title, date)) {
                store->remove(*entry);
                logInfo(QStringLiteral("Event deleted - ") + title);
            }
        } catch (const std::exception &failure) {
            logInfo(QStringLiteral("Error deleting event - ") + messageOf(failure));
        }
    });
}

void DeleteCalendarEvents(const QStringList &titles, const QList<QDate> &dates)
{
    const qsizetype count = std::min(titles.size(), dates.size());
    for (qsizetype i = 0; i < count; ++i)
        DeleteCalendarEvent(titles[i], dates[i]);
}

} // namespace kelvra
