#include "core/lang/langhelper.h"
#include "core/wizard/wizardexpansion.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QLocale>
#include <QSet>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString kTer171 =
    QStringLiteral("Comparsa e memorie 171-ter c.p.c.;Comparsa;-70;I memoria;-40;"
                   "II memoria;-20;III memoria;-10;Udienza;0");

// "title|due|start" of each task.
QStringList describe(const TTaskList &list, qsizetype from)
{
    QStringList out;
    for (qsizetype i = from; i < list.count(); ++i) {
        const TTaskItem &task = list.ref(i);
        out << task.Title + u'|' + task.DueDate + u'|' + task.StartDate;
    }
    return out;
}

} // namespace

class TestWizardExpansion : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void expansion_data();
    void expansion();

private:
    void expandUnder(const TTermRule &rule, const QString &line, const QString &prefix, QDate base,
                     const QStringList &expected, const QStringList &errors);

private:
    TempHome *m_home = nullptr;
};

void TestWizardExpansion::init()
{
    m_session.renew();
    m_home = new TempHome;
    LoadEnglishMessages();
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
}

void TestWizardExpansion::cleanup()
{
    delete m_home;
}

void TestWizardExpansion::expansion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("errors");
    // Empty: the same under both rules of terms; else the one rule.
    QTest::addColumn<QString>("only");

    const QString p = QStringLiteral("Rossi c. Bianchi");
    QTest::newRow("171-ter from 15 October 2026: all from the base date")
        << kTer171 << p << QDate(2026, 10, 15)
        << QStringList{p + " Comparsa|06/07/2026|", p + " I memoria|04/09/2026|06/07/2026",
                       p + " II memoria|25/09/2026|04/09/2026",
                       p + " III memoria|05/10/2026|25/09/2026",
                       p + " Udienza|15/10/2026|05/10/2026"}
        << QStringList{} << QString();
    QTest::newRow("171-ter from 24 September 2026: a later step falls earlier")
        << kTer171 << p << QDate(2026, 9, 24)
        << QStringList{p + " Comparsa|16/07/2026|", p + " I memoria|15/07/2026|16/07/2026",
                       p + " II memoria|04/09/2026|15/07/2026",
                       p + " III memoria|14/09/2026|04/09/2026",
                       p + " Udienza|24/09/2026|14/09/2026"}
        << QStringList{} << QStringLiteral("simple");
    QTest::newRow("171-ter from 24 September 2026, legal rule: the steps keep their order")
        << kTer171 << p << QDate(2026, 9, 24)
        << QStringList{p + " Comparsa|15/06/2026|", p + " I memoria|15/07/2026|15/06/2026",
                       p + " II memoria|04/09/2026|15/07/2026",
                       p + " III memoria|14/09/2026|04/09/2026",
                       p + " Udienza|24/09/2026|14/09/2026"}
        << QStringList{} << QStringLiteral("legal");
    QTest::newRow("183 from 18 June 2026: chained")
        << "Memorie 183 c.p.c. (ante Cartabia);I memoria 183;30;II memoria 183;30;"
           "III memoria 183;20"
        << p << QDate(2026, 6, 18)
        << QStringList{p + " I memoria 183|20/07/2026|",
                       p + " II memoria 183|21/09/2026|20/07/2026",
                       p + " III memoria 183|12/10/2026|21/09/2026"}
        << QStringList{} << QString();
    QTest::newRow("first offset 0 chains; offset 0 keeps a holiday")
        << "T;Udienza;0;Dopo;1" << p << QDate(2026, 12, 25)
        << QStringList{p + " Udienza|25/12/2026|", p + " Dopo|28/12/2026|25/12/2026"}
        << QStringList{} << QString();
    QTest::newRow("negative first offset: later ones from the base too")
        << "T;Prima;-10;Dopo;10" << p << QDate(2026, 10, 15)
        << QStringList{p + " Prima|05/10/2026|", p + " Dopo|26/10/2026|05/10/2026"} << QStringList{}
        << QString();
    QTest::newRow("trimmed fields, quoted label, prefix as typed, orphan label")
        << "T;  Primo  ; 5 ;\"Nota; \"\"A\"\"\";+2;Orfano"
        << "  Rossi " << QDate(2026, 3, 2)
        << QStringList{"  Rossi  Primo|09/03/2026|", "  Rossi  Nota; \"A\"|11/03/2026|09/03/2026"}
        << QStringList{} << QString();
    QTest::newRow("second offset not a whole number")
        << "T;Primo;10;Secondo;dieci;Terzo;5" << p << QDate(2026, 3, 1)
        << QStringList{p + " Primo|11/03/2026|"} << QStringList{} << QString();
    QTest::newRow("a step past the year 9999 stops")
        << "T;Primo;10;Lontano;3000000;Dopo;1" << p << QDate(2026, 3, 1)
        << QStringList{p + " Primo|11/03/2026|"}
        << QStringList{QStringLiteral(
               "T stopped: the due date of \"Lontano\" falls outside the years 1 to 9999")}
        << QString();
    QTest::newRow("empty label stops")
        << "T;Primo;10;  ;3;Terzo;1" << p << QDate(2026, 3, 1)
        << QStringList{p + " Primo|11/03/2026|"} << QStringList{} << QString();
    QTest::newRow("blank first label: nothing, no message")
        << "T; ;5" << p << QDate(2026, 3, 1) << QStringList{} << QStringList{} << QString();
    QTest::newRow("empty line") << "" << p << QDate(2026, 3, 1) << QStringList{}
                                << QStringList{QStringLiteral(
                                       " not showed cause not contains >= 3 substring")}
                                << QString();
    QTest::newRow("name and label only")
        << "Solo;Etichetta" << p << QDate(2026, 3, 1) << QStringList{}
        << QStringList{QStringLiteral("Solo not showed cause not contains >= 3 substring")}
        << QString();
    QTest::newRow("back before year 1")
        << "T;Primo;-800000" << p << QDate(2026, 3, 1) << QStringList{}
        << QStringList{QStringLiteral(
               "T stopped: the due date of \"Primo\" falls outside the years 1 to 9999")}
        << QString();
    QTest::newRow("the last day of year 9999 is still a date")
        << "T;Primo;0;Ultimo;1" << p << QDate(9999, 12, 30)
        << QStringList{p + " Primo|30/12/9999|", p + " Ultimo|31/12/9999|30/12/9999"}
        << QStringList{} << QString();
}

void TestWizardExpansion::expansion()
{
    QFETCH(QString, line);
    QFETCH(QString, prefix);
    QFETCH(QDate, base);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, errors);
    QFETCH(QString, only);

    for (const TTermRule *rule : {&LegalTermRule(), &SimpleTermRule()}) {
        if (only.isEmpty() || TermRuleName(rule->kind()) == only)
            expandUnder(*rule, line, prefix, base, expected, errors);
    }
}

void TestWizardExpansion::expandUnder(const TTermRule &rule, const QString &line,
                                      const QString &prefix, QDate base,
                                      const QStringList &expected, const QStringList &errors)
{
    TempHome home;
    TTaskListHistory history;
    TTaskList list;
    list.append(MakeTask(QStringLiteral("existing")));
    const TTaskList before = list;

    QCOMPARE(ExpandWizardTemplate(list, prefix, line, base, rule, false, history), expected.size());
    QCOMPARE(describe(list, 1), expected);
    QCOMPARE(list.at(0), before.at(0));
    QCOMPARE(history.count(), 1);
    QVERIFY(history.constFirst() == before);
    QCOMPARE(LogMessages(QStringLiteral("ERROR")), errors);

    QSet<qint64> ids{list.ref(0).InternalID};
    for (qsizetype i = 1; i < list.count(); ++i) {
        QCOMPARE(list.ref(i).ImageIndex, TaskStatus::Blue);
        QVERIFY(list.ref(i).Recurring.isEmpty());
        ids.insert(list.ref(i).InternalID);
    }
    QCOMPARE(ids.size(), list.count());
}

QTEST_GUILESS_MAIN(TestWizardExpansion)
#include "tst_wizardexpansion.moc"
