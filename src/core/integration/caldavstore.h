#pragma once

#include "core/integration/calendarstore.h"
#include "core/net/httpclient.h"

#include <QUrl>
#include <memory>

namespace kelvra {

// The calendar as a CalDAV collection (RFC 4791), e.g.
// https://dav.example/user/calendar/. An appointment is one calendar object
// of its own, named after its UID. Searches ask the server for the events
// around the day whose SUMMARY contains the subject, then compare subject and
// day exactly here; changes are conditional on the object's entity tag, so
// a change made meanwhile by another client is never overwritten. Only
// objects inside the collection, on the same server, are ever touched.
class CalDavStore : public CalendarStore
{
public:
    CalDavStore(const QString &url, const QString &user, const QString &password,
                const THttpTimeouts &timeouts);
    ~CalDavStore() override;

    void open() override;
    std::optional<CalendarEntry> find(const QString &subject, QDate day) override;
    void add(const QString &subject, QDate day) override;
    void update(const CalendarEntry &entry, const QString &subject, QDate day) override;
    void remove(const CalendarEntry &entry) override;

private:
    // The server's answer; throws CalendarError when there is none.
    THttpResponse request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                          const THttpHeaders &headers = {});
    bool insideCollection(const QUrl &url) const;
    // The collection address without user information, for log lines.
    QString shown() const;

    QUrl m_collection;
    std::unique_ptr<THttpClient> m_client;
};

} // namespace kelvra
