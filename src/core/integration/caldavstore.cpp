#include "core/integration/caldavstore.h"

#include "core/integration/calendarical.h"
#include "core/net/httpclient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kelvra {

namespace {

const QString Dav = QStringLiteral("DAV:");
const QString CalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QByteArray XmlType = "application/xml; charset=utf-8";

// One <response> of a multistatus answer.
struct DavItem
{
    QString href;
    QByteArray etag;
    QByteArray calendarData;
    bool isCalendar = false; // its resourcetype names a calendar collection
};

QList<DavItem> parseMultistatus(const QByteArray &xml)
{
    QList<DavItem> items;
    QXmlStreamReader reader(xml);
    int inResourceType = 0;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        const bool dav = reader.namespaceUri() == Dav;
        const bool caldav = reader.namespaceUri() == CalDav;
        if (reader.isEndElement() && dav && reader.name() == u"resourcetype") {
            --inResourceType;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (dav && reader.name() == u"response") {
            items.append(DavItem{});
        } else if (items.isEmpty()) {
            continue;
        } else if (dav && reader.name() == u"href" && items.last().href.isEmpty()) {
            items.last().href = reader.readElementText().trimmed();
        } else if (dav && reader.name() == u"getetag") {
            items.last().etag = reader.readElementText().trimmed().toUtf8();
        } else if (caldav && reader.name() == u"calendar-data") {
            items.last().calendarData = reader.readElementText().toUtf8();
        } else if (dav && reader.name() == u"resourcetype") {
            ++inResourceType;
        } else if (caldav && reader.name() == u"calendar" && inResourceType > 0) {
            items.last().isCalendar = true;
        }
    }
    if (reader.hasError())
        throw CalendarError(QStringLiteral("the server's answer is not valid XML: ") +
                            reader.errorString());
    return items;
}

// Whether `text` can stand in an XML 1.0 document. Control characters other
// than tab and line feed cannot, not even as character references.
bool fitsXml(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return text.isValidUtf16();
}

QString utcMidnight(QDate day)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T000000Z");
}

// The calendar-query for events whose SUMMARY contains `subject` and that
// touch the day. The range reaches a day further on each side, because an
// all-day date carries no zone and the server places it in a zone of its
// own; the exact day is compared on this side. The subject goes in as XML
// text, so no character of it can alter the query; one that XML cannot carry
// at all leaves the text condition out.
// A request body in the DAV and CalDAV namespaces; `content` writes its
// elements.
template <typename Content> QByteArray davBody(Content content)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(Dav, QStringLiteral("D"));
    xml.writeNamespace(CalDav, QStringLiteral("C"));
    content(xml);
    xml.writeEndDocument();
    return body;
}

QByteArray calendarQuery(const QString &subject, QDate day)
{
    return davBody([&](QXmlStreamWriter &xml) {
        xml.writeStartElement(CalDav, QStringLiteral("calendar-query"));
        xml.writeStartElement(Dav, QStringLiteral("prop"));
        xml.writeEmptyElement(Dav, QStringLiteral("getetag"));
        xml.writeEmptyElement(CalDav, QStringLiteral("calendar-data"));
        xml.writeEndElement();
        xml.writeStartElement(CalDav, QStringLiteral("filter"));
        xml.writeStartElement(CalDav, QStringLiteral("comp-filter"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VCALENDAR"));
        xml.writeStartElement(CalDav, QStringLiteral("comp-filter"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VEVENT"));
        xml.writeEmptyElement(CalDav, QStringLiteral("time-range"));
        xml.writeAttribute(QStringLiteral("start"), utcMidnight(day.addDays(-1)));
        xml.writeAttribute(QStringLiteral("end"), utcMidnight(day.addDays(2)));
        const QString text = ical::CalendarText(subject);
        if (!text.isEmpty() && fitsXml(text)) {
            xml.writeStartElement(CalDav, QStringLiteral("prop-filter"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("SUMMARY"));
            // Byte-wise matching: a server's default collation may fail on
            // text outside ASCII (one accented title anywhere in the calendar
            // failed every search); the subject is compared exactly here.
            xml.writeStartElement(CalDav, QStringLiteral("text-match"));
            xml.writeAttribute(QStringLiteral("collation"), QStringLiteral("i;octet"));
            xml.writeCharacters(text);
            xml.writeEndElement();
        }
    });
}

QByteArray resourceTypeQuery()
{
    return davBody([](QXmlStreamWriter &xml) {
        xml.writeStartElement(Dav, QStringLiteral("propfind"));
        xml.writeStartElement(Dav, QStringLiteral("prop"));
        xml.writeEmptyElement(Dav, QStringLiteral("resourcetype"));
    });
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

// Throws unless the server did what was asked. `what` names the request for
// the log: "the new appointment", "the change", "the deletion".
void requireSuccess(const THttpResponse &answer, const QString &what)
{
    if (answer.ok())
        return;
    if (answer.status == 412)
        throw CalendarError(QStringLiteral("the appointment changed on the server meanwhile (") +
                            answer.statusText() + u')');
    throw CalendarError(QStringLiteral("the server answered ") + answer.statusText() +
                        QStringLiteral(" to ") + what);
}

QByteArray ifMatch(const QByteArray &etag)
{
    // Without a tag from the server, the object must at least still exist.
    return etag.isEmpty() ? QByteArray("*") : etag;
}

} // namespace

CalDavStore::CalDavStore(const QString &url, const QString &user, const QString &password,
                         const THttpTimeouts &timeouts)
    : m_collection(url.trimmed(), QUrl::StrictMode),
      m_client(std::make_unique<THttpClient>(user, password, timeouts))
{
    // Credentials belong in their own settings; none travel in the address.
    m_collection.setUserInfo(QString());
    if (!m_collection.path().endsWith(u'/'))
        m_collection.setPath(m_collection.path() + u'/');
}

CalDavStore::~CalDavStore() = default;

THttpResponse CalDavStore::request(const QByteArray &method, const QUrl &url,
                                   const QByteArray &body, const THttpHeaders &headers)
{
    THttpResponse answer = m_client->send(method, url, body, headers);
    if (answer.failure != THttpFailure::None)
        throw CalendarError(answer.failureText);
    return answer;
}

QString CalDavStore::shown() const
{
    return m_collection.toDisplayString(QUrl::RemoveUserInfo);
}

bool CalDavStore::insideCollection(const QUrl &url) const
{
    return url.isValid() && url.scheme() == m_collection.scheme() &&
           url.host() == m_collection.host() && defaultPort(url) == defaultPort(m_collection) &&
           url.path().startsWith(m_collection.path()) && url.path() != m_collection.path();
}

void CalDavStore::open()
{
    const QString scheme = m_collection.scheme();
    if (!m_collection.isValid() || m_collection.host().isEmpty() ||
        (scheme != u"http" && scheme != u"https"))
        throw CalendarError(QStringLiteral("not an http or https address: \"") + shown() + u'"');
    const THttpResponse answer = request("PROPFIND", m_collection, resourceTypeQuery(),
                                         {{"Depth", "0"}, {"Content-Type", XmlType}});
    if (answer.status == 401 || answer.status == 403)
        throw CalendarError(QStringLiteral("the server refused the user name or password (") +
                            answer.statusText() + u')');
    if (answer.status != 207)
        throw CalendarError(QStringLiteral("the server answered ") + answer.statusText() +
                            QStringLiteral(" for ") + shown());
    const QList<DavItem> items = parseMultistatus(answer.body);
    if (items.isEmpty() || !items.first().isCalendar)
        throw CalendarError(shown() + QStringLiteral(" is not a CalDAV calendar"));
}

std::optional<CalendarEntry> CalDavStore::find(const QString &subject, QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    const THttpResponse answer = request("REPORT", m_collection, calendarQuery(subject, day),
                                         {{"Depth", "1"}, {"Content-Type", XmlType}});
    if (answer.status != 207)
        throw CalendarError(QStringLiteral("the server answered ") + answer.statusText() +
                            QStringLiteral(" to the search"));
    for (const DavItem &item : parseMultistatus(answer.body)) {
        const QUrl resource = m_collection.resolved(QUrl(item.href));
        if (!insideCollection(resource) || item.calendarData.isEmpty())
            continue;
        ical::Component calendar;
        try {
            calendar = ical::ParseCalendar(item.calendarData);
        } catch (const CalendarError &) {
            continue; // an object this side cannot read is nothing it wrote
        }
        const int index = ical::FindAppointment(calendar.get(), subject, day);
        if (index >= 0)
            return CalendarEntry{resource.toString(QUrl::FullyEncoded), item.etag,
                                 item.calendarData, index};
    }
    return std::nullopt;
}

void CalDavStore::add(const QString &subject, QDate day)
{
    const QString uid = ical::NewUid();
    const ical::Component calendar = ical::NewCalendar();
    ical::AddAppointment(calendar.get(), uid, subject, day);
    const QUrl resource = m_collection.resolved(QUrl(uid.section(u'@', 0, 0) + ".ics"));
    const THttpResponse answer =
        request("PUT", resource, ical::SerializeForWriting(calendar.get()),
                {{"If-None-Match", "*"}, {"Content-Type", "text/calendar; charset=utf-8"}});
    requireSuccess(answer, QStringLiteral("the new appointment"));
}

void CalDavStore::update(const CalendarEntry &entry, const QString &subject, QDate day)
{
    const ical::Component calendar = ical::ParseCalendar(entry.calendar);
    icalcomponent *event = ical::AppointmentAt(calendar.get(), entry.index);
    if (!event)
        throw CalendarError(QStringLiteral("the appointment is no longer in its calendar object"));
    ical::MoveAppointment(event, subject, day);
    const THttpResponse answer = request(
        "PUT", QUrl(entry.resource, QUrl::StrictMode), ical::SerializeForWriting(calendar.get()),
        {{"If-Match", ifMatch(entry.etag)}, {"Content-Type", "text/calendar; charset=utf-8"}});
    requireSuccess(answer, QStringLiteral("the change"));
}

void CalDavStore::remove(const CalendarEntry &entry)
{
    const THttpResponse answer = request("DELETE", QUrl(entry.resource, QUrl::StrictMode), {},
                                         {{"If-Match", ifMatch(entry.etag)}});
    requireSuccess(answer, QStringLiteral("the deletion"));
}

} // namespace kelvra
