#pragma once

#include "core/integration/calendarstore.h"

#include <memory>

namespace kelvra {

// The calendar as an iCalendar file (kelvra.ics in the storage folder) that
// any desktop calendar can subscribe to or import. Every change rewrites the
// whole file through a temporary file in the same folder, so the file is
// always complete. Components and properties this program did not write are
// kept. A file that cannot be read, or that libical cannot read completely,
// is never written: open() refuses it.
class IcsFileStore : public CalendarStore
{
public:
    explicit IcsFileStore(QString path);
    ~IcsFileStore() override;

    void open() override;
    std::optional<CalendarEntry> find(const QString &subject, QDate day) override;
    void add(const QString &subject, QDate day) override;
    void update(const CalendarEntry &entry, const QString &subject, QDate day) override;
    void remove(const CalendarEntry &entry) override;

private:
    struct Calendar;
    void save();
    // The calendar read by open(); throws when there is none.
    Calendar &calendar();

    QString m_path;
    std::unique_ptr<Calendar> m_calendar;
};

} // namespace kelvra
