// Tasks to CSV and back: what a spreadsheet may put in a title survives the
// trip, and an import takes the good rows and names the bad ones by line.
#include "core/export/taskcsv.h"
#include "core/lang/language.h"
#include "tasksupport.h"
#include "testsession.h"

#include <QLocale>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The last two fields are set after MakeTask, which takes none of them here. Left out, they are
// empty texts, so a row shows a start date or a recurrence only where it tests one.
TTaskItem Task(const QString &title, qint32 status, const QString &due, const QString &start = {},
               const QString &recurring = {})
{
    TTaskItem task = MakeTask(title, status, due);
    task.StartDate = start;
    task.Recurring = recurring;
    return task;
}

// The fields a file carries: everything but the run's identity.
QStringList Fields(const TTaskItem &task)
{
    // InternalID is left out because an import gives new identities: comparing whole tasks would
    // fail on a correct round trip.
    return {QString::number(task.ImageIndex), task.Title, task.DueDate, task.StartDate,
            task.Recurring};
}

} // namespace

// QTest keeps a table cell as a QVariant, so the type of the "task" column must be known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kelvra::TTaskItem)

class TestTaskCsv : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    // QTest calls this before every test function and again for each of its rows, so no row sees
    // what the one before left in the session.
    void init() { m_session.renew(); }
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void import_data();
    void import();
    void unusableFile_data();
    void unusableFile();
};

void TestTaskCsv::initTestCase()
{
    // The due dates below are written day first. Italian reads 15/01/2027 as 15 January, while a
    // month-first locale would look for a month 15.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void TestTaskCsv::roundTrip_data()
{
    QTest::addColumn<TTaskItem>("task");
    QTest::newRow("plain") << Task(QStringLiteral("Udienza"), 1, QStringLiteral("15/01/2027"));
    // 2028 is a leap year, so 29 February is a real day and must not be refused.
    QTest::newRow("accents and start date")
        << Task(QStringLiteral("Perché è già là: Niccolò"), 4, QStringLiteral("29/02/2028"),
                QStringLiteral("01/02/2028"));
    QTest::newRow("quotes") << Task(QStringLiteral("Atto \"urgente\" \"\""), 2,
                                    QStringLiteral("03/03/2027"));
    QTest::newRow("semicolons and commas")
        << Task(QStringLiteral("Rossi; Bianchi, Verdi;"), 3, QStringLiteral("04/04/2027"));
    // LF, CR LF and a final LF must each come back as they were, so a quoted field cannot be cut
    // at line ends or have them made alike.
    QTest::newRow("line breaks") << Task(QStringLiteral("prima riga\nseconda\r\nterza\n"), 0,
                                         QStringLiteral("05/05/2027"));
    QTest::newRow("leading quote and blanks")
        << Task(QStringLiteral("\"citazione\" dopo  "), 1, QStringLiteral("06/05/2027"));
    QTest::newRow("recurring") << Task(QStringLiteral("Canone"), 5, QStringLiteral("31/01/2027"),
                                       QString(), QStringLiteral("1 mese"));
}

void TestTaskCsv::roundTrip()
{
    QFETCH(TTaskItem, task);
    // A second task follows the one under test: if a quote or line break in the first title were
    // read wrongly, this row would be swallowed or split and the count of 2 would fail.
    const TTaskItem other = Task(QStringLiteral("dopo"), 1, QStringLiteral("01/01/2030"));
    const QByteArray csv = TasksToCsv({task, other});
    QVERIFY(csv.startsWith("Title,Due date,Start date,Status,Recurrence\r\n"));

    const TCsvImport back = TasksFromCsv(csv, LanguageByCode(QStringLiteral("en")));
    QCOMPARE(back.error, QString());
    QCOMPARE(back.skipped, QStringList());
    QCOMPARE(back.tasks.size(), 2);
    QCOMPARE(Fields(back.tasks[0]), Fields(task));
    QCOMPARE(Fields(back.tasks[1]), Fields(other));
    // Fresh identities, newer than any this session gave before the import.
    QVERIFY(back.tasks[0].InternalID > other.InternalID);
}

void TestTaskCsv::import_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("titles"); // of the tasks taken, in order
    QTest::addColumn<QStringList>("skipped");

    // The two rows also mix date forms, ISO and day first, and the second leaves its status empty,
    // which is accepted.
    QTest::newRow("semicolons, Italian names, other order, byte-order mark")
        << QByteArray("\xEF\xBB\xBFScadenza;Titolo;Stato\n2027-01-10;\"A; b\";2\n"
                      "10/01/2027;C;\n")
        << QStringList{"A; b", "C"} << QStringList();
    QTest::newRow("bad rows named by their line")
        << QByteArray("Title,Due date,Status\r\n"
                      "Good,2027-01-10,1\r\n"
                      ",2027-01-10,1\r\n"
                      "No date,31/02/2027,1\r\n"
                      "\"spans\nthree\nlines\",2027-01-11,9\r\n"
                      "Last,2027-01-12,x\r\n"
                      "Kept,2027-01-13,\r\n")
        << QStringList{"Good", "Kept"}
        << QStringList{"Line 3: no title", "Line 4: the due date \"31/02/2027\" is not a date",
                       "Line 5: the status \"9\" is not a number from 0 to 5",
                       "Line 8: the status \"x\" is not a number from 0 to 5"};
    // An open quote takes in the rest of the file, so the row is named by the line where it
    // starts, and the rows before it stay.
    QTest::newRow("unclosed quote at the end")
        << QByteArray("Title,Due date\nOne,2027-01-01\n\"open,2027-01-02\n") << QStringList{"One"}
        << QStringList{"Line 3: a quote is not closed"};
    QTest::newRow("blank lines and short rows")
        << QByteArray("Title,Due date,Start date\n\nOne,2027-01-01\n\n") << QStringList{"One"}
        << QStringList();
}

void TestTaskCsv::import()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, skipped);
    const TCsvImport found = TasksFromCsv(csv, LanguageByCode(QStringLiteral("en")));
    // Bad rows go to skipped and leave error empty; error is for a file that cannot be used as a
    // whole.
    QCOMPARE(found.error, QString());
    QStringList taken;
    for (const TTaskItem &task : found.tasks) {
        taken << task.Title;
        QVERIFY(IsTaskItemValid(task));
    }
    QCOMPARE(taken, titles);
    QCOMPARE(found.skipped, skipped);
}

void TestTaskCsv::unusableFile_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no header, data only") << QByteArray("Udienza,2027-01-10\n");
    QTest::newRow("header without a due date") << QByteArray("Title,Status\nA,1\n");
    // The length is given because the first byte is NUL: without it the array would end there and
    // repeat the "empty" row.
    QTest::newRow("not text") << QByteArray("\x00\x01\x02", 3);
}

void TestTaskCsv::unusableFile()
{
    QFETCH(QByteArray, csv);
    const TCsvImport found = TasksFromCsv(csv, LanguageByCode(QStringLiteral("en")));
    QVERIFY(!found.error.isEmpty());
    QVERIFY(found.tasks.isEmpty());
}

QTEST_GUILESS_MAIN(TestTaskCsv)

#include "tst_taskcsv.moc"
