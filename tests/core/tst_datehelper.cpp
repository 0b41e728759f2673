#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "core/dates/termrule.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QLocale>
#include <QTest>

using namespace kelvra;
using kelvra::test::LogLines;
using kelvra::test::TempHome;

namespace {

void setLocale(const QString &name)
{
    QLocale::setDefault(name == QStringLiteral("C") ? QLocale::c() : QLocale(name));
}

const QDateTime kNow(QDate(2026, 3, 17), QTime(9, 41, 27));

// The messages of the log lines, without time stamp and level.
QStringList logMessages()
{
    QStringList messages;
    for (const QString &line : LogLines())
        messages << line.mid(line.indexOf(QStringLiteral("] ")) + 2);
    return messages;
}

} // namespace

class TestDateHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();

    void dayCount();
    void dateText_data();
    void dateText();
    void parseDate_data();
    void parseDate();
    void parseDateTime_data();
    void parseDateTime();
    void fallbackIsNow();
    void logDateText();
    void calendar_data();
    void calendar();
    void easterIsASpringSunday();
};

void TestDateHelper::init()
{
    m_session.renew();
    SetClockForTests([] { return kNow; });
    setLocale(QStringLiteral("it_IT"));
}

void TestDateHelper::dayCount()
{
    QCOMPARE(NoDate.day(), -693594);
    QCOMPARE(NoDate.date(), QDate(1, 1, 1).addDays(-1));
    QCOMPARE(TDateTime::fromDate(QDate(1899, 12, 30)).msecs, 0);
    QCOMPARE(TDateTime::fromDate(QDate(2026, 10, 15)).day(), 46310);

    // Before day 0 the day still rounds down and the time stays positive.
    const TDateTime evening = TDateTime::fromDate(QDate(1899, 12, 29), QTime(18, 0));
    QCOMPARE(evening.day(), -1);
    QCOMPARE(evening.time(), QTime(18, 0));

    const TDateTime t = TDateTime::fromDate(QDate(2026, 3, 28), QTime(23, 30, 15, 250));
    const TDateTime later = t.addDays(40);
    QCOMPARE(later.date(), QDate(2026, 5, 7));
    QCOMPARE(later.time(), QTime(23, 30, 15, 250));
    QCOMPARE(TDateTime::fromQDateTime(t.toQDateTime()), t);
    QVERIFY(t < later);
}

void TestDateHelper::dateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    QTest::newRow("it_IT") << "it_IT" << QDate(2026, 10, 15) << "dd/MM/yyyy"
                           << "15/10/2026";
    QTest::newRow("it_IT padded") << "it_IT" << QDate(2001, 1, 1) << "dd/MM/yyyy"
                                  << "01/01/2001";
    QTest::newRow("en_US") << "en_US" << QDate(2026, 10, 15) << "M/d/yyyy"
                           << "10/15/2026";
    QTest::newRow("en_US unpadded") << "en_US" << QDate(2026, 1, 2) << "M/d/yyyy"
                                    << "1/2/2026";
    QTest::newRow("de_DE") << "de_DE" << QDate(2026, 10, 5) << "dd.MM.yyyy"
                           << "05.10.2026";
    QTest::newRow("C: month names") << "C" << QDate(2026, 1, 2) << "yyyy-MM-dd"
                                    << "2026-01-02";
    QTest::newRow("early year") << "it_IT" << QDate(987, 6, 5) << "dd/MM/yyyy"
                                << "05/06/0987";
}

void TestDateHelper::dateText()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    setLocale(locale);

    QCOMPARE(ShortDatePattern(), pattern);
    QCOMPARE(DateText(date), text);
    QCOMPARE(DateText(TDateTime::fromDate(date, QTime(13, 5))), text);
    QCOMPARE(QLocale().toString(date, pattern), text);
    QDate back;
    QVERIFY(TryParseDate(text, back));
    QCOMPARE(back, date);
}

void TestDateHelper::parseDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: rejected

    const QDate none;
    QTest::newRow("it one digit") << "it_IT"
                                  << "1/2/2026" << QDate(2026, 2, 1);
    QTest::newRow("it two digits") << "it_IT"
                                   << "01/02/2026" << QDate(2026, 2, 1);
    QTest::newRow("it mixed") << "it_IT"
                              << "15/1/2026" << QDate(2026, 1, 15);
    QTest::newRow("it leap day") << "it_IT"
                                 << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("it year 1") << "it_IT"
                               << "01/01/0001" << QDate(1, 1, 1);
    QTest::newRow("it year 9999") << "it_IT"
                                  << "31/12/9999" << QDate(9999, 12, 31);
    QTest::newRow("it year 0") << "it_IT"
                               << "01/01/0000" << none;
    QTest::newRow("it 1900 not leap") << "it_IT"
                                      << "29/02/1900" << none;
    QTest::newRow("it 2000 leap") << "it_IT"
                                  << "29/02/2000" << QDate(2000, 2, 29);
    QTest::newRow("it 31 February") << "it_IT"
                                    << "31/02/2026" << none;
    QTest::newRow("it 29 February 2025") << "it_IT"
                                         << "29/02/2025" << none;
    QTest::newRow("it month 13") << "it_IT"
                                 << "01/13/2026" << none;
    QTest::newRow("it day 0") << "it_IT"
                              << "0/1/2026" << none;
    QTest::newRow("it empty") << "it_IT"
                              << "" << none;
    QTest::newRow("it letters") << "it_IT"
                                << "abc" << none;
    QTest::newRow("it trailing text") << "it_IT"
                                      << "15/10/2026x" << none;
    QTest::newRow("it trailing blank") << "it_IT"
                                       << "15/10/2026 " << none;
    QTest::newRow("it leading blank") << "it_IT"
                                      << " 15/10/2026" << none;
    QTest::newRow("it with time") << "it_IT"
                                  << "15/10/2026 14:30" << none;
    QTest::newRow("it two-digit year") << "it_IT"
                                       << "15/10/26" << none;
    QTest::newRow("it five-digit year") << "it_IT"
                                        << "15/10/20261" << none;
    QTest::newRow("it three-digit day") << "it_IT"
                                        << "115/10/2026" << none;
    QTest::newRow("it other separator") << "it_IT"
                                        << "15-10-2026" << none;
    QTest::newRow("it missing year") << "it_IT"
                                     << "15/10" << none;
    QTest::newRow("it Arabic-Indic digits") << "it_IT" << QStringLiteral("١/٢/2026") << none;
    QTest::newRow("en one digit") << "en_US"
                                  << "1/2/2026" << QDate(2026, 1, 2);
    QTest::newRow("en two digits") << "en_US"
                                   << "01/02/2026" << QDate(2026, 1, 2);
    QTest::newRow("en Italian text") << "en_US"
                                     << "15/10/2026" << none;
    QTest::newRow("en 31 February") << "en_US"
                                    << "02/31/2026" << none;
    QTest::newRow("de dots") << "de_DE"
                             << "5.10.2026" << QDate(2026, 10, 5);
    QTest::newRow("de slashes") << "de_DE"
                                << "5/10/2026" << none;
    QTest::newRow("C iso") << "C"
                           << "2026-10-05" << QDate(2026, 10, 5);
    QTest::newRow("C short fields") << "C"
                                    << "2026-1-5" << QDate(2026, 1, 5);
}

void TestDateHelper::parseDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    setLocale(locale);

    QDate date;
    QCOMPARE(TryParseDate(text, date), expected.isValid());
    QCOMPARE(IsValidDate(text), expected.isValid());
    const TDateDaysParser parseDays;
    qint64 parserDays = 0;
    QCOMPARE(parseDays(text, parserDays), expected.isValid());
    const TDateTime parsed = ParseDateOrNow(text);
    if (expected.isValid()) {
        QCOMPARE(date, expected);
        QCOMPARE(parsed, TDateTime::fromDate(expected));
        qint64 days = 0;
        QVERIFY(ParseDateDays(text, days));
        QCOMPARE(days, TDateTime::fromDate(expected).day());
        QCOMPARE(parserDays, days);
    } else {
        QCOMPARE(parsed, TDateTime::fromQDateTime(kNow));
    }
}

void TestDateHelper::parseDateTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: rejected

    const QDateTime none;
    const QDate day(2026, 10, 15);
    QTest::newRow("date alone") << "it_IT"
                                << "15/10/2026" << QDateTime(day, QTime(0, 0));
    QTest::newRow("hh:mm") << "it_IT"
                           << "15/10/2026 14:30" << QDateTime(day, QTime(14, 30));
    QTest::newRow("hh:mm:ss") << "it_IT"
                              << "15/10/2026 14:30:05" << QDateTime(day, QTime(14, 30, 5));
    QTest::newRow("one-digit hour") << "it_IT"
                                    << "15/10/2026 9:05" << QDateTime(day, QTime(9, 5));
    QTest::newRow("en_US") << "en_US"
                           << "10/15/2026 23:59:59" << QDateTime(day, QTime(23, 59, 59));
    QTest::newRow("hour 24") << "it_IT"
                             << "15/10/2026 24:00" << none;
    QTest::newRow("minute 60") << "it_IT"
                               << "15/10/2026 10:60" << none;
    QTest::newRow("one-digit minute") << "it_IT"
                                      << "15/10/2026 10:5" << none;
    QTest::newRow("two blanks") << "it_IT"
                                << "15/10/2026  14:30" << none;
    QTest::newRow("T separator") << "it_IT"
                                 << "15/10/2026T14:30" << none;
    QTest::newRow("dangling colon") << "it_IT"
                                    << "15/10/2026 14:30:" << none;
    QTest::newRow("hour only") << "it_IT"
                               << "15/10/2026 14" << none;
    QTest::newRow("trailing text") << "it_IT"
                                   << "15/10/2026 14:30 x" << none;
    QTest::newRow("bad date") << "it_IT"
                              << "31/02/2026 14:30" << none;
}

void TestDateHelper::parseDateTime()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    setLocale(locale);

    TDateTime value;
    QCOMPARE(TryParseDateTime(text, value), expected.isValid());
    const TDateTime wanted = TDateTime::fromQDateTime(expected.isValid() ? expected : kNow);
    if (expected.isValid())
        QCOMPARE(value, wanted);
    QCOMPARE(DateTimeOrNow(text), wanted);
}

void TestDateHelper::fallbackIsNow()
{
    // The current moment keeps its time of day, and the clock is the program's.
    QCOMPARE(ParseDateOrNow(QString()), TDateTime::fromQDateTime(kNow));
    QCOMPARE(ParseDateOrNow(QString()).time(), QTime(9, 41, 27));
    QVERIFY(!IsValidDate(QString()));
    QCOMPARE(NowDateTime(), TDateTime::fromQDateTime(kNow));
}

void TestDateHelper::logDateText()
{
    const QDate day(2026, 10, 15);
    QCOMPARE(LogDateText(TDateTime::fromDate(day)), QStringLiteral("15/10/2026"));
    const TDateTime afternoon = TDateTime::fromDate(day, QTime(14, 30));
    QCOMPARE(LogDateText(afternoon), QStringLiteral("15/10/2026 14:30:00"));
    // One millisecond past midnight is not midnight.
    QCOMPARE(LogDateText(TDateTime::fromDate(day, QTime(0, 0, 0, 1))),
             QStringLiteral("15/10/2026 00:00:00"));
    TDateTime back;
    QVERIFY(TryParseDateTime(LogDateText(afternoon), back));
    QCOMPARE(back, afternoon);
    setLocale(QStringLiteral("en_US"));
    QCOMPARE(LogDateText(afternoon), QStringLiteral("10/15/2026 14:30:00"));
}

void TestDateHelper::calendar_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QDateTime>("base");
    QTest::addColumn<int>("n"); // the year of "easter", the days of "add"
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QStringList>("log");

    const auto at = [](int y, int m, int d, QTime t = QTime(0, 0)) {
        return QDateTime(QDate(y, m, d), t);
    };
    const QDateTime none;
    const QString next = QStringLiteral(" : first next day not-holiday is ");
    const QString prev = QStringLiteral(" : first previous day not-holiday is ");

    struct TEaster
    {
        int year;
        QDate date;
    };
    for (const TEaster &e : {TEaster{2025, QDate(2025, 4, 20)}, TEaster{2026, QDate(2026, 4, 5)},
                             TEaster{2027, QDate(2027, 3, 28)}, TEaster{1954, QDate(1954, 4, 18)},
                             TEaster{1981, QDate(1981, 4, 19)}, TEaster{2038, QDate(2038, 4, 25)},
                             TEaster{2285, QDate(2285, 3, 22)}}) {
        QTest::addRow("Easter %d", e.year)
            << "easter" << none << e.year << QVariant(e.date) << QStringList();
    }

    QTest::newRow("Easter Monday 2026") << "holiday" << at(2026, 4, 6) << 0 << QVariant(true)
                                        << QStringList{"06/04/2026 is holiday"};
    QTest::newRow("Good Friday 2026")
        << "holiday" << at(2026, 4, 3) << 0 << QVariant(false) << QStringList();
    QTest::newRow("Tuesday after Easter")
        << "holiday" << at(2026, 4, 7) << 0 << QVariant(false) << QStringList();
    QTest::newRow("25 April 2025, Friday")
        << "holiday" << at(2025, 4, 25) << 0 << QVariant(false) << QStringList();
    QTest::newRow("15 August 2025, Friday")
        << "holiday" << at(2025, 8, 15) << 0 << QVariant(false) << QStringList();
    QTest::newRow("Sunday with time")
        << "holiday" << at(2026, 7, 19, QTime(8, 5)) << 0 << QVariant(true)
        << QStringList{"19/07/2026 08:05:00 is holiday"};
    for (const QDateTime &feast : {at(2026, 1, 1), at(2026, 1, 6), at(2026, 5, 1), at(2026, 6, 2),
                                   at(2027, 11, 1), at(2026, 12, 8), at(2025, 12, 26)}) {
        QTest::addRow("feast %s", qPrintable(feast.date().toString(Qt::ISODate)))
            << "holiday" << feast << 0 << QVariant(true)
            << QStringList{feast.date().toString(QStringLiteral("dd/MM/yyyy")) + " is holiday"};
    }

    QTest::newRow("next over Easter")
        << "next" << at(2026, 4, 4) << 0 << QVariant(at(2026, 4, 7))
        << QStringList{"04/04/2026 is holiday", "05/04/2026 is holiday", "06/04/2026 is holiday",
                       "04/04/2026" + next + "07/04/2026"};
    QTest::newRow("next after Christmas")
        << "next" << at(2026, 12, 25) << 0 << QVariant(at(2026, 12, 28))
        << QStringList{"25/12/2026 is holiday", "26/12/2026 is holiday", "27/12/2026 is holiday",
                       "25/12/2026" + next + "28/12/2026"};
    QTest::newRow("next of a working day")
        << "next" << at(2026, 4, 7) << 0 << QVariant(at(2026, 4, 7))
        << QStringList{"07/04/2026" + next + "07/04/2026"};
    QTest::newRow("previous over Easter")
        << "previous" << at(2026, 4, 6, QTime(9, 30)) << 0 << QVariant(at(2026, 4, 3, QTime(9, 30)))
        << QStringList{"06/04/2026 09:30:00 is holiday", "05/04/2026 09:30:00 is holiday",
                       "04/04/2026 09:30:00 is holiday",
                       "06/04/2026 09:30:00" + prev + "03/04/2026 09:30:00"};

    QTest::newRow("+20 into August")
        << "add" << at(2026, 7, 20) << 20 << QVariant(at(2026, 9, 9))
        << QStringList{"20/07/2026 + 20 = 09/09/2026", "09/09/2026" + next + "09/09/2026"};
    QTest::newRow("+31 to 31 August")
        << "add" << at(2026, 7, 31) << 31 << QVariant(at(2026, 10, 1))
        << QStringList{"31/07/2026 + 31 = 01/10/2026", "01/10/2026" + next + "01/10/2026"};
    QTest::newRow("-30 into August")
        << "add" << at(2026, 9, 20) << -30 << QVariant(at(2026, 7, 21))
        << QStringList{"20/09/2026 - -30 = 21/07/2026", "21/07/2026" + prev + "21/07/2026"};
    QTest::newRow("-31 to 1 August")
        << "add" << at(2026, 9, 1) << -31 << QVariant(at(2026, 7, 1))
        << QStringList{"01/09/2026 - -31 = 01/07/2026", "01/07/2026" + prev + "01/07/2026"};
    QTest::newRow("+12 to New Year")
        << "add" << at(2026, 12, 20) << 12 << QVariant(at(2027, 1, 4))
        << QStringList{"20/12/2026 + 12 = 01/01/2027", "01/01/2027 is holiday",
                       "02/01/2027 is holiday", "03/01/2027 is holiday",
                       "01/01/2027" + next + "04/01/2027"};
    QTest::newRow("-4 to Epiphany")
        << "add" << at(2027, 1, 10) << -4 << QVariant(at(2027, 1, 5))
        << QStringList{"10/01/2027 - -4 = 06/01/2027", "06/01/2027 is holiday",
                       "06/01/2027" + prev + "05/01/2027"};
    QTest::newRow("+45 across August")
        << "add" << at(2026, 7, 20) << 45 << QVariant(at(2026, 9, 3))
        << QStringList{"20/07/2026 + 45 = 03/09/2026", "03/09/2026" + next + "03/09/2026"};
    QTest::newRow("0 on a Sunday") << "add" << at(2026, 7, 19, QTime(10, 0)) << 0
                                   << QVariant(at(2026, 7, 19, QTime(10, 0))) << QStringList();
    QTest::newRow("keeps the time")
        << "add" << at(2026, 7, 20, QTime(10, 15)) << 20 << QVariant(at(2026, 9, 9, QTime(10, 15)))
        << QStringList{"20/07/2026 10:15:00 + 20 = 09/09/2026 10:15:00",
                       "09/09/2026 10:15:00" + next + "09/09/2026 10:15:00"};
}

void TestDateHelper::calendar()
{
    QFETCH(QString, op);
    QFETCH(QDateTime, base);
    QFETCH(int, n);
    QFETCH(QVariant, expected);
    QFETCH(QStringList, log);
    TempHome home;
    LoadEnglishMessages();
    // The log rotates when the program clock's day differs from the file's
    // last write, so a pinned clock would leave only the last line.
    SetClockForTests({});

    const TDateTime b = TDateTime::fromQDateTime(base);
    if (op == QStringLiteral("easter"))
        QCOMPARE(EasterSunday(n), expected.toDate());
    else if (op == QStringLiteral("holiday"))
        QCOMPARE(IsHoliday(b), expected.toBool());
    else if (op == QStringLiteral("next"))
        QCOMPARE(NextWorkingDay(b).toQDateTime(), expected.toDateTime());
    else if (op == QStringLiteral("previous"))
        QCOMPARE(PreviousWorkingDay(b).toQDateTime(), expected.toDateTime());
    else
        QCOMPARE(AddDaysAvoidingHolidays(n, b, SimpleTermRule()).toQDateTime(),
                 expected.toDateTime());
    QCOMPARE(logMessages(), log);
}

void TestDateHelper::easterIsASpringSunday()
{
    // Every Gregorian Easter falls on a Sunday from 22 March to 25 April.
    for (int year = 1583; year <= 4099; ++year) {
        const QDate easter = EasterSunday(year);
        QVERIFY2(easter.dayOfWeek() == 7 && easter >= QDate(year, 3, 22) &&
                     easter <= QDate(year, 4, 25),
                 qPrintable(easter.toString(Qt::ISODate)));
    }
}

QTEST_GUILESS_MAIN(TestDateHelper)
#include "tst_datehelper.moc"
