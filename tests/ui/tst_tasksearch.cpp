/*
 * Checks case-insensitive task search against Qt's own QString::contains, which serves as the
 * reference for every expected match. The lowest layer compares TSearchMatcher with it on a fixed
 * table and on random texts, then checks when one matcher may claim to narrow another. Above that,
 * a TTaskList is turned into model rows by FillTaskRows and searched through TTaskSearchFilter or
 * directly with rowsFound. Tests that fill rows first pin the clock and release it through a scope
 * guard.
 */
#include "core/app/clock.h"
#include "testsession.h"
#include "ui/tasklist/listviewhelper.h"
#include "ui/tasklist/searchmatcher.h"
#include "ui/tasklist/tasklistmodel.h"

#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <random>

using namespace kelvra;

namespace {

// The rule the search box has always followed.
bool QtFinds(const QString &needle, const QString &text)
{
    return text.contains(needle, Qt::CaseInsensitive);
}

// Units whose folding trips a search that folds otherwise than Qt: letters
// folding into or out of Latin-1, letters only full folding would join,
// Greek sigmas, a letter with a case beyond the BMP as a surrogate pair
// (U+10400 / U+10428), a lone surrogate of each kind.
const QString TrickyUnits =
    QString::fromUtf16(u"aAàÀèÈsSſßẞkK\u212AµΜμσςΣiIİıÿŸ \U00010400\U00010428"
                       u"\xD801\xDC00");

// Draws single UTF-16 units, not whole characters, so a surrogate pair can be split or formed by
// chance and lone halves turn up anywhere. The result has 0 to maxLength units.
QString RandomText(std::mt19937 &random, int maxLength)
{
    // Both bounds are inclusive, hence the - 1 that keeps the index inside TrickyUnits.
    std::uniform_int_distribution<int> length(0, maxLength), unit(0, int(TrickyUnits.size()) - 1);
    QString text;
    for (int n = length(random); n > 0; --n)
        text += TrickyUnits[unit(random)];
    return text;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once for each row, so the two names must stay in step.
class TestTaskSearch : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session;

private Q_SLOTS:
    void matchesAsQtDoes_data();
    void matchesAsQtDoes();
    void randomTextsMatchAsQtDoes();
    void narrowsOnlyWhereEveryMatchStays_data();
    void narrowsOnlyWhereEveryMatchStays();
    void filterTypedOnFindsWhatAFreshSearchFinds();
    void manyRowsAreFoundInOrder();
};

void TestTaskSearch::matchesAsQtDoes_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    const auto row = [](const char *name, const char16_t *needle, const char16_t *text,
                        bool found) {
        QTest::newRow(name) << QString::fromUtf16(needle) << QString::fromUtf16(text) << found;
    };
    row("other case", u"r", u"Ricorso", true);
    row("accented capitals", u"CAFFÈ", u"Caffè Né Più", true);
    row("accented small in capitals", u"città", u"SOCIETÀ CITTÀ", true);
    row("accent is no letter of its own", u"citta", u"Città", false);
    row("at the very end", u"po", u"Via Po", true);
    row("whole text", u"abc", u"ABC", true);
    row("longer than the text", u"memoria lunga", u"Memoria", false);
    // All seven letters of the text match before the needle's eighth unit, so a search that reads
    // past the end would show up here.
    row("one unit longer", u"replica.", u"Replica", false);
    row("empty text", u"a", u"", false);
    row("empty search finds everywhere", u"", u"", true);
    row("Kelvin sign is a k", u"k", u"\u212A", true);
    row("capital sharp s is small sharp s", u"ß", u"ẞ", true);
    // Folding goes one character to one character; full folding would turn ß into ss and match.
    row("sharp s is no double s", u"ß", u"SS", false);
    row("micro sign folds out of Latin-1", u"µ", u"Μ", true);
    row("capital y diaeresis is beyond Latin-1", u"ÿ", u"Ÿ", true);
    row("long s is an s", u"s", u"ſ", true);
    row("final sigma", u"ΣΟΦΟΣ", u"σοφος", true);
    row("Cyrillic", u"москва", u"МОСКВА", true);
    row("dotted capital I is no i", u"i", u"İ", false);
    row("a ligature is no pair of letters", u"fi", u"\uFB01", false);
    row("Latin-1 search around a pair", u"ab", u"\U00010400ab", true);
    row("pair found in another case", u"\U00010428x", u"y\U00010400X", true);
    // Both characters begin with the high surrogate D801, so only the low half tells them apart.
    row("pair not found", u"\U00010428", u"\U00010401", false);
}

void TestTaskSearch::matchesAsQtDoes()
{
    QFETCH(QString, needle);
    QFETCH(QString, text);
    QFETCH(bool, found);
    // The table itself is held against Qt first; a failure here means the expected value is off,
    // one on the next line means the matcher is.
    QCOMPARE(QtFinds(needle, text), found);
    QCOMPARE(TSearchMatcher(needle).foundIn(text), found);
}

void TestTaskSearch::randomTextsMatchAsQtDoes()
{
    // A fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 random(20250310);
    std::uniform_int_distribution<int> pick(0, 2);
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random, 12);
        // A piece of the text, often in another case, or any other text.
        QString needle = RandomText(random, 4);
        // Two rounds in three take the needle from the text; the rest keep the unrelated one,
        // which may be empty.
        if (pick(random) != 0 && !text.isEmpty()) {
            std::uniform_int_distribution<int> at(0, int(text.size()) - 1);
            const int from = at(random);
            // mid() stops at the end of the text, so from = 11 in a text of 12 units gives one
            // unit whatever length is drawn.
            needle = text.mid(from, std::uniform_int_distribution<int>(1, 4)(random));
            // Upper case can change the length, ß becoming SS, so even a piece of the text may no
            // longer be found. That is why the expected value comes from QtFinds and not from how
            // the needle was made.
            needle = pick(random) == 0 ? needle.toUpper() : needle.toLower();
        }
        const bool expected = QtFinds(needle, text);
        found += expected;
        if (TSearchMatcher(needle).foundIn(text) != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\": %3 expected")
                                 .arg(needle, text, expected ? "found" : "not found")));
    }
    // Both outcomes came up often.
    QVERIFY(found > 2000 && found < 18000);
}

void TestTaskSearch::narrowsOnlyWhereEveryMatchStays_data()
{
    QTest::addColumn<QString>("wider");
    QTest::addColumn<QString>("narrower");
    QTest::addColumn<bool>("narrows");
    QTest::newRow("typed on") << "r"
                              << "ro" << true;
    QTest::newRow("typed on in another case") << "r"
                                              << "Ro" << true;
    QTest::newRow("typed before") << "o"
                                  << "ro" << true;
    QTest::newRow("accented") << QString::fromUtf16(u"è") << QString::fromUtf16(u"CAFFÈ") << true;
    QTest::newRow("letter taken back") << "ro"
                                       << "r" << false;
    QTest::newRow("other letters") << "ro"
                                   << "ra" << false;
    // The longer search contains the shorter one, yet the answer must be no: with a surrogate
    // pair, containment alone does not decide.
    QTest::newRow("pair") << QString::fromUtf16(u"\U00010400") << QString::fromUtf16(u"\U00010400a")
                          << false;
}

void TestTaskSearch::narrowsOnlyWhereEveryMatchStays()
{
    QFETCH(QString, wider);
    QFETCH(QString, narrower);
    QFETCH(bool, narrows);
    QCOMPARE(TSearchMatcher(narrower).narrows(TSearchMatcher(wider)), narrows);
}

void TestTaskSearch::filterTypedOnFindsWhatAFreshSearchFinds()
{
    SetClockForTests([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30)); });
    // A failing QCOMPARE returns from the function at once; the guard still drops the fixed clock,
    // so later tests don't inherit it.
    const auto clock = qScopeGuard([] { SetClockForTests({}); });
    TTaskList list;
    for (const char16_t *title :
         {u"Ricorso", u"Replica", u"Perizia", u"Società Città", u"CITTÀ", u"Rossi"}) {
        TTaskItem task;
        task.InternalID = NextTaskID();
        task.Title = QString::fromUtf16(title);
        task.DueDate = QStringLiteral("12/03/2025");
        list.append(task);
    }
    TTaskListModel rows;
    TRowMap map;
    FillTaskRows(rows, list, 0xFF000000, true, true, -1, map);
    TTaskSearchFilter typed, fresh;
    typed.setRowsModel(&rows);
    fresh.setRowsModel(&rows);
    const auto shown = [&](const TTaskSearchFilter &filter) {
        QStringList titles;
        for (int r = 0; r < filter.rowCount(); ++r)
            titles << filter.index(r, 0).data(TTaskListModel::TitleRole).toString();
        return titles;
    };
    // Typing a letter at a time, a rebuild of the rows in between.
    const QString search = QString::fromUtf16(u"CITTà");
    for (qsizetype n = 1; n <= search.size(); ++n) {
        // Ricorso matches "C" but drops out at "CI". Its new title matches "CIT", so a filter that
        // went on narrowing its old result across the rebuild would miss row 0.
        if (n == 3) {
            TTaskItem task = list.at(0);
            task.Title = QStringLiteral("Città, atto");
            list.replace(0, task);
            FillTaskRows(rows, list, 0xFF000000, true, true, -1, map);
        }
        typed.SetSearchText(search.left(n));
        // Going through the empty search keeps this filter from building on the previous letters.
        fresh.SetSearchText(QString());
        fresh.SetSearchText(search.left(n));
        QCOMPARE(shown(typed), shown(fresh));
    }
    QCOMPARE(shown(typed), (QStringList{"Città, atto", "Società Città", "CITTÀ"}));
    // Taking letters back widens again.
    typed.SetSearchText(QStringLiteral("r"));
    // Ricorso is absent because its title was replaced during the loop.
    QCOMPARE(shown(typed), (QStringList{"Replica", "Perizia", "Rossi"}));
}

void TestTaskSearch::manyRowsAreFoundInOrder()
{
    // Enough rows for the search to split them between two threads, with
    // some hidden by the completed filter so that rows and tasks differ.
    SetClockForTests([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30)); });
    const auto clock = qScopeGuard([] { SetClockForTests({}); });
    std::mt19937 random(7);
    std::uniform_int_distribution<int> status(0, 5);
    TTaskList list;
    for (int i = 0; i < 50000; ++i) {
        TTaskItem task;
        task.InternalID = NextTaskID();
        task.ImageIndex = status(random);
        task.Title = RandomText(random, 10);
        task.DueDate = QStringLiteral("12/03/2025");
        // No title or date holds a w, so the search for "w" below can succeed only through this
        // field, and only in the other case.
        task.Recurring = i % 7 == 0 ? QStringLiteral("2W") : QString();
        list.append(task);
    }
    TTaskListModel rows;
    TRowMap map;
    FillTaskRows(rows, list, 0xFF000000, false, true, -1, map);
    for (const char16_t *search : {u"ss", u"w", u"\U00010428", u"k"}) {
        const QString needle = QString::fromUtf16(search);
        std::vector<int> expected, among;
        for (int r = 0; r < rows.count(); ++r) {
            const TTaskItem &task = rows.taskOfRow(r);
            if (QtFinds(needle, task.Title) || QtFinds(needle, task.DueDate) ||
                QtFinds(needle, task.Recurring))
                expected.push_back(r);
            // Rows are added in ascending order, leaving out each third one: 1, 2, 4, 5, 7 and so
            // on.
            if (r % 3 != 0)
                among.push_back(r);
        }
        // Guards against a comparison of empty or tiny results, which would prove little.
        QVERIFY(expected.size() > 100);
        // The expected rows ascend, so results joined in the wrong order fail even when the set of
        // rows is right.
        QCOMPARE(rows.rowsFound(TSearchMatcher(needle)), expected);
        // set_intersection needs both inputs sorted, as they are by construction. Expected 3, 4, 7
        // with among 1, 2, 4, 5, 7 gives 4, 7.
        std::vector<int> expectedAmong;
        std::set_intersection(expected.begin(), expected.end(), among.begin(), among.end(),
                              std::back_inserter(expectedAmong));
        QCOMPARE(rows.rowsFound(TSearchMatcher(needle), &among), expectedAmong);
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestTaskSearch)
#include "tst_tasksearch.moc"
