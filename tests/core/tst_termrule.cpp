#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "core/dates/termrule.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QLocale>
#include <QTest>

using namespace kelvra;
using kelvra::test::LogMessages;
using kelvra::test::TempHome;

namespace {

QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

} // namespace

class TestTermRule : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void initTestCase();
    void terms_data();
    void terms();
    void holidays_data();
    void holidays();
    void legalLogSaysWhatWasSkipped();
    void walkBackLeavesTheSuspension();
    void ruleNames();
};

void TestTermRule::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
}

void TestTermRule::terms_data()
{
    QTest::addColumn<QDate>("base");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("exempt");
    QTest::addColumn<QDate>("legal");
    QTest::addColumn<QDate>("simple");

    auto row = [](const char *name, QDate base, int days, bool exempt, QDate legal, QDate simple) {
        QTest::newRow(name) << base << days << exempt << legal << simple;
    };
    // The worked examples, the same under both rules.
    row("+20 over August", d(20, 7, 2026), 20, false, d(9, 9, 2026), d(9, 9, 2026));
    row("+31 from 31 July", d(31, 7, 2026), 31, false, d(1, 10, 2026), d(1, 10, 2026));
    row("-30 over August", d(20, 9, 2026), -30, false, d(21, 7, 2026), d(21, 7, 2026));
    row("+12 onto New Year", d(20, 12, 2026), 12, false, d(4, 1, 2027), d(4, 1, 2027));
    row("-4 onto Epiphany", d(10, 1, 2027), -4, false, d(5, 1, 2027), d(5, 1, 2027));
    row("171-ter -70", d(15, 10, 2026), -70, false, d(6, 7, 2026), d(6, 7, 2026));
    row("171-ter -40 Saturday", d(15, 10, 2026), -40, false, d(4, 9, 2026), d(4, 9, 2026));
    row("183 chain, second step", d(20, 7, 2026), 30, false, d(21, 9, 2026), d(21, 9, 2026));
    // Where the simple rule comes out late or early.
    row("-70 past all of August", d(20, 9, 2026), -70, false, d(11, 6, 2026), d(10, 7, 2026));
    row("+60 over August", d(20, 7, 2026), 60, false, d(19, 10, 2026), d(18, 9, 2026));
    row("base inside August", d(10, 8, 2026), 30, false, d(30, 9, 2026), d(9, 9, 2026));
    row("base inside August, exempt", d(10, 8, 2026), 30, true, d(9, 9, 2026), d(9, 9, 2026));
    row("onto 25 April", d(5, 4, 2029), 20, false, d(26, 4, 2029), d(25, 4, 2029));
    row("back onto 25 April", d(15, 5, 2029), -20, false, d(24, 4, 2029), d(25, 4, 2029));
    row("onto 4 October 2027", d(14, 9, 2027), 20, false, d(5, 10, 2027), d(4, 10, 2027));
    row("2014: suspension to 15 September", d(20, 7, 2014), 20, false, d(24, 9, 2014),
        d(9, 9, 2014));
    // The edges of the suspension.
    row("from 31 July +1", d(31, 7, 2026), 1, false, d(1, 9, 2026), d(1, 9, 2026));
    row("from 31 July -1", d(31, 7, 2026), -1, false, d(30, 7, 2026), d(30, 7, 2026));
    row("from 1 August +1", d(1, 8, 2026), 1, false, d(1, 9, 2026), d(2, 9, 2026));
    row("from 1 August -1", d(1, 8, 2026), -1, false, d(31, 7, 2026), d(31, 7, 2026));
    row("from 31 August +1", d(31, 8, 2026), 1, false, d(1, 9, 2026), d(1, 9, 2026));
    row("from 31 August -10", d(31, 8, 2026), -10, false, d(22, 7, 2026), d(21, 7, 2026));
    row("from 15 September 2014 +1", d(15, 9, 2014), 1, false, d(16, 9, 2014), d(16, 9, 2014));
    row("from 15 September 2014 -1", d(15, 9, 2014), -1, false, d(31, 7, 2014), d(12, 9, 2014));
    row("from 16 September 2014 -1", d(16, 9, 2014), -1, false, d(31, 7, 2014), d(15, 9, 2014));
    row("from 16 September 2014 +1", d(16, 9, 2014), 1, false, d(17, 9, 2014), d(17, 9, 2014));
    // The first day after the suspension counts even when it is a holiday:
    // 1 September 2024 is a Sunday.
    row("from inside August onto a Sunday", d(20, 8, 2024), 1, false, d(2, 9, 2024),
        d(23, 9, 2024));
    // A Sunday 1 September moved back walks over the whole suspension.
    row("back onto a Sunday after August", d(11, 9, 2024), -10, false, d(31, 7, 2024),
        d(30, 8, 2024));
    row("the same, exempt", d(11, 9, 2024), -10, true, d(30, 8, 2024), d(30, 8, 2024));
    row("over two suspensions", d(20, 7, 2026), 400, false, d(25, 10, 2027), d(24, 9, 2027));
    row("back over two suspensions", d(15, 10, 2027), -400, false, d(10, 7, 2026), d(10, 9, 2026));
    row("4 October 2024 is a working day", d(24, 9, 2024), 10, false, d(4, 10, 2024),
        d(4, 10, 2024));
    row("4 October 2025 is a Saturday", d(24, 9, 2025), 10, false, d(6, 10, 2025), d(6, 10, 2025));
    row("onto Easter Monday", d(19, 3, 2027), 10, false, d(30, 3, 2027), d(30, 3, 2027));
    row("back onto Easter Monday", d(8, 4, 2027), -10, false, d(26, 3, 2027), d(26, 3, 2027));
    row("exempt, back into August", d(20, 9, 2026), -30, true, d(21, 8, 2026), d(21, 7, 2026));
    row("exempt, onto 15 August", d(5, 8, 2026), 10, true, d(17, 8, 2026), d(15, 9, 2026));
    row("0 keeps a Sunday", d(19, 7, 2026), 0, false, d(19, 7, 2026), d(19, 7, 2026));
    row("0 keeps a suspended day", d(10, 8, 2026), 0, false, d(10, 8, 2026), d(10, 8, 2026));
}

void TestTermRule::terms()
{
    QFETCH(QDate, base);
    QFETCH(int, days);
    QFETCH(bool, exempt);
    QFETCH(QDate, legal);
    QFETCH(QDate, simple);
    QCOMPARE(LegalTermRule().compute(days, base, exempt).due, legal);
    QCOMPARE(SimpleTermRule().compute(days, base, exempt).due, simple);

    // The logging form gives the same day and keeps the time of day.
    TempHome home;
    LoadEnglishMessages();
    SetClockForTests({});
    const TDateTime at = TDateTime::fromDate(base, QTime(9, 30));
    QCOMPARE(AddDaysAvoidingHolidays(days, at, LegalTermRule(), exempt).toQDateTime(),
             QDateTime(legal, QTime(9, 30)));
    QCOMPARE(AddDaysAvoidingHolidays(days, at, SimpleTermRule(), exempt).toQDateTime(),
             QDateTime(simple, QTime(9, 30)));
}

void TestTermRule::holidays_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<bool>("simple");
    QTest::newRow("25 April 2025, a Friday") << d(25, 4, 2025) << true << false;
    QTest::newRow("15 August 2025, a Friday") << d(15, 8, 2025) << true << false;
    QTest::newRow("4 October 2024, a Friday") << d(4, 10, 2024) << false << false;
    QTest::newRow("4 October 2027, a Monday") << d(4, 10, 2027) << true << false;
    QTest::newRow("Easter Monday 2026") << d(6, 4, 2026) << true << true;
    QTest::newRow("2 June 2026, a Tuesday") << d(2, 6, 2026) << true << true;
    QTest::newRow("a plain Wednesday") << d(7, 10, 2026) << false << false;
}

void TestTermRule::holidays()
{
    QFETCH(QDate, day);
    QFETCH(bool, legal);
    QFETCH(bool, simple);
    TempHome home;
    QCOMPARE(IsHoliday(TDateTime::fromDate(day), LegalTermRule()), legal);
    QCOMPARE(IsHoliday(TDateTime::fromDate(day), SimpleTermRule()), simple);
    // The forms without a rule keep the short calendar.
    QCOMPARE(IsHoliday(TDateTime::fromDate(day)), simple);
    const TDateTime next = NextWorkingDay(TDateTime::fromDate(day), LegalTermRule());
    QCOMPARE(next.date() == day, !legal);
}

void TestTermRule::legalLogSaysWhatWasSkipped()
{
    TempHome home;
    LoadEnglishMessages();
    SetClockForTests({});
    AddDaysAvoidingHolidays(20, TDateTime::fromDate(d(20, 7, 2026)), LegalTermRule());
    QCOMPARE(LogMessages(QStringLiteral("INFO")),
             QStringList({"20/07/2026 + 20 = 09/09/2026",
                          "20/07/2026 + 20: 31 suspended days not counted",
                          "09/09/2026 : first next day not-holiday is 09/09/2026"}));
}

void TestTermRule::walkBackLeavesTheSuspension()
{
    TempHome home;
    LoadEnglishMessages();
    SetClockForTests({});
    AddDaysAvoidingHolidays(-10, TDateTime::fromDate(d(11, 9, 2024)), LegalTermRule());
    const QStringList log = LogMessages(QStringLiteral("INFO"));
    QCOMPARE(log.first(), QStringLiteral("11/09/2024 - -10 = 01/09/2024"));
    QVERIFY(log.contains(QStringLiteral("01/09/2024 is holiday")));
    QVERIFY(log.contains(QStringLiteral("30/08/2024 is in the summer suspension")));
    QCOMPARE(log.last(),
             QStringLiteral("01/09/2024 : first previous day not-holiday is 31/07/2024"));
}

void TestTermRule::ruleNames()
{
    QCOMPARE(ParseTermRuleName(u"legal"), TTermRuleKind::Legal);
    QCOMPARE(ParseTermRuleName(u"simple"), TTermRuleKind::Simple);
    QCOMPARE(ParseTermRuleName(u" Simple "), TTermRuleKind::Simple);
    QCOMPARE(ParseTermRuleName(u"roman"), std::nullopt);
    QCOMPARE(ParseTermRuleName(u""), std::nullopt);
    QCOMPARE(TermRuleName(TTermRuleKind::Simple), QStringLiteral("simple"));
    QCOMPARE(TermRuleName(TTermRuleKind::Legal), QStringLiteral("legal"));
}

QTEST_GUILESS_MAIN(TestTermRule)
#include "tst_termrule.moc"
