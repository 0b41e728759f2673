/*
 * Runs the calendar mirror against its two stores, a local iCalendar file and a CalDAV server, and
 * checks the appointments left behind and the lines logged. Operations are described as Step
 * values, carried out by run(), and the result is read back from disk with libical instead of
 * through the code under test. One radicale server serves the whole run and newCollection() gives
 * a test its own calendar on it; cases radicale cannot produce use small scripted servers. A test
 * sets up its TempHome before it touches the calendar file or the log, and an account selects the
 * CalDAV store.
 */
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/integration/calendarhelper.h"
#include "core/integration/calendarstore.h"
#include "core/lang/langhelper.h"
#include "core/net/httpclient.h"
#include "localserver.h"
#include "testsession.h"
#include "testsupport.h"

#include <libical/ical.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The same name and password go into radicale's user file and into the clients, so a login
// succeeds unless a test alters them.
const QString User = QStringLiteral("avv");
const QString Password = QStringLiteral("segreto");
// The hand-written events below carry this day as DTSTART 20240916, so a search for Day1 fits
// them.
const QDate Day1(2024, 9, 16);
const QDate Day2(2024, 9, 30);
const QDate Day3(2024, 10, 7);

// One call of the mirror.
struct Step
{
    enum Kind { Add, Update, Delete, DeleteMany };
    Kind kind = Add;
    // Read together with `dates` by index. Update holds the old pair at 0 and the new pair at 1;
    // DeleteMany pairs titles[i] with dates[i], so both lists need the same length.
    QStringList titles;
    QList<QDate> dates;
};

Step add(const QString &title, QDate date)
{
    return {Step::Add, {title}, {date}};
}

// Takes titles first and dates second, in the argument order of UpdateCalendarEvent.
Step update(const QString &oldTitle, const QString &newTitle, QDate oldDate, QDate newDate)
{
    return {Step::Update, {oldTitle, newTitle}, {oldDate, newDate}};
}

Step remove(const QString &title, QDate date)
{
    return {Step::Delete, {title}, {date}};
}

// Nothing is returned: the tests judge a step by the log lines and appointments it leaves. Add,
// Update and Delete index the lists directly, so a Step built by hand must hold enough entries.
void run(const Step &step)
{
    switch (step.kind) {
    case Step::Add:
        AddCalendarEvent(step.titles[0], step.dates[0]);
        break;
    case Step::Update:
        UpdateCalendarEvent(step.titles[0], step.titles[1], step.dates[0], step.dates[1]);
        break;
    case Step::Delete:
        DeleteCalendarEvent(step.titles[0], step.dates[0]);
        break;
    case Step::DeleteMany:
        DeleteCalendarEvents(step.titles, step.dates);
        break;
    }
}

// Freeing a libical component frees its properties and subcomponents as well. Pointers obtained
// from a Component are therefore borrowed and end with it.
struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// For the libical functions ending in _r, which hand the caller a buffer to free. The text is
// copied before the buffer goes, and the pointer must not be used afterwards.
QString text(char *owned)
{
    const QString result = QString::fromUtf8(owned);
    icalmemory_free_buffer(owned);
    return result;
}

// "yyyy-MM-dd subject" for every VEVENT of the iCalendar text, after checking
// that each has the shape the mirror writes: a UID, a DTSTAMP, an all-day
// start and the next day as end, and a display reminder one day before.
void collectAppointments(const QByteArray &ics, QStringList &found)
{
    // The result leaves through `found` because the QVERIFY macros return without a value, which
    // needs a void function. A failed check ends this function and marks the test as failed, but
    // the caller carries on.
    const Component root(icalparser_parse_string(ics.constData()));
    QVERIFY2(root, ics.constData());
    for (icalcomponent *event =
             icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        // A missing UID comes back as a null pointer, which QByteArray turns into an empty array,
        // so this check covers both cases.
        QVERIFY(!QByteArray(icalcomponent_get_uid(event)).isEmpty());
        QVERIFY(icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY));
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        // Both values must be dates without a time, which is how iCalendar marks an all-day event.
        QVERIFY(start.is_date && end.is_date);
        const QDate day(start.year, start.month, start.day);
        // DTEND is exclusive in iCalendar: an appointment on 16 September ends on the 17th.
        QCOMPARE(QDate(end.year, end.month, end.day), day.addDays(1));
        // libical keeps its search position in the component searched, so looking inside the event
        // does not disturb the outer walk over the calendar.
        icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
        QVERIFY(alarm);
        icalproperty *action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        QVERIFY(action);
        QCOMPARE(icalproperty_get_action(action), ICAL_ACTION_DISPLAY);
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        QVERIFY(trigger);
        // One day before the start is minus 24 * 60 * 60 = -86400 seconds.
        QCOMPARE(icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration), -86400);
        // Putting the ISO date first makes a plain text sort order the entries by day and then by
        // subject.
        found << day.toString(Qt::ISODate) + u' ' +
                     QString::fromUtf8(icalcomponent_get_summary(event));
    }
}

// The messages of the log lines from `from` on, checked to be INFO lines.
QStringList calendarLog(qsizetype from)
{
    QStringList messages;
    // The caller notes LogLines().size() before a step and passes it here, so earlier lines stay
    // out of the comparison.
    for (const QString &line : LogLines().mid(from)) {
        // Drops the first two space-separated fields of the line and keeps the level and the
        // message, with their spaces intact.
        const QString tail = line.section(u' ', 2);
        // "[INFO] " is 7 characters long. A line of another level keeps its tag, so it cannot
        // equal an expected message.
        messages << (tail.startsWith(QStringLiteral("[INFO] ")) ? tail.mid(7) : tail);
    }
    return messages;
}

// Adding, updating and deleting each end in one line saying why the store
// could not be used.
void expectStoreNotAvailable(const QString &reason)
{
    // Title and day are those of the event in damagedFileLeftAlone_data(), so a store that wrongly
    // accepted such a file would find something to change.
    const QString title = QStringLiteral("Udienza Rossi");
    for (const Step &step : {add(title, Day1), update(title, QStringLiteral("Rinvio"), Day1, Day2),
                             remove(title, Day1)}) {
        // Counted anew for each step, so a second line from one step is not hidden by the others.
        const qsizetype before = LogLines().size();
        run(step);
        const QStringList log = calendarLog(before);
        QCOMPARE(log.size(), 1);
        // The fixed opening shows which stage failed, the reason shows why. The count checked
        // above makes log[0] valid.
        QVERIFY2(log[0].startsWith(QStringLiteral("Calendar: calendar store not available - ")) &&
                     log[0].contains(reason),
                 qPrintable(log[0]));
    }
}

// The folder comes from the environment, so the test can run from another working directory as
// long as KELVRA_TEST_FIXTURES is set.
QByteArray fixture(const QString &name)
{
    return ReadAll(qEnvironmentVariable("KELVRA_TEST_FIXTURES") + u'/' + name);
}

// Worked out at each call, since the storage folder belongs to the TempHome of the running test. A
// path kept from an earlier test would point to the wrong place.
QString calendarFile()
{
    return StorageFilePath(QStringLiteral("kelvra.ics"));
}

// The serialised form of every component and calendar property of the
// file, keyed by UID (or by the text itself where there is none), without
// the one with `skipUid`.
QStringList componentsBesides(const QByteArray &ics, const QByteArray &skipUid)
{
    // The parts are listed in file order, so comparing two results also notices a component that
    // was moved and not just one that was changed or lost.
    const Component root(icalparser_parse_string(ics.constData()));
    QStringList parts;
    if (!root)
        return parts;
    // This walk covers the properties of the calendar itself; those of events and to-dos are part
    // of their component's text below.
    for (icalproperty *p = icalcomponent_get_first_property(root.get(), ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(root.get(), ICAL_ANY_PROPERTY))
        parts << text(icalproperty_as_ical_string_r(p));
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        const char *uid = icalcomponent_get_uid(c);
        // A component without a UID, such as a time zone, cannot be the one to skip and is kept in
        // the comparison.
        if (!uid || QByteArray(uid) != skipUid)
            parts << text(icalcomponent_as_ical_string_r(c));
    }
    return parts;
}

} // namespace

// Lets a Step travel through a QTest data column and QFETCH. The macro has to stand outside the
// namespaces.
Q_DECLARE_METATYPE(Step)

class TestCalendar : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void operations_data();
    void operations();
    void foreignContentKept();
    void rewrittenFileReadsBack_data();
    void rewrittenFileReadsBack();
    void overLongAnswerIsAFailure();
    void damagedFileLeftAlone_data();
    void damagedFileLeftAlone();
    void unreachableStore_data();
    void unreachableStore();
    void serverAnswersAreChecked_data();
    void serverAnswersAreChecked();
    void changedMeanwhileIsNotOverwritten_data();
    void changedMeanwhileIsNotOverwritten();

private:
    // A new, empty calendar collection on radicale; its address.
    QString newCollection();
    // The appointments of the current store, sorted.
    QStringList appointments(const QString &store);

    // Declared before the server so that it is destroyed after it: radicale keeps its store and
    // user file in here.
    QTemporaryDir m_radicaleDir;
    std::unique_ptr<LocalServer> m_radicale;
    // Number of the collection made last. appointments() uses it to find the folder on disk, so a
    // test must read its calendar before it makes another.
    int m_collections = 0;
};

void TestCalendar::initTestCase()
{
    QVERIFY(m_radicaleDir.isValid());
    const QString dir = m_radicaleDir.path();
    // One "name:password" line in htpasswd form, in clear text to match the "plain" encryption
    // option below.
    QVERIFY(WriteAll(dir + QStringLiteral("/users"), (User + u':' + Password + u'\n').toUtf8()));
    // The port is handed to the callback, so the address can be built into the arguments. The
    // login delay is set to 0 so that the wrong password is answered at once and does not run into
    // the short timeout of unreachableStore().
    m_radicale = LocalServer::start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
        return QStringList{QStringLiteral("-m"),
                           QStringLiteral("radicale"),
                           QStringLiteral("-C"),
                           QString(),
                           QStringLiteral("--storage-filesystem-folder"),
                           dir + QStringLiteral("/store"),
                           QStringLiteral("--auth-type"),
                           QStringLiteral("htpasswd"),
                           QStringLiteral("--auth-htpasswd-filename"),
                           dir + QStringLiteral("/users"),
                           QStringLiteral("--auth-htpasswd-encryption"),
                           QStringLiteral("plain"),
                           QStringLiteral("--auth-delay"),
                           QStringLiteral("0"),
                           QStringLiteral("--server-hosts"),
                           QStringLiteral("127.0.0.1:%1").arg(port)};
    });
    // A failure here makes Qt Test skip the test functions, so they can use m_radicale without
    // testing it for null.
    QVERIFY2(m_radicale, "radicale (Debian package radicale) did not start");
}

void TestCalendar::init()
{
    m_session.renew();
    // The expected messages are written in English in the tables, so the language must not depend
    // on the machine.
    LoadEnglishMessages();
}

void TestCalendar::cleanupTestCase()
{
    // Stops the server while its folder still exists.
    m_radicale.reset();
}

QString TestCalendar::newCollection()
{
    // The counter rises with each call, giving /c1/, /c2/ and so on under the user's own path, so
    // rows never share a calendar.
    const QString url = m_radicale->url(User + QStringLiteral("/c%1/").arg(++m_collections));
    THttpClient client(User, Password);
    const THttpResponse made = client.send("MKCALENDAR", QUrl(url), {});
    // A warning is all that is possible here, as QVERIFY cannot leave a function that returns a
    // string. The test then fails at its own checks, with this line as the explanation.
    if (made.status != 201)
        qWarning("MKCALENDAR answered %d", made.status);
    return url;
}

QStringList TestCalendar::appointments(const QString &store)
{
    QStringList found;
    if (store == u"file") {
        // A missing file counts as an empty calendar, not as an error.
        if (QFile::exists(calendarFile()))
            collectAppointments(ReadAll(calendarFile()), found);
    } else {
        // Reads radicale's storage folder directly, so a mistake in the CalDAV code cannot hide
        // itself when the result is checked.
        const QString folder = m_radicaleDir.path() + QStringLiteral("/store/collection-root/") +
                               User + QStringLiteral("/c%1").arg(m_collections);
        // The server keeps one .ics file per calendar object; the pattern leaves out its own
        // property files.
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files))
            collectAppointments(ReadAll(folder + u'/' + name), found);
    }
    // File names say nothing about day or title, so the order they are found in is replaced by a
    // sorted one.
    found.sort();
    return found;
}

// Every scenario is entered twice, once per store, with the same expected appointments and log.
// The two stores must therefore not differ in what a user can observe.
void TestCalendar::operations_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QList<Step>>("setup");
    QTest::addColumn<Step>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("log");

    const QString rossi = QStringLiteral("Udienza Rossi");
    const QString other = QStringLiteral("Termine memoria");
    // Frequent in Italian titles, and the character that ends a quoted value
    // in most query languages.
    const QString apostrophe = QStringLiteral("L'udienza dell'avv. D'Angelo");
    // Quotes, markup and a piece of the query itself.
    const QString markup = QStringLiteral("Atto \"urgente\" </C:text-match> & <deposito>");
    // Stored with a bare line feed; a later row searches for it with a carriage return as well.
    const QString twoLines = QStringLiteral("Memoria\nseconda riga");
    // Builds the same "yyyy-MM-dd subject" text as collectAppointments(), so the two can be
    // compared directly.
    const auto day = [](QDate d, const QString &title) {
        return d.toString(Qt::ISODate) + u' ' + title;
    };
    const auto added = [](const QString &t) {
        return QStringLiteral("Calendar: Event added - ") + t;
    };
    const auto updated = [](const QString &t) {
        return QStringLiteral("Calendar: Event updated - ") + t;
    };
    const auto deleted = [](const QString &t) {
        return QStringLiteral("Calendar: Event deleted - ") + t;
    };

    for (const QString &store : {QStringLiteral("file"), QStringLiteral("caldav")}) {
        // The store's name goes in front, as in "caldav: add", which keeps the row names distinct
        // between the two passes.
        const auto row = [&](const char *name, const QList<Step> &setup, const Step &action,
                             const QStringList &expected, const QStringList &log) {
            QTest::newRow(qPrintable(store + QStringLiteral(": ") + QLatin1String(name)))
                << store << setup << action << expected << log;
        };
        row("add", {}, add(rossi, Day1), {day(Day1, rossi)}, {added(rossi)});
        // The new title already exists on Day1. That appointment must stay, so the title appears
        // on both days afterwards.
        row("update found", {add(rossi, Day1), add(other, Day1)}, update(rossi, other, Day1, Day2),
            {day(Day1, other), day(Day2, other)}, {updated(other)});
        row("update of the day only keeps the title", {add(rossi, Day1)},
            update(rossi, rossi, Day1, Day2), {day(Day2, rossi)}, {updated(rossi)});
        // The appointment is on Day1 but is looked for on Day2. It stays, a new one is added on
        // Day3, and the log says "added", not "updated".
        row("update not found adds", {add(rossi, Day1)}, update(rossi, other, Day2, Day3),
            {day(Day1, rossi), day(Day3, other)}, {added(other)});
        // Two appointments share the title, so the day has to decide which one goes.
        row("delete found", {add(rossi, Day1), add(rossi, Day2)}, remove(rossi, Day2),
            {day(Day1, rossi)}, {deleted(rossi)});
        row("delete not found logs nothing", {add(rossi, Day1)}, remove(rossi, Day2),
            {day(Day1, rossi)}, {});
        // CalDAV's text-match is a substring test, so a server may return the longer subject for
        // this search. The exact comparison has to happen on this side.
        row("a longer subject is another", {add(rossi + QStringLiteral(" e Bianchi"), Day1)},
            remove(rossi, Day1), {day(Day1, rossi + QStringLiteral(" e Bianchi"))}, {});
        // The default CalDAV text comparison ignores ASCII case, so here too the server may offer
        // an event that must be turned down.
        row("a subject in other case is another", {add(rossi.toLower(), Day1)}, remove(rossi, Day1),
            {day(Day1, rossi.toLower())}, {});
        // Equal appointments are separate ones: a single deletion takes one away and logs one
        // line.
        row("delete the first of two equal only", {add(rossi, Day1), add(rossi, Day1)},
            remove(rossi, Day1), {day(Day1, rossi)}, {deleted(rossi)});
        // The remaining twin keeps its old title and day, which shows that the update did not
        // touch both.
        row("update the first of two equal only", {add(rossi, Day1), add(rossi, Day1)},
            update(rossi, other, Day1, Day2), {day(Day1, rossi), day(Day2, other)},
            {updated(other)});
        row("apostrophe updated", {add(apostrophe, Day1)}, update(apostrophe, rossi, Day1, Day2),
            {day(Day2, rossi)}, {updated(rossi)});
        row("apostrophe deleted", {add(apostrophe, Day1)}, remove(apostrophe, Day1), {},
            {deleted(apostrophe)});
        row("markup added", {}, add(markup, Day1), {day(Day1, markup)}, {added(markup)});
        // Old and new title are the same here, so the text has to survive both the search and the
        // rewriting.
        row("markup updated", {add(markup, Day1)}, update(markup, markup, Day1, Day3),
            {day(Day3, markup)}, {updated(markup)});
        row("markup deleted", {add(markup, Day1), add(rossi, Day1)}, remove(markup, Day1),
            {day(Day1, rossi)}, {deleted(markup)});
        // The stored title has \n and the one searched for has \r\n; the two must count as equal.
        row("line break found with either line end", {add(twoLines, Day1)},
            update(QStringLiteral("Memoria\r\nseconda riga"), rossi, Day1, Day1),
            {day(Day1, rossi)}, {updated(rossi)});
        row("line break deleted", {add(twoLines, Day1)}, remove(twoLines, Day1), {},
            {deleted(twoLines)});
        // The titles pair with Day3, Day1 and Day2 in turn. The log follows that list and not the
        // order of adding, and the second Rossi appointment, on Day2, is not in it and stays.
        row("completed tasks deleted in list order",
            {add(rossi, Day1), add(other, Day2), add(apostrophe, Day3), add(rossi, Day2)},
            Step{Step::DeleteMany, {apostrophe, rossi, other}, {Day3, Day1, Day2}},
            {day(Day2, rossi)}, {deleted(apostrophe), deleted(rossi), deleted(other)});
    }
}

void TestCalendar::operations()
{
    QFETCH(QString, store);
    QFETCH(QList<Step>, setup);
    QFETCH(Step, action);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, log);
    TempHome home;
    // Without an account the mirror works on the local file, so the "file" rows need no setup
    // here.
    if (store == u"caldav")
        SetCalendarAccount({newCollection(), User, Password});

    for (const Step &step : setup)
        run(step);
    // Taken after the setup steps, so their "added" lines do not count towards the expected log.
    const qsizetype before = LogLines().size();
    run(action);

    QCOMPARE(calendarLog(before), log);
    // The tables list appointments in the order easiest to read; appointments() returns them
    // sorted.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(appointments(store), expected);
    // Checks the whole log of the test, setup included, so the password must not appear at any
    // step.
    QVERIFY(!ReadAll(LogFilePath()).contains(Password.toUtf8()));
    // The file store leaves no temporary file behind.
    QCOMPARE(QDir(home.storage()).entryList({QStringLiteral("kelvra.ics?*")}, QDir::Files),
             QStringList());
}

void TestCalendar::foreignContentKept()
{
    TempHome home;
    const QByteArray original = fixture(QStringLiteral("calendar/foreign.ics"));
    // An empty fixture would make the comparisons below pass or fail for the wrong reason, so it
    // is ruled out first.
    QVERIFY(!original.isEmpty());
    QVERIFY(WriteAll(calendarFile(), original));
    const QString title = QStringLiteral("Deposito memoria");
    const QDate day(2024, 9, 20);

    // Of the two equal appointments, the first in the file moves; everything
    // else, the other program's events, to-dos and properties included, stays.
    UpdateCalendarEvent(title, title + QStringLiteral(" integrativa"), day, day.addDays(7));
    const QByteArray updated = ReadAll(calendarFile());
    // With the moved event taken out of both sides, the remainder must be equal in content and
    // order.
    QCOMPARE(componentsBesides(updated, "first@studio.example"),
             componentsBesides(original, "first@studio.example"));
    const Component root(icalparser_parse_string(updated.constData()));
    // Points into `root`, which has to stay alive until the last check on the event.
    icalcomponent *moved = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        if (QByteArray(icalcomponent_get_uid(c)) == "first@studio.example")
            moved = c;
    }
    QVERIFY(moved);
    QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(moved)),
             QStringLiteral("Deposito memoria integrativa"));
    // Seven days after 20 September is the 27th, and the exclusive end follows on the 28th. The
    // end must move along with the start, or the appointment would be negative in length.
    QCOMPARE(icaltime_as_ical_string(icalcomponent_get_dtstart(moved)), "20240927");
    QCOMPARE(icaltime_as_ical_string(icalcomponent_get_dtend(moved)), "20240928");
    // The reminder carries its own copy of the title, which has to change together with the
    // summary.
    icalcomponent *alarm = icalcomponent_get_first_component(moved, ICAL_VALARM_COMPONENT);
    QCOMPARE(QString::fromUtf8(icalcomponent_get_description(alarm)),
             QStringLiteral("Deposito memoria integrativa"));
    // SEQUENCE is iCalendar's revision number; the raised value tells other programs that this
    // version replaces the earlier one.
    QCOMPARE(icalcomponent_get_sequence(moved), 1);

    // The second is now the first, and the only one deleted.
    DeleteCalendarEvent(title, day);
    const QByteArray afterDelete = ReadAll(calendarFile());
    // The baseline is the file after the update, not the fixture, so this comparison shows the
    // effect of the deletion alone.
    QCOMPARE(componentsBesides(afterDelete, "second@studio.example"),
             componentsBesides(updated, "second@studio.example"));
    QVERIFY(!afterDelete.contains("second@studio.example"));
}

void TestCalendar::rewrittenFileReadsBack_data()
{
    QTest::addColumn<QByteArray>("event");
    // iCalendar defines DTSTAMP as a date with a time, so this event departs from the standard.
    // The mirror must still take the file and keep the event.
    QTest::newRow("DTSTAMP with a date only")
        << QByteArray("BEGIN:VEVENT\r\nUID:d@x\r\nDTSTAMP:20240901\r\n"
                      "DTSTART;VALUE=DATE:20240916\r\nSUMMARY:Altro\r\nEND:VEVENT\r\n");
    QTest::newRow("UID of a control character")
        << QByteArray("BEGIN:VEVENT\r\nUID:\x01\r\nDTSTAMP:20240901T080000Z\r\n"
                      "DTSTART;VALUE=DATE:20240916\r\nSUMMARY:Altro\r\nEND:VEVENT\r\n");
}

// A calendar file accepted and rewritten is accepted again at the next use:
// the sync goes on, and the other program's event is still there.
void TestCalendar::rewrittenFileReadsBack()
{
    QFETCH(QByteArray, event);
    TempHome home;
    QVERIFY(WriteAll(calendarFile(), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + event +
                                         "END:VCALENDAR\r\n"));
    // The second title is what matters: the first addition rewrites the file, and the second has
    // to read what the first one wrote.
    for (const QString &title : {QStringLiteral("Udienza"), QStringLiteral("Deposito")}) {
        const qsizetype before = LogLines().size();
        AddCalendarEvent(title, Day1);
        const QStringList log = calendarLog(before);
        QCOMPARE(log.size(), 1);
        // A different failure would show up in the checks on the written file; this one singles
        // out a file refused when the store is opened.
        QVERIFY2(!log[0].contains(QStringLiteral("not available")), qPrintable(log[0]));
    }
    const QByteArray written = ReadAll(calendarFile());
    // Looks for the summaries as raw text, so these checks do not depend on the file being parsed
    // again.
    QVERIFY(written.contains("SUMMARY:Altro"));
    QVERIFY(written.contains("SUMMARY:Udienza"));
    QVERIFY(written.contains("SUMMARY:Deposito"));
}

// An answer that never ends is cut off at the limit, not held.
void TestCalendar::overLongAnswerIsAFailure()
{
    // This server comes from the fixtures; "{port}" in its arguments marks where the port goes.
    const auto server = LocalServer::start(
        {FixturePath(QStringLiteral("http/hostile-server.py")), QStringLiteral("{port}")});
    QVERIFY(server);
    THttpClient client(User, Password);
    for (const QString &path : {QStringLiteral("endless"), QStringLiteral("huge")}) {
        // The client is called directly because its answer shows the kind of failure, which the
        // mirror would turn into a log line.
        const THttpResponse answer = client.send("REPORT", QUrl(server->url(path)), {});
        QCOMPARE(answer.failure, THttpFailure::TooLong);
        QVERIFY2(answer.failureText.contains(QStringLiteral("the answer is longer than")),
                 qPrintable(path + QStringLiteral(": ") + answer.failureText));
    }
    // A server's reason phrase is quoted short and without control characters.
    const THttpResponse dirty =
        client.send("REPORT", QUrl(server->url(QStringLiteral("dirty"))), {});
    // The status code survives although the reason phrase is bad, so callers can still act on the
    // 500.
    QCOMPARE(dirty.status, 500);
    QVERIFY(dirty.statusText().size() < 200);
    // Each "?" stands where a control character was. The "[31m" that remains is harmless text
    // without the escape character that would make it a colour code.
    QVERIFY2(dirty.statusText().startsWith(QStringLiteral("500 ?[31mBad?zzz")),
             qPrintable(dirty.statusText()));
}

void TestCalendar::damagedFileLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // Head, event and tail together form a complete calendar, so a row fails because of the one
    // defect it adds.
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n";
    const QByteArray event =
        "BEGIN:VEVENT\r\nUID:a@x\r\nDTSTAMP:20240901T080000Z\r\n"
        "DTSTART;VALUE=DATE:20240916\r\nSUMMARY:Udienza Rossi\r\nEND:VEVENT\r\n";
    const QByteArray tail = "END:VCALENDAR\r\n";
    QTest::newRow("not a calendar")
        << QByteArray("Udienza Rossi 16/09/2024\n") << QStringLiteral("no complete calendar in it");
    // Sixty bytes end inside the third property: the first three lines take 14 + 9 + 26 = 49,
    // which leaves "DTSTART;VAL".
    QTest::newRow("cut short") << head + event.left(60)
                               << QStringLiteral("no complete calendar in it");
    QTest::newRow("a line without a name")
        << head + "Udienza Rossi\r\n" + event + tail << QStringLiteral("unreadable content: ");
    QTest::newRow("a date that is none")
        << head + QByteArray(event).replace("VALUE=DATE:20240916", "VALUE=DATE:sedici") + tail
        << QStringLiteral("unreadable content: ");
    // Both calendars are valid by themselves. Rewriting just one of them would lose the other, so
    // the file is refused.
    QTest::newRow("two calendars") << head + event + tail + head + tail
                                   << QStringLiteral("it does not hold exactly one calendar");
    // The same care applies to text after the end: what the library does not read would vanish on
    // rewriting.
    QTest::newRow("text after the calendar") << head + event + tail + "note: keep this\r\n"
                                             << QStringLiteral("content the calendar library");
    QTest::newRow("an unknown component")
        << head + "BEGIN:X-STUDIO\r\nX-A:1\r\nEND:X-STUDIO\r\n" + event + tail
        << QStringLiteral("content the calendar library");
    // The length 8 is given because the literal would otherwise end at its NUL. A C string parser
    // stops there too and does not reach END:VCALENDAR, hence the expected reason.
    QTest::newRow("a NUL byte") << head + event + QByteArray("X-A:\0b\r\n", 8) + tail
                                << QStringLiteral("no complete calendar in it");
    // Empty content is the sign for the test to create a folder in place of the file.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral("is not a file");
}

void TestCalendar::damagedFileLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TempHome home;
    const QString path = calendarFile();
    // Creates kelvra.ics as a folder with another inside it, so that a removal of the contents
    // would be noticed as well.
    if (content.isEmpty())
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    else
        QVERIFY(WriteAll(path, content));

    expectStoreNotAvailable(reason);
    if (content.isEmpty())
        QVERIFY(QDir(path + QStringLiteral("/inside")).exists());
    else
        QCOMPARE(ReadAll(path), content);
    // The pattern also matches names with something after .ics, so a temporary or set-aside copy
    // next to the file would fail the test.
    QCOMPARE(QDir(home.storage()).entryList({QStringLiteral("kelvra.ics*")}, QDir::AllEntries),
             QStringList{QStringLiteral("kelvra.ics")});
}

void TestCalendar::unreachableStore_data()
{
    // A key for the branches of unreachableStore(), which set up the matching server or address.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing listens")
        << QStringLiteral("closed") << QStringLiteral("refused the connection");
    QTest::newRow("silent server")
        << QStringLiteral("silent") << QStringLiteral("no answer from 127.0.0.1:");
    QTest::newRow("wrong password") << QStringLiteral("password")
                                    << QStringLiteral("the server refused the user name or "
                                                      "password (401 Unauthorized)");
    QTest::newRow("not a calendar")
        << QStringLiteral("principal") << QStringLiteral(" is not a CalDAV calendar");
    QTest::newRow("not a web address")
        << QStringLiteral("ftp") << QStringLiteral("not an http or https address: ");
    QTest::newRow("certificate not trusted")
        << QStringLiteral("https") << QStringLiteral("is not trusted");
}

void TestCalendar::unreachableStore()
{
    QFETCH(QString, server);
    QFETCH(QString, reason);
    TempHome home;
    // A short limit keeps the silent server from holding up the test for the three steps of
    // expectStoreNotAvailable().
    SetHttpTimeouts({300});
    // Declared before `running`, so the server that uses the certificate and store in it is gone
    // before the folder is.
    QTemporaryDir dir;
    std::unique_ptr<LocalServer> running;
    // The address points to a port nobody listens on. "closed" has no branch of its own below and
    // uses the account as it stands.
    TCalendarAccount account{QStringLiteral("http://127.0.0.1:%1/avv/c/").arg(FreePort()), User,
                             Password};
    if (server == u"silent") {
        // Accepts connections and says nothing. They are kept in the list c, because Python would
        // close a dropped socket and the client would see a closed connection in place of silence.
        running = LocalServer::start(QStringLiteral("/usr/bin/python3"), [](quint16 port) {
            return QStringList{QStringLiteral("-c"),
                               QStringLiteral("import socket,time\ns=socket.socket()\n"
                                              "s.bind(('127.0.0.1',%1))\ns.listen(8)\n"
                                              "c=[]\nwhile True: c.append(s.accept())")
                                   .arg(port)};
        });
        QVERIFY(running);
        account.url = running->url(QStringLiteral("avv/c/"));
    } else if (server == u"password") {
        // The calendar exists and the name is right, so the password is the one thing the server
        // can object to.
        account = {newCollection(), User, QStringLiteral("sbagliata")};
    } else if (server == u"principal") {
        // This address answers and the login is valid, but it is the user's top folder and not a
        // calendar.
        account.url = m_radicale->url(User + u'/');
    } else if (server == u"ftp") {
        account.url = QStringLiteral("ftp://127.0.0.1/avv/c/");
    } else if (server == u"https") {
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        // A self-signed certificate whose alternative name is the address used, so the host
        // matches and trust is the one thing lacking. -nodes leaves the key without a passphrase,
        // which lets the server start unattended.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       key, QStringLiteral("-out"), cert});
        // waitForFinished() is also false when openssl could not be started, so a missing program
        // fails here and not later with a misleading reason.
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        running = LocalServer::start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
            return QStringList{QStringLiteral("-m"),
                               QStringLiteral("radicale"),
                               QStringLiteral("-C"),
                               QString(),
                               QStringLiteral("--storage-filesystem-folder"),
                               dir.filePath(QStringLiteral("store")),
                               QStringLiteral("--auth-type"),
                               QStringLiteral("none"),
                               QStringLiteral("--ssl"),
                               QStringLiteral("--certificate"),
                               cert,
                               QStringLiteral("--key"),
                               key,
                               QStringLiteral("--server-hosts"),
                               QStringLiteral("127.0.0.1:%1").arg(port)};
        });
        QVERIFY(running);
        // Put together from the port to have the https scheme in front.
        account.url = QStringLiteral("https://127.0.0.1:%1/avv/c/").arg(running->port());
    }
    SetCalendarAccount(account);

    expectStoreNotAvailable(reason);
    const QByteArray logBytes = ReadAll(LogFilePath());
    QVERIFY(!logBytes.contains(account.password.toUtf8()));
    // Basic authentication sends "name:password" in Base64, so a logged request header would
    // reveal the password without showing it in clear text.
    QVERIFY(!logBytes.contains((User + u':' + account.password).toUtf8().toBase64()));
}

void TestCalendar::serverAnswersAreChecked_data()
{
    // May hold %1, which the test replaces with a port number.
    QTest::addColumn<QString>("href");
    // Compared as beginnings of lines, so the XML row can leave out the parser's own wording after
    // the colon.
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("deleteSent");
    QTest::newRow("an object of the calendar is deleted")
        << QStringLiteral("/avv/c/a.ics")
        << QStringList{QStringLiteral("Calendar: Event deleted - Udienza")} << true;
    // Nothing listens there: a request would log a failed deletion.
    QTest::newRow("an object on another server is left alone")
        << QStringLiteral("http://127.0.0.2:%1/avv/c/a.ics") << QStringList() << false;
    // The server is the right one, but the path lies outside /avv/c/. An answer must not lead the
    // client to delete something there.
    QTest::newRow("an object outside the calendar is left alone")
        << QStringLiteral("/avv/other/a.ics") << QStringList() << false;
    QTest::newRow("an answer that is not XML is a failed search")
        << QStringLiteral("not xml")
        << QStringList{QStringLiteral("Calendar: Error searching event - the server's answer is "
                                      "not valid XML: ")}
        << false;
}

// A server that says the collection is a calendar and answers every search
// with one matching object at `href`; it logs each request on stderr.
void TestCalendar::serverAnswersAreChecked()
{
    QFETCH(QString, href);
    QFETCH(QStringList, log);
    QFETCH(bool, deleteSent);
    TempHome home;
    // Takes the port and the href as arguments. The REPORT answer ignores the query, so whether
    // the object may be touched is decided by the client. For "not xml" the answer breaks off with
    // its elements still open.
    static const QString script = QStringLiteral(R"(
import http.server, sys
href = sys.argv[2]
found = ('<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><response><href>'
         + href + '</href><propstat><prop><getetag>"1"</getetag><C:calendar-data>'
         'BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:x\nBEGIN:VEVENT\nUID:a@x\n'
         'DTSTAMP:20240901T080000Z\nDTSTART;VALUE=DATE:20240916\nSUMMARY:Udienza\nEND:VEVENT\n'
         'END:VCALENDAR\n</C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat>'
         '</response></multistatus>')
if href == 'not xml':
    found = '<multistatus xmlns="DAV:"><response>'
collection = ('<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><response>'
              '<href>/avv/c/</href><propstat><prop><resourcetype><collection/><C:calendar/>'
              '</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response>'
              '</multistatus>')
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body.encode())
    def do_PROPFIND(self): self.answer(207, collection)
    def do_REPORT(self): self.answer(207, found)
    def do_DELETE(self): self.answer(204, '')
    def do_PUT(self): self.answer(201, '')
http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()
)");
    // A port with no listener, for the row that names another server; a request sent there would
    // show up as an error in the log.
    const quint16 otherPort = FreePort();
    const auto server = LocalServer::start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
        // The port is filled in only where there is a %1, since QString::arg() warns when it finds
        // no place marker.
        return QStringList{QStringLiteral("-c"), script, QString::number(port),
                           href.contains(u'%') ? href.arg(otherPort) : href};
    });
    QVERIFY(server);
    SetCalendarAccount({server->url(QStringLiteral("avv/c/")), User, Password});

    const qsizetype before = LogLines().size();
    DeleteCalendarEvent(QStringLiteral("Udienza"), Day1);
    const QStringList lines = calendarLog(before);
    // Comes before the loop because lines[i] is indexed by the length of the expected list.
    QCOMPARE(lines.size(), log.size());
    for (qsizetype i = 0; i < log.size(); ++i)
        QVERIFY2(lines[i].startsWith(log[i]), qPrintable(lines[i]));
    const QString requests = server->errorOutputUpTo(QStringLiteral("\"REPORT "));
    // The server logs the request line in quotes, so searching with the leading quote matches the
    // method and not a path. This catches a deletion that was sent but left no trace in the log.
    QCOMPARE(requests.contains(QStringLiteral("\"DELETE ")), deleteSent);
}

void TestCalendar::changedMeanwhileIsNotOverwritten_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("update") << false;
    QTest::newRow("delete") << true;
}

// Another client changes the appointment between the search and the change:
// its version stays.
void TestCalendar::changedMeanwhileIsNotOverwritten()
{
    QFETCH(bool, deleting);
    TempHome home;
    SetCalendarAccount({newCollection(), User, Password});
    AddCalendarEvent(QStringLiteral("Udienza"), Day1);

    // Works on the store itself, because the mirror's functions search and change in one call and
    // leave no gap for another client.
    const std::unique_ptr<CalendarStore> store = MakeCalendarStore();
    store->open();
    // The entry keeps what the search found. It is used unchanged further down, when the server
    // already holds a newer version.
    const std::optional<CalendarEntry> entry = store->find(QStringLiteral("Udienza"), Day1);
    QVERIFY(entry);
    const QByteArray theirs = QByteArray(entry->calendar).replace("Udienza", "Udienza (loro)");
    THttpClient other(User, Password);
    // Sent without a condition on the version, so it replaces the object at the same address
    // whatever is there. A failed write would leave nothing to protect, hence the check on ok().
    QVERIFY(other
                .send("PUT", QUrl(entry->resource), theirs,
                      {{"Content-Type", "text/calendar; charset=utf-8"}})
                .ok());

    // Both changes start from the outdated entry and must be refused with a CalendarError.
    if (deleting)
        QVERIFY_THROWS_EXCEPTION(CalendarError, store->remove(*entry));
    else
        QVERIFY_THROWS_EXCEPTION(CalendarError,
                                 store->update(*entry, QStringLiteral("Rinvio"), Day2));
    // One appointment on the original day with the other client's title: neither the deletion nor
    // the move to Day2 took effect.
    QCOMPARE(appointments(QStringLiteral("caldav")),
             QStringList{QStringLiteral("2024-09-16 Udienza (loro)")});
}

// The file and network tests need just a core application, so no display is required.
QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
