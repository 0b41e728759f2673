#include "core/integration/icsfilestore.h"

#include "core/app/atomicfile.h"
#include "core/integration/calendarical.h"

#include <QFile>
#include <QFileInfo>

namespace kelvra {

struct IcsFileStore::Calendar
{
    ical::Component root;
};

IcsFileStore::IcsFileStore(QString path) : m_path(std::move(path)) {}

IcsFileStore::~IcsFileStore() = default;

void IcsFileStore::open()
{
    m_calendar.reset();
    if (m_path.isEmpty())
        throw CalendarError(QStringLiteral("the storage folder cannot be created"));
    auto calendar = std::make_unique<Calendar>();
    const QFileInfo info(m_path);
    if (!info.exists()) {
        calendar->root = ical::NewCalendar();
    } else {
        if (!info.isFile())
            throw CalendarError(m_path + QStringLiteral(" is not a file"));
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw CalendarError(QStringLiteral("cannot read ") + m_path + QStringLiteral(": ") +
                                file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw CalendarError(QStringLiteral("cannot read ") + m_path + QStringLiteral(": ") +
                                file.errorString());
        if (bytes.trimmed().isEmpty()) {
            // An empty file holds nothing to keep.
            calendar->root = ical::NewCalendar();
        } else {
            try {
                calendar->root = ical::ParseCalendar(bytes);
            } catch (const CalendarError &error) {
                throw CalendarError(m_path + QStringLiteral(" is left as it is: ") +
                                    error.message());
            }
        }
    }
    m_calendar = std::move(calendar);
}

IcsFileStore::Calendar &IcsFileStore::calendar()
{
    if (!m_calendar)
        throw CalendarError(QStringLiteral("the calendar file is not open"));
    return *m_calendar;
}

std::optional<CalendarEntry> IcsFileStore::find(const QString &subject, QDate day)
{
    const int index = ical::FindAppointment(calendar().root.get(), subject, day);
    if (index < 0)
        return std::nullopt;
    CalendarEntry entry;
    entry.index = index;
    return entry;
}

void IcsFileStore::add(const QString &subject, QDate day)
{
    ical::AddAppointment(calendar().root.get(), ical::NewUid(), subject, day);
    save();
}

void IcsFileStore::update(const CalendarEntry &entry, const QString &subject, QDate day)
{
    icalcomponent *event = ical::AppointmentAt(calendar().root.get(), entry.index);
    if (!event)
        throw CalendarError(QStringLiteral("the appointment is no longer in ") + m_path);
    ical::MoveAppointment(event, subject, day);
    save();
}

void IcsFileStore::remove(const CalendarEntry &entry)
{
    icalcomponent *root = calendar().root.get();
    icalcomponent *event = ical::AppointmentAt(root, entry.index);
    if (!event)
        throw CalendarError(QStringLiteral("the appointment is no longer in ") + m_path);
    icalcomponent_remove_component(root, event);
    icalcomponent_free(event);
    save();
}

void IcsFileStore::save()
{
    QByteArray bytes;
    try {
        bytes = ical::SerializeForWriting(calendar().root.get());
    } catch (const CalendarError &error) {
        throw CalendarError(m_path + QStringLiteral(" is left as it is: ") + error.message());
    }
    QString error;
    if (!ReplaceFileAtomically(m_path, bytes, &error))
        throw CalendarError(QStringLiteral("cannot write ") + error);
}

} // namespace kelvra
