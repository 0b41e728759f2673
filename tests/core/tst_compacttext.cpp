#include "core/model/compacttext.h"
#include "core/model/textarena.h"

#include <QTest>
#include <memory>
#include <thread>
#include <vector>

using namespace kelvra;

// A compact text must read, compare and order exactly as the QString of its
// characters, whichever form it takes, and live on as long as any copy of it
// whatever becomes of the arena, the slab it lies in or the thread that
// made it.
class TestCompactText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsItsCharacters_data();
    void readsAsItsCharacters();
    void comparesAsQString();
    void sameTextIsGivenOnce();
    void textsOutliveTheArenaTheirThreadAndEachOther();
    void manyTextsFillMoreThanOneSlab();
};

void TestCompactText::readsAsItsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("latin1");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ASCII") << QStringLiteral("Udienza Rossi") << true;
    QTest::newRow("accents") << QStringLiteral("Caffè Né Più ÿ") << true;
    QTest::newRow("NUL inside") << QString(QStringLiteral("a\0b").data(), 3) << true;
    QTest::newRow("euro") << QStringLiteral("Parcella 300 €") << false;
    QTest::newRow("outside the BMP") << QStringLiteral("Udienza 📅") << false;
    QTest::newRow("large") << QString(40000, u'x') << true;
    QTest::newRow("large wide") << QString(20000, u'€') << false;
}

void TestCompactText::readsAsItsCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, latin1);
    const TCompactText compact(text);
    QCOMPARE(compact.isLatin1(), latin1);
    QCOMPARE(compact.size(), text.size());
    QCOMPARE(compact.isEmpty(), text.isEmpty());
    QCOMPARE(compact.toString(), text);
    QVERIFY(compact == text);
    for (qsizetype k = 0; k < text.size(); k += 97)
        QCOMPARE(compact.at(k), text.at(k).unicode());
    QCOMPARE(compact.visit([](auto view) { return view.toString(); }), text);
    if (latin1)
        QVERIFY(TCompactText::fromLatin1(text.toLatin1()) == compact);
}

void TestCompactText::comparesAsQString()
{
    // Pairs across the two forms, beginnings of each other, and units on
    // either side of the Latin-1 range.
    const QStringList texts = {QString(),
                               QStringLiteral("a"),
                               QStringLiteral("ab"),
                               QStringLiteral("abc€"),
                               QStringLiteral("abcé"),
                               QStringLiteral("abcÿz"),
                               QString(QStringLiteral("ab\0").data(), 3),
                               QStringLiteral("Ā"),
                               QStringLiteral("ÿ"),
                               QStringLiteral("\U0001F4C5"),
                               QStringLiteral("Z")};
    for (const QString &left : texts) {
        for (const QString &right : texts) {
            const int expected = QStringView(left).compare(QStringView(right));
            const int got = TCompactText(left).compare(TCompactText(right));
            QVERIFY2((got > 0) - (got < 0) == (expected > 0) - (expected < 0),
                     qPrintable(left + QStringLiteral(" / ") + right));
            QCOMPARE(TCompactText(left) == TCompactText(right), left == right);
            QCOMPARE(TCompactText(left) == right, left == right);
        }
    }
}

void TestCompactText::sameTextIsGivenOnce()
{
    TTextArena arena;
    const TCompactText first = arena.internLatin1("Perizia");
    QCOMPARE(arena.internLatin1("Perizia").data(), first.data());
    // The same characters in UTF-16 find the Latin-1 text.
    QCOMPARE(arena.intern(u"Perizia").data(), first.data());
    const TCompactText euro = arena.intern(u"Perizia €");
    QCOMPARE(arena.intern(u"Perizia €").data(), euro.data());
    // A text that begins another is a text of its own.
    QVERIFY(arena.internLatin1("Periz") == QStringLiteral("Periz"));
    QVERIFY(arena.internLatin1("Periz").data() != first.data());
    QVERIFY(arena.internLatin1("").isEmpty());
    // A text too long to share is a text of its own, whole.
    const QString longText(5000, u'x');
    QVERIFY(arena.intern(longText) == longText);
}

void TestCompactText::textsOutliveTheArenaTheirThreadAndEachOther()
{
    auto arena = std::make_unique<TTextArena>();
    TCompactText kept = arena->internLatin1("Termine per l'appello");
    TCompactText other = arena->internLatin1("Comparsa conclusionale");
    arena.reset();
    other = TCompactText();
    QVERIFY(kept == QStringLiteral("Termine per l'appello"));

    // Made on a thread that then ends, and let go of on this one: the
    // thread's slab is given back once both are gone (a leak would be
    // reported by the sanitizer).
    TCompactText made;
    TCompactText large;
    std::thread([&] {
        made = TCompactText(u"Ricorso in appello");
        large = TCompactText(QString(30000, u'y'));
    }).join();
    QVERIFY(made == QStringLiteral("Ricorso in appello"));
    QCOMPARE(large.size(), 30000);
    const TCompactText copy = made;
    made = TCompactText();
    QVERIFY(copy == QStringLiteral("Ricorso in appello"));
}

void TestCompactText::manyTextsFillMoreThanOneSlab()
{
    TTextArena arena;
    std::vector<TCompactText> texts;
    for (int i = 0; i < 300000; ++i)
        texts.push_back(
            arena.internLatin1(QByteArray("Udienza R.G. ") + QByteArray::number(i % 200000)));
    for (int i = 0; i < 300000; i += 7)
        QVERIFY(texts[size_t(i)] == QStringLiteral("Udienza R.G. ") + QString::number(i % 200000));
    // Remembered up to a point, and every text right past it too.
    QCOMPARE(texts[200000].data(), texts[0].data());
}

QTEST_GUILESS_MAIN(TestCompactText)
#include "tst_compacttext.moc"
