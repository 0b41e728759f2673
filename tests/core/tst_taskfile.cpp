/*
 * Checks how a task list is written to the tab-separated task file and read back, using real files
 * in a temporary home. Each test starts from init(), which makes a new home, a recorder for the
 * messages shown to the user, a fixed clock and the Italian locale; cleanup() deletes the first
 * two and gives the locale back. A _data function fills a table, and QTest runs the test of the
 * same name once for each row. The tests then compare the list, the bytes on disk, the folder's
 * entries, the messages or the log. Where the expected result is too long to write out, a second,
 * plainer reading of the same bytes gives it.
 */
#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/taskfile.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

class TestTaskFile : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void savesTheExactFormat();
    void loadThenSaveGivesTheFileBack_data();
    void loadThenSaveGivesTheFileBack();
    void emptyListIsAnEmptyFile();
    void saveConvertsToAscii_data();
    void saveConvertsToAscii();
    void loadDecodesOtherPrograms_data();
    void loadDecodesOtherPrograms();
    void lineEnds_data();
    void lineEnds();
    void loadGivesWhatEachLineSays_data();
    void loadGivesWhatEachLineSays();
    void loadIntoNonEmptyListTakesASnapshot();
    void missingFileKeepsTheList_data();
    void missingFileKeepsTheList();
    void saveBacksUpTheOldFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveWithoutStorageFolderWritesNothing();
    void badInputLoadsWhatItCan();
    void datesKeepTheirDayAcrossLocales_data();
    void datesKeepTheirDayAcrossLocales();
    void largeListIsSavedWhole_data();
    void largeListIsSavedWhole();
    void largeFileIsReadAsAWhole_data();
    void largeFileIsReadAsAWhole();

private:
    QStringList folderEntries() const;

    // Made by init() and deleted by cleanup(), so each row of a test has its own pair.
    TempHome *m_home = nullptr;
    PromptRecorder *m_prompt = nullptr;
    QString m_path;
    QDateTime m_now;
};

void TestTaskFile::init()
{
    // The session is renewed before anything is made in it, and the home must exist before
    // TaskFilePath() is asked, since the path lies in its storage folder.
    m_session.renew();
    m_home = new TempHome;
    m_prompt = new PromptRecorder;
    LoadEnglishMessages();
    m_path = TaskFilePath();
    // Today's date, so that the log is not rotated between two lines.
    m_now = QDateTime(QDate::currentDate(), QTime(14, 5, 9));
    // The clock reads m_now at each call, so a test can work out the name of a backup with
    // BackupFileName(m_now).
    SetClockForTests([this] { return m_now; });
    // In Italian the window's dates have the same day-first form as the file's, so tests that are
    // not about locales can compare the two directly.
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
}

void TestTaskFile::cleanup()
{
    // Tests change the default locale, which belongs to the whole process. QTest runs cleanup()
    // after a failed check too, so the change does not reach the next row.
    QLocale::setDefault(QLocale::system());
    delete m_prompt;
    delete m_home;
}

QStringList TestTaskFile::folderEntries() const
{
    // Hidden entries are asked for so that a leftover temporary file with a leading dot would show
    // up. QDir sorts by name unless told otherwise, and the tests compare whole lists in that
    // order.
    return QDir(m_home->storage())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestTaskFile::savesTheExactFormat()
{
    TTaskList list;
    // The three tasks are in no order of title or status, so the comparison below also shows that
    // saving keeps the list's own order.
    list.append(MakeTask(QStringLiteral("Udienza"), 1, QStringLiteral("15/10/2026")));
    TTaskItem green = MakeTask(QStringLiteral("Affitto"), 5, QStringLiteral("01/02/2026"));
    green.StartDate = QStringLiteral("25/01/2026");
    green.Recurring = QStringLiteral("1m");
    list.append(green);
    list.append(MakeTask(QStringLiteral("Z primo"), 0, QStringLiteral("01/01/2020")));

    QVERIFY(SaveTasks(list));
    // Each line has five fields and four tabs, even where the last fields are empty, and the last
    // line ends in CR LF like the others.
    QCOMPARE(ReadAll(m_path), QByteArray("1\tUdienza\t15/10/2026\t\t\r\n"
                                         "5\tAffitto\t01/02/2026\t25/01/2026\t1m\r\n"
                                         "0\tZ primo\t01/01/2020\t\t\r\n"));

    TTaskList loaded;
    QVERIFY(LoadTasks(loaded));
    QCOMPARE(loaded.count(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        TTaskItem expected = list.at(i);
        // Loading gives new identities. Once they are seen to differ, the loaded one is copied
        // into the expected task, so that the comparison of whole items covers every other field.
        QVERIFY(loaded.ref(i).InternalID != expected.InternalID);
        expected.InternalID = loaded.ref(i).InternalID;
        QCOMPARE(loaded.ref(i), expected);
    }
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestTaskFile::loadThenSaveGivesTheFileBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    // A null array stands for "the same bytes as the file"; the test asks isNull(), so a row that
    // expects an empty file would need an array that is empty but not null.
    const QByteArray same;
    QTest::newRow("every field, empty start date")
        << QByteArray("5\tAffitto\t01/02/2026\t\t1m\r\n2\tUdienza\t15/10/2026\t01/10/2026\t\r\n")
        << same;
    // 12 and -3 are numbers, so they are kept unclamped; in the next row "x" and an empty field
    // are not, and become 1.
    QTest::newRow("statuses outside 0..5 kept")
        << QByteArray("12\tA\t01/02/2026\t\t\r\n-3\tB\t01/02/2026\t\t2w\r\n") << same;
    QTest::newRow("unreadable status becomes a new task")
        << QByteArray("x\tA\t01/02/2026\t\t\r\n\tB\t01/02/2026\t\t\r\n")
        << QByteArray("1\tA\t01/02/2026\t\t\r\n1\tB\t01/02/2026\t\t\r\n");
    // The first line has three fields and gains two tabs when saved; in the second, "extra" is
    // lost. Both LF ends become CR LF.
    QTest::newRow("short line gets its empty fields, a sixth is dropped")
        << QByteArray("1\tA\t01/02/2026\n3\tB\t01/02/2026\t\t1y\textra\n")
        << QByteArray("1\tA\t01/02/2026\t\t\r\n3\tB\t01/02/2026\t\t1y\r\n");
    // The second line's E8 is followed by a tab, which UTF-8 does not allow, so that line is read
    // as Windows-1252 while the first stays UTF-8.
    QTest::newRow("accents in UTF-8 and Windows-1252 saved as ASCII")
        << QByteArray("1\tCitt\xc3\xa0 perch\xc3\xa9\t01/02/2026\t\t\r\n"
                      "1\tCaff\xe8\t01/02/2026\t\t\r\n")
        << QByteArray("1\tCitta perche\t01/02/2026\t\t\r\n1\tCaffe\t01/02/2026\t\t\r\n");
    // A due date has to be there but need not be a date: "domani" is kept, while the line with an
    // empty due date and the one that stops after its title are dropped.
    QTest::newRow("lines without title or due date dropped")
        << QByteArray("1\t\t01/02/2026\t\t\r\n1\tA\t\t\t\r\n1\tB\r\n4\tC\tdomani\t\t\r\n")
        << QByteArray("4\tC\tdomani\t\t\r\n");
}

void TestTaskFile::loadThenSaveGivesTheFileBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QVERIFY(WriteAll(m_path, file));
    TTaskList list;
    QVERIFY(LoadTasks(list));
    QVERIFY(SaveTasks(list));
    QCOMPARE(ReadAll(m_path), saved.isNull() ? file : saved);
}

void TestTaskFile::emptyListIsAnEmptyFile()
{
    QVERIFY(SaveTasks(TTaskList()));
    // An empty list still writes a file of 0 bytes. Loading it succeeds, unlike loading a missing
    // file, which fails and keeps the old list.
    QVERIFY(QFileInfo(m_path).isFile());
    QCOMPARE(QFileInfo(m_path).size(), 0);
    TTaskList list;
    QVERIFY(LoadTasks(list));
    QVERIFY(list.isEmpty());
}

void TestTaskFile::saveConvertsToAscii_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("e with grave accent") << QStringLiteral("Caffè è") << QByteArray("Caffe e");
    QTest::newRow("Italian accents")
        << QStringLiteral("perché più città ÀÈÌÒÙ") << QByteArray("perche piu citta AEIOU");
    // The emoji takes two UTF-16 units but is one character, so a loop over units that did not
    // join surrogate pairs would write two marks.
    QTest::newRow("emoji is one ?") << QStringLiteral("a😀b") << QByteArray("a?b");
    // Typed or pasted as a letter followed by a combining accent.
    QTest::newRow("decomposed accents")
        << QStringLiteral("Caffe\u0300 citta\u0300 n\u0303") << QByteArray("Caffe citta n");
    // Nothing before them to belong to: the title must not vanish.
    QTest::newRow("accents alone") << QStringLiteral("\u0301\u0300x") << QByteArray("?x");
    QTest::newRow("Chinese") << QStringLiteral("中文") << QByteArray("??");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
    QTest::newRow("euro sign") << QStringLiteral("€ 5") << QByteArray("? 5");
    // These letters have no decomposition into a base letter and an accent, so stripping accents
    // is not enough. Some grow: ß gives two letters, and so does Æ.
    QTest::newRow("letters without a diacritic")
        << QStringLiteral("Straße Æsir Øre Łódź đak") << QByteArray("Strasse AEsir Ore Lodz dak");
    // The no-break space becomes a plain one and the ellipsis three dots, so the saved title may
    // be longer than the one in the list.
    QTest::newRow("typographic marks") << QStringLiteral("l’atto “x” «y» a–b\u00a0c…")
                                       << QByteArray("l'atto \"x\" \"y\" a-b c...");
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("αЖ") << QByteArray("??");
    // Tabs and line ends separate fields and lines in the file, so inside a title each becomes one
    // space; CR LF therefore leaves two.
    QTest::newRow("line breaks inside a title")
        << QStringLiteral("Prima riga\r\nseconda\triga, piuttosto lunga\nfine")
        << QByteArray("Prima riga  seconda riga, piuttosto lunga fine");
    // The literals are split after \x01 because the b would be read as one more hex digit. The
    // size 4 is given since the text starts with NUL.
    QTest::newRow("other controls kept") << QString(QChar(0)) + QStringLiteral("a\x01"
                                                                               "b")
                                         << QByteArray("\0a\x01"
                                                       "b",
                                                       4);
    // The accent comes after 46 plain letters and digits, so a conversion that judged a text by
    // its beginning would miss it.
    QTest::newRow("long text with one accent at the end")
        << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJà")
        << QByteArray("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJa");
}

void TestTaskFile::saveConvertsToAscii()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, saved);
    TTaskList list;
    list.append(MakeTask(title));
    QVERIFY(SaveTasks(list));
    // The status 1 and the due date 01/01/2026 are what MakeTask gives when only a title is
    // passed.
    QCOMPARE(ReadAll(m_path), "1\t" + saved + "\t01/01/2026\t\t\r\n");
    QCOMPARE(list.ref(0).Title, title); // the list keeps the full text
}

namespace {

// Writes the byte-order mark and then two bytes for each UTF-16 unit. The euro sign, U+20AC,
// becomes AC 20 in little-endian order and 20 AC in big-endian.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

} // namespace

void TestTaskFile::loadDecodesOtherPrograms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("status");
    // The due date "D" is no date in any locale, so it comes back unchanged and these rows depend
    // on the decoding alone.
    QTest::newRow("UTF-8") << QByteArray("2\tPerch\xc3\xa9 citt\xc3\xa0 \xe2\x82\xac\tD\r\n")
                           << QStringLiteral("Perché città €") << 2;
    // The literal is split after the mark, or the 3 would be taken as another digit of \xbf.
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                              "3\tFa\xc3\xa7\tD\r\n")
                                                << QStringLiteral("Faç") << 3;
    // 93, 94 and 80 are the curly quotes and the euro sign in Windows-1252. 81 has no character
    // there and comes through as U+0081 instead of being lost.
    QTest::newRow("Windows-1252") << QByteArray("2\tPerch\xe9 \x93x\x94 \x80 \x81\tD\r\n")
                                  << QStringLiteral("Perché “x” € \u0081") << 2;
    // Each line is judged on its own: a Windows-1252 line elsewhere does not
    // garble this one.
    QTest::newRow("one bad byte on another line")
        << QByteArray("1\tCaff\xc3\xa8\tD\r\n1\t\xff\tD\r\n") << QStringLiteral("Caffè") << 1;
    QTest::newRow("UTF-16 LE with byte-order mark")
        << utf16(QStringLiteral("2\tPerché €\tD\r\n"), true) << QStringLiteral("Perché €") << 2;
    QTest::newRow("UTF-16 BE with byte-order mark")
        << utf16(QStringLiteral("3\tCittà\tD\r\n"), false) << QStringLiteral("Città") << 3;
    // The size 10 counts the NUL in the title, where an array made from the literal alone would
    // end.
    QTest::newRow("NUL and control characters")
        << QByteArray("1\ta\0b\x01\tD\r\n", 10) << QStringLiteral("a") + QChar(0) + u'b' + QChar(1)
        << 1;
}

void TestTaskFile::loadDecodesOtherPrograms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(int, status);
    QVERIFY(WriteAll(m_path, bytes));
    TTaskList list;
    QVERIFY(LoadTasks(list));
    // Some rows hold a second line that is there to disturb the first, so more than one task may
    // be loaded and the first is the one checked.
    QVERIFY(list.count() >= 1);
    QCOMPARE(list.ref(0).Title, title);
    QCOMPARE(list.ref(0).ImageIndex, status);
    QCOMPARE(list.ref(0).DueDate, QStringLiteral("D"));
}

void TestTaskFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("1\tA\tD\r\n2\tB\tD\r\n");
    QTest::newRow("LF only") << QByteArray("1\tA\tD\n2\tB\tD\n");
    QTest::newRow("CR only") << QByteArray("1\tA\tD\r2\tB\tD\r");
    QTest::newRow("no final line end") << QByteArray("1\tA\tD\r\n2\tB\tD");
    // Dropped here are empty lines, one of blanks, one without tabs and one with an empty title. A
    // and B must still come out with their own fields.
    QTest::newRow("blank and invalid lines")
        << QByteArray("\r\n1\tA\tD\r\n\r\n\n   \r\njunk\r\n1\t\tD\r\n2\tB\tD\r\n\r\n");
    // LF followed by CR is not one line end but two, with an empty line between them that gives no
    // task.
    QTest::newRow("mixed") << QByteArray("1\tA\tD\n\r2\tB\tD\r\n");
}

void TestTaskFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(WriteAll(m_path, bytes));
    TTaskList list;
    QVERIFY(LoadTasks(list));
    QCOMPARE(Titles(list), QStringList({"A", "B"}));
    // B's status is 2 and A's is 1, so this also shows that the fields stayed with their own line.
    QCOMPARE(list.ref(1).ImageIndex, 2);
    // The lines must come without their ends: a CR left behind would end up in the last field of a
    // task.
    for (const QString &line : ReadTaskFileLines(m_path))
        QVERIFY(!line.contains(u'\r') && !line.contains(u'\n'));
}

void TestTaskFile::loadGivesWhatEachLineSays_data()
{
    // There is no column of expected values: the test works them out from the lines, so a row
    // added here needs its bytes and nothing else.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fields and statuses")
        << QByteArray("x\tA\t01/02/2026\r\n9\tB\t02/02/2026\t\t\t\textra\r\n-3\tC\tD\r\n"
                      " 2\tD\t01/01/2026\r\n12\tE\t1/1/2026\t3/1/2026\t1m\r\n\t\tF\r\n"
                      "2\tG\t\r\n3\t\t01/01/2026\r\n1\tH\r\n4\tI\t01/01/2026 10:30\t\t\r\n");
    QTest::newRow("byte-order mark at the start and inside")
        << QByteArray("\xef\xbb\xbf"
                      "1\tA\tD\r\n1\t\xef\xbb\xbfT\t\xef\xbb\xbf"
                      "01/01/2026\t\xef\xbb\xbf\r\n");
    // The first line's recurrence is an e followed by a combining grave accent. Loading may give
    // it back as one composed letter, which is why the test normalizes both sides before
    // comparing.
    QTest::newRow("lines in UTF-8 and in Windows-1252") << QByteArray(
        "1\tCitt\xc3\xa0\t01/01/2026\t\te\xcc\x80\r\n2\tCitt\xe0\t01/01/2026\t\t\xe0\t\xff\r\n"
        "3\tA\t2026-01-02\t2/1/2026\r\n");
    // This local name hides the utf16() helper above, so the bytes are put together by hand: FF
    // FE, then the units as a little-endian machine holds them in memory.
    const QString utf16 = QStringLiteral("1\tA\t01/12/2026\r\n");
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xff\xfe") +
               QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
    // Both lines carry the same texts, so the second one can meet what reading the first has left
    // to share. The A0 after the date is a no-break space.
    QTest::newRow("Windows-1252 dates and recurrences")
        << QByteArray("1\tA\t01/01/2026\xa0\t\xe8\t1m\xe9\r\n1\tB\t01/01/2026\xa0\t\xe8\t1m\xe9\n");
    // Both lines carry the same 40-character texts, so each task must get its full date texts
    // although they repeat.
    QTest::newRow("date texts too long to share")
        << QByteArray("1\tA\t" + QByteArray(40, '7') + "\t" + QByteArray(40, '8') + "\r\n1\tB\t" +
                      QByteArray(40, '7') + "\t" + QByteArray(40, '8') + "\r\n");
    // More distinct dates than the shared texts' first table holds.
    QByteArray many;
    for (int i = 0; i < 3000; ++i)
        many += "1\tT" + QByteArray::number(i) + "\t" +
                QDate(2020, 1, 1).addDays(i % 1500).toString(u"dd/MM/yyyy").toLatin1() + "\t" +
                (i % 3 ? QByteArray() : QByteArray("05/05/2025")) + "\t\r\n";
    // The 3000 tasks use 1500 due dates, each twice: tasks 0 and 1500 are both due on 01/01/2020.
    // One task in three also has the same start date, and the others have none.
    QTest::newRow("many dates") << many;
}

void TestTaskFile::loadGivesWhatEachLineSays()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(WriteAll(m_path, bytes));
    TTaskList list;
    QVERIFY(LoadTasks(list));

    // What each line of the whole decoded file says, one line at a time,
    // with the dates in the window's form.
    TTaskList expected;
    const TStoredDateConverter dates;
    // TaskItemFromLine is called for bad lines as well, before the validity check, so that the
    // gaps between identities match those of the load.
    for (const QString &line : ReadTaskFileLines(m_path)) {
        TTaskItem item = TaskItemFromLine(line);
        item.DueDate = dates.toLocal(item.DueDate);
        item.StartDate = dates.toLocal(item.StartDate);
        if (IsTaskItemValid(item))
            expected.append(item);
    }
    // The counts are compared first, because the loop below uses one index for both lists.
    QCOMPARE(list.count(), expected.count());
    const TDateDaysParser parse;
    for (qsizetype i = 0; i < list.count(); ++i) {
        const TTaskItem &got = list.ref(i);
        const TTaskItem &want = expected.ref(i);
        // The fields are compared one by one because whole tasks would differ: the two readings
        // gave them different identities.
        QCOMPARE(got.ImageIndex, want.ImageIndex);
        QCOMPARE(got.Title, want.Title);
        QCOMPARE(got.DueDate, want.DueDate);
        QCOMPARE(got.StartDate, want.StartDate);
        // Recurrence texts are shared between tasks in composed form; the same
        // letters, and saved alike.
        QCOMPARE(got.Recurring.text().normalized(QString::NormalizationForm_C),
                 want.Recurring.text().normalized(QString::NormalizationForm_C));
        // Every line, blank or bad, took an identity.
        QCOMPARE(got.InternalID - list.ref(0).InternalID,
                 want.InternalID - expected.ref(0).InternalID);
        // The days kept while reading are those a parse of the texts gives.
        qint64 kept = 0, parsed = 0;
        // Both the result and the day written to the last argument are compared. The two variables
        // are equal again when startDay is called, so a call that writes nothing cannot make them
        // differ.
        QCOMPARE(list.dueDay(i, parse, kept), expected.dueDay(i, parse, parsed));
        QCOMPARE(kept, parsed);
        QCOMPARE(list.startDay(i, parse, kept), expected.startDay(i, parse, parsed));
        QCOMPARE(kept, parsed);
    }
}

void TestTaskFile::loadIntoNonEmptyListTakesASnapshot()
{
    QVERIFY(WriteAll(m_path, "1\tFrom file\tD\r\n"));
    TTaskList list;
    QVERIFY(LoadTasks(list)); // the empty list at start: nothing to undo
    QVERIFY(UndoHistory().isEmpty());

    // Now the list has tasks to lose. The load replaces them and does not add to them, and a
    // single undo must bring back the list as it was.
    list = MakeList({"a", "b"});
    const TTaskList before = list;
    QVERIFY(LoadTasks(list));
    QCOMPARE(Titles(list), QStringList({"From file"}));
    QCOMPARE(UndoHistory().count(), 1);
    UndoLast(list);
    QVERIFY(list == before);
}

void TestTaskFile::missingFileKeepsTheList_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("no file") << false;
    // Something exists at the path here, so a check for existence alone would not be enough to
    // tell that the load must fail.
    QTest::newRow("a folder in its place") << true;
}

void TestTaskFile::missingFileKeepsTheList()
{
    QFETCH(bool, folder);
    if (folder)
        QDir().mkpath(m_path);
    TTaskList list = MakeList({"kept"});
    const TTaskList before = list;
    // A failed load must leave the list untouched and take no undo snapshot, since there is
    // nothing to go back to.
    QVERIFY(!LoadTasks(list));
    QVERIFY(list == before);
    QVERIFY(UndoHistory().isEmpty());
    // The user gets one message while the log gets three lines, from the outcome down to the
    // cause.
    QCOMPARE(m_prompt->messages, QStringList({QStringLiteral("Error loading from ") + m_path}));
    QStringList errors = LogLines().filter(QStringLiteral("[ERROR] "));
    QCOMPARE(errors.size(), 3);
    // The first log line carries just the last 30 characters of the path; the two after it carry
    // the whole path.
    QVERIFY(errors[0].endsWith(QStringLiteral("[ERROR] Error loading ") + m_path.right(30)));
    QVERIFY(errors[1].endsWith(QStringLiteral("[ERROR] Error loading from ") + m_path +
                               QStringLiteral(" - previous list kept")));
    QVERIFY(errors[2].endsWith(QStringLiteral("[ERROR] Unable to open file ") + m_path));
}

void TestTaskFile::saveBacksUpTheOldFile()
{
    QVERIFY(SaveTasks(MakeList({"one"})));
    // The list of entries is exact, so it also shows that a save that went well leaves no log file
    // and no temporary file.
    QCOMPARE(folderEntries(), QStringList({"tasks.tsv"})); // first save: no backup
    const QByteArray first = ReadAll(m_path);
    QVERIFY(SaveTasks(MakeList({"two"})));
    // The name comes from the time the fixed clock gave during the save; with the real clock it
    // could differ by a second.
    const QString backup = BackupFileName(m_now);
    QCOMPARE(folderEntries(), QStringList({"tasks.tsv", backup}));
    // The backup holds the bytes of the file before the second save, not those of the new list.
    QCOMPARE(ReadAll(m_home->storage() + u'/' + backup), first);
    QCOMPARE(ReadAll(m_path), QByteArray("1\ttwo\t01/01/2026\t\t\r\n"));
    // The backup is a file apart: another program writing the task file in
    // place leaves it as it was.
    QVERIFY(WriteAll(m_path, "1\tthree\t01/01/2026\t\t\r\n"));
    QCOMPARE(ReadAll(m_home->storage() + u'/' + backup), first);
}

// The first makes the writing itself fail partway, the second lets the new bytes be written but
// not put in place of the old.
enum class Failure { FileSizeLimit, TargetIsAFolder };

void TestTaskFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("disk full (file size limit)") << Failure::FileSizeLimit;
    QTest::newRow("cannot replace the old file") << Failure::TargetIsAFolder;
}

void TestTaskFile::failedSaveKeepsTheOldFile()
{
    QFETCH(Failure, failure);
    QString path = m_path;
    QByteArray old = "1\told\tD\r\n";
    if (failure == Failure::TargetIsAFolder) {
        path = m_home->storage() + QStringLiteral("/folder.tsv");
        // The inner folder gives the check below something to look for: it would be gone if the
        // save had cleared the way for its file.
        QDir().mkpath(path + QStringLiteral("/inside"));
    } else {
        QVERIFY(WriteAll(path, old));
    }
    // Each title has at least 38 characters, so 2000 tasks take more than 76000 bytes, well over
    // the limit of 16384 set below.
    TTaskList list;
    for (int i = 0; i < 2000; ++i)
        list.append(MakeTask(QStringLiteral("a fairly long title to fill the file %1").arg(i)));

    // Starts as true, so the test fails if the save is not run inside the limit or does not report
    // its failure.
    bool saved = true;
    if (failure == Failure::FileSizeLimit) {
        // The limit holds just for the call in the lambda, so reading the old file and the log
        // afterwards is not affected by it.
        WithFileSizeLimit(16 * 1024, [&] { saved = SaveTasksToFile(path, list); });
    } else {
        saved = SaveTasksToFile(path, list);
    }

    QVERIFY(!saved);
    if (failure == Failure::FileSizeLimit)
        QCOMPARE(ReadAll(path), old);
    else
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QCOMPARE(m_prompt->messages, QStringList({QStringLiteral("Error saving file ") + path}));
    const QStringList errors = LogLines().filter(QStringLiteral("[ERROR] "));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].endsWith(QStringLiteral("[ERROR] Error saving file ") + path));
    // No temporary file is left behind, and no backup was made.
    QStringList expected({"kelvra.log", QFileInfo(path).fileName()});
    // The entries come sorted by name: "folder.tsv" goes before "kelvra.log" but "tasks.tsv" after
    // it, so the expected pair has to be sorted too.
    expected.sort();
    QCOMPARE(folderEntries(), expected);
}

void TestTaskFile::saveWithoutStorageFolderWritesNothing()
{
    // A file where the storage folder should be: the folder cannot be made.
    QDir(m_home->storage()).removeRecursively();
    QVERIFY(WriteAll(m_home->storage(), "not a folder"));
    // An empty text is how StorageFolder() says that there is no folder. Joined with "/tasks.tsv"
    // it would name a file at the root of the disk.
    QVERIFY(StorageFolder().isEmpty());
    // Noted before the save because the machine may have such a file already; what matters is that
    // the save does not make one.
    const bool rootHadTaskFile = QFile::exists(QStringLiteral("/tasks.tsv"));
    QVERIFY(!SaveTasks(MakeList({"a"})));
    QCOMPARE(QFile::exists(QStringLiteral("/tasks.tsv")), rootHadTaskFile);
    // This failure is told by the return value alone, with no message to the user, unlike a save
    // that fails while writing.
    QVERIFY(m_prompt->messages.isEmpty());
    QCOMPARE(ReadAll(m_home->storage()), QByteArray("not a folder"));
}

void TestTaskFile::badInputLoadsWhatItCan()
{
    // 20 MB of random bytes with a few good lines in between.
    QRandomGenerator random(20240921);
    QByteArray bytes;
    for (int chunk = 0; chunk < 20; ++chunk) {
        // The memory can start uninitialized because fillRange writes all of it: 1048576 bytes are
        // 262144 numbers of four bytes.
        QByteArray noise(1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        // The CR LF after the noise ends its last line; without it the good line would become the
        // tail of a random one and be lost.
        bytes += noise + "\r\n3\tGood " + QByteArray::number(chunk) + "\t01/01/2026\t\t\r\n";
    }
    QVERIFY(WriteAll(m_path, bytes));
    TTaskList list;
    QVERIFY(LoadTasks(list));
    // The good titles are looked up by name and not counted, since random bytes may happen to form
    // tasks of their own.
    for (int chunk = 0; chunk < 20; ++chunk)
        QVERIFY(Titles(list).contains(QStringLiteral("Good %1").arg(chunk)));
    for (const TTaskItem &item : list)
        QVERIFY(IsTaskItemValid(item));

    // A 1 MB title and NUL bytes survive a save and a load.
    QString huge(1024 * 1024, u'x');
    // The title begins with NUL, so any step that took it for a C string would see an empty title
    // and drop the task.
    huge[0] = QChar(0);
    list = MakeList({huge, QStringLiteral("after")});
    QVERIFY(SaveTasks(list));
    TTaskList loaded;
    QVERIFY(LoadTasks(loaded));
    QCOMPARE(Titles(loaded), Titles(list));
}

void TestTaskFile::datesKeepTheirDayAcrossLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("inFile"); // due and start date of the line read
    QTest::addColumn<QString>("shown");  // the text the window holds
    QTest::addColumn<QString>("saved");  // the text the next save writes

    QTest::newRow("Italian file, Italian desk") << "it_IT"
                                                << "02/12/2026"
                                                << "02/12/2026"
                                                << "02/12/2026";
    // Either number could be the month. The file's order is day first, so this is 2 December,
    // shown as 12/2/2026 and saved as it was.
    QTest::newRow("Italian file, US laptop") << "en_US"
                                             << "02/12/2026"
                                             << "12/2/2026"
                                             << "02/12/2026";
    // Read as 2 March. The window shows it unpadded, as that locale does, while the save pads it
    // to two digits.
    QTest::newRow("unpadded day and month") << "en_US"
                                            << "2/3/2026"
                                            << "3/2/2026"
                                            << "02/03/2026";
    QTest::newRow("ISO date") << "en_US"
                              << "2026-12-20"
                              << "12/20/2026"
                              << "20/12/2026";
    QTest::newRow("ISO date, Italian desk") << "it_IT"
                                            << "2026-12-20"
                                            << "20/12/2026"
                                            << "20/12/2026";
    // There is no month 19, so the text cannot be day first and is read in the locale's own order
    // as 19 October. The save turns it round, and from then on it reads like any other date.
    QTest::newRow("older US file") << "en_US"
                                   << "10/19/2027"
                                   << "10/19/2027"
                                   << "19/10/2027";
    // The day is converted and the rest of the text is carried along as it stands, both ways.
    QTest::newRow("date with a time of day") << "en_US"
                                             << "20/12/2026 14:30"
                                             << "12/20/2026 14:30"
                                             << "20/12/2026 14:30";
    QTest::newRow("C locale") << "C"
                              << "02/12/2026"
                              << "2026-12-02"
                              << "02/12/2026";
    QTest::newRow("no date at all") << "en_US"
                                    << "domani"
                                    << "domani"
                                    << "domani";
    // It has the form of a date but names no real day. It is kept as typed, not moved to a day in
    // March.
    QTest::newRow("impossible date") << "it_IT"
                                     << "31/02/2026"
                                     << "31/02/2026"
                                     << "31/02/2026";
    // Spelled in ASCII, "¹" would be a 1, and the text a date of its own.
    QTest::newRow("no date, with a superscript one") << "it_IT"
                                                     << "¹/10/2026"
                                                     << "¹/10/2026"
                                                     << "?/10/2026";
    QTest::newRow("date with accented words after") << "en_US"
                                                    << "20/12/2026 più tardi"
                                                    << "12/20/2026 più tardi"
                                                    << "20/12/2026 piu tardi";
}

void TestTaskFile::datesKeepTheirDayAcrossLocales()
{
    QFETCH(QString, locale);
    QFETCH(QString, inFile);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    // Replaces the Italian locale that init() has set, and has to come before the load, which
    // writes the dates in the window's form.
    QLocale::setDefault(locale == QStringLiteral("C") ? QLocale::c() : QLocale(locale));
    // In Latin-1 the superscript one is the byte B9 and ù is F9. Neither is valid UTF-8 where it
    // stands, so those lines are read as Windows-1252.
    QVERIFY(
        WriteAll(m_path, "3\tUdienza\t" + inFile.toLatin1() + '\t' + inFile.toLatin1() + "\t\r\n"));

    TTaskList list;
    QVERIFY(LoadTasks(list));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.ref(0).DueDate, shown);
    QCOMPARE(list.ref(0).StartDate, shown);

    QVERIFY(SaveTasks(list));
    // The same list is saved under the same locale, so this shows that the change made by the load
    // is undone by the save.
    QCOMPARE(ReadAll(m_path),
             "3\tUdienza\t" + saved.toLatin1() + '\t' + saved.toLatin1() + "\t\r\n");
}

void TestTaskFile::largeListIsSavedWhole_data()
{
    QTest::addColumn<QString>("locale");
    // The window's text can go to the file as it is here, while in the next row each date has to
    // be turned from month first to day first.
    QTest::newRow("stored form is the window's") << "it_IT";
    QTest::newRow("window writes month first") << "en_US";
}

// Some mebibytes of tasks, so the file is written in more than one piece:
// many tasks share each date text, some date texts are their own, and the
// shared ones are more than the writer keeps at once.
void TestTaskFile::largeListIsSavedWhole()
{
    QFETCH(QString, locale);
    // Must come before the tasks are made, because DateText writes in the default locale and the
    // shared texts below are built with it.
    QLocale::setDefault(QLocale(locale));
    TTaskList list;
    QByteArray expected;
    const QDate first(2025, 3, 1);
    // These are 1 March and 10 April 2025. Their days and months can be swapped and still give a
    // date, so a wrong order shows up as a different day, not as an error.
    const QString shared[] = {DateText(first), DateText(first.addDays(40))};
    for (int i = 0; i < 40000; ++i) {
        // The due dates run through 3000 different days and then start again, while one task in
        // five takes one of the two shared texts instead.
        const QDate due = first.addDays(i % 3000);
        TTaskItem task = MakeTask(QStringLiteral("Udienza n. %1 Rossi c. Bianchi").arg(i), i % 6,
                                  i % 5 == 0 ? shared[i % 2] : DateText(due));
        if (i % 7 == 0)
            task.StartDate = shared[(i / 7) % 2];
        list.append(task);
        // Works out the stored form with QLocale alone, apart from the converter under test. In
        // en_US, 4/10/2025 is read as 10 April and becomes 10/04/2025; an empty start date stays
        // empty.
        const auto stored = [&](const QString &text) {
            return text.isEmpty() ? QByteArray()
                                  : QLocale(locale)
                                        .toDate(text, ShortDatePattern())
                                        .toString(QStringLiteral("dd/MM/yyyy"))
                                        .toLatin1();
        };
        expected += QByteArray::number(i % 6) + '\t' + task.Title.toString().toLatin1() + '\t' +
                    stored(task.DueDate) + '\t' + stored(task.StartDate) + "\t\r\n";
    }
    // Guards the test itself: if the tasks were made fewer or shorter and the file fell under one
    // mebibyte, it might be written in a single piece.
    QVERIFY(expected.size() > 1 << 20);

    QVERIFY(SaveTasks(list));
    QCOMPARE(ReadAll(m_path), expected);
    // The bytes built in memory must be those that the save put on disk.
    QCOMPARE(TaskFileBytes(list), expected);
}

void TestTaskFile::largeFileIsReadAsAWhole_data()
{
    // The three line ends differ in length or in their last byte, so the place where the file is
    // cut must be found correctly for each.
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

// A file of some mebibytes is read a piece at a time, two pieces at once on
// two threads; what comes out is what the same bytes give read at once, a
// line end split between two pieces and lines in other encodings included,
// and every line, blank or bad, took its identity in turn. The first line's
// length puts a line end across the first mebibyte's end.
void TestTaskFile::largeFileIsReadAsAWhole()
{
    QFETCH(QByteArray, lineEnd);
    const QByteArray line = "2\tUdienza Rossi c. Bianchi\t15/10/2026\t\t1m";
    // With CR LF a line takes 41 + 2 = 43 bytes. Then 1048577 % 43 is 22, so the first line gets
    // 43 + 22 = 65 bytes, and 24384 lines more end at byte 1048577: CR is the last byte of the
    // first mebibyte and LF the first of the second.
    const qsizetype length = line.size() + lineEnd.size();
    // A line end begins at the first mebibyte's last byte.
    const qsizetype first = length + ((1 << 20) - 1 + lineEnd.size()) % length;
    // The 15 counts the bytes around the title: two before it and 13 after it. With CR LF a line
    // of 65 bytes leaves room for 48 letters.
    QByteArray bytes =
        "1\t" + QByteArray(first - 15 - lineEnd.size(), 'A') + "\t01/01/2026\t\t" + lineEnd;
    QCOMPARE(bytes.size(), first);
    // The odd lines start at 30000, past the first mebibyte: 30000 lines of 42 bytes are already
    // 1260000. Earlier ones would have other lengths and shift the line end away from the
    // boundary.
    for (int i = 0; bytes.size() < 5 << 20; ++i) {
        if (i >= 30000 && i % 1000 == 7)
            bytes += "3\tCaff\xC3\xA8 N\xC3\xA9\t02/02/2026\t\t" + lineEnd;
        else if (i >= 30000 && i % 1000 == 8)
            bytes += "4\tPerch\xE9\t03/03/2026\t\t" + lineEnd;
        else if (i >= 30000 && i % 997 == 500)
            bytes += lineEnd; // blank
        else if (i >= 30000 && i % 991 == 500)
            bytes += "1\tno due date" + lineEnd;
        else
            bytes += line + lineEnd;
    }
    // Checks the sum above on the real bytes. If the sample line or the loop is changed and the
    // line end moves, the test stops here instead of passing without a split.
    QCOMPARE(bytes.at((1 << 20) - 1), lineEnd.front());
    QVERIFY(WriteAll(m_path, bytes));

    TTaskList loaded;
    QVERIFY(LoadTasks(loaded));
    // NextTaskID() takes an identity itself. Called right after each reading, it tells how many
    // that reading used, counted from its first task.
    const qint64 afterLoad = NextTaskID();
    // The plain reading that the load is measured against: the same bytes in one call, without a
    // file.
    const TTaskList whole = TaskListFromBytes(bytes);
    const qint64 afterWhole = NextTaskID();
    // The two readings start from different identities, so distances are compared and not the
    // numbers themselves. This one also covers lines after the last task.
    QCOMPARE(afterLoad - loaded.ref(0).InternalID, afterWhole - whole.ref(0).InternalID);
    QCOMPARE(loaded.count(), whole.count());
    for (qsizetype i = 0; i < whole.count(); ++i) {
        TTaskItem expected = whole.ref(i);
        // Every line takes an identity: the same steps between them.
        QCOMPARE(loaded.ref(i).InternalID - loaded.ref(0).InternalID,
                 expected.InternalID - whole.ref(0).InternalID);
        // Now that the distance is known to be right, the identity is made equal so that whole
        // items can be compared.
        expected.InternalID = loaded.ref(i).InternalID;
        QCOMPARE(loaded.ref(i), expected);
    }
    // Each line used an identity, so fewer tasks than identities means that the blank lines and
    // those without a due date were really in the file.
    QVERIFY(loaded.count() < afterLoad - loaded.ref(0).InternalID); // lines without a task
    // Looking in one list is enough, since the loop has shown both equal. The two titles come from
    // the UTF-8 and the Windows-1252 lines.
    const QStringList titles = Titles(whole);
    QVERIFY(titles.contains(QStringLiteral("Caffè Né")));
    QVERIFY(titles.contains(QStringLiteral("Perché")));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTaskFile)
#include "tst_taskfile.moc"
