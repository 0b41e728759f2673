#include "core/model/textarena.h"

#include <QTest>
#include <memory>

using namespace kelvra;

// The texts of an arena share blocks of characters; each must still behave
// as a QString of its own: terminated, unchanged by what happens to the
// others or to the arena, and copied out before it is changed.
class TestTextArena : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsAreWholeStringsOfTheirOwn();
    void sameTextIsGivenOnce();
    void textsOutliveTheArenaAndEachOther();
    void changingATextLeavesItsNeighbours();
    void manyTextsFillMoreThanOneBlock();
};

void TestTextArena::textsAreWholeStringsOfTheirOwn()
{
    TTextArena arena;
    const QString latin = arena.internLatin1("Udienza Rossi");
    const QString accented = arena.intern(u"Caffè Né Più");
    QCOMPARE(latin, QStringLiteral("Udienza Rossi"));
    QCOMPARE(accented, QStringLiteral("Caffè Né Più"));
    // Terminated where the text ends, as the characters of any QString are.
    QCOMPARE(latin.utf16()[latin.size()], u'\0');
    QCOMPARE(accented.utf16()[accented.size()], u'\0');
    QVERIFY(arena.internLatin1("").isEmpty());
    // A text too long to share is a plain copy.
    const QString longText(5000, u'x');
    QCOMPARE(arena.intern(longText), longText);
}

void TestTextArena::sameTextIsGivenOnce()
{
    TTextArena arena;
    const QString first = arena.internLatin1("Perizia");
    const QString again = arena.internLatin1("Perizia");
    QCOMPARE(again.constData(), first.constData());
    const QString accented = arena.intern(u"Perizia è");
    QCOMPARE(arena.intern(u"Perizia è").constData(), accented.constData());
    // A text that begins another is a text of its own.
    QCOMPARE(arena.internLatin1("Periz"), QStringLiteral("Periz"));
    QVERIFY(arena.internLatin1("Periz").constData() != first.constData());
}

void TestTextArena::textsOutliveTheArenaAndEachOther()
{
    auto arena = std::make_unique<TTextArena>();
    QString kept = arena->internLatin1("Termine per l'appello");
    QString other = arena->internLatin1("Comparsa conclusionale");
    arena.reset();
    other = QString();
    QCOMPARE(kept, QStringLiteral("Termine per l'appello"));
    // The last owner of its block may grow it in place.
    kept += QStringLiteral(" - sentenza n. 12");
    QCOMPARE(kept, QStringLiteral("Termine per l'appello - sentenza n. 12"));
}

void TestTextArena::changingATextLeavesItsNeighbours()
{
    TTextArena arena;
    QString first = arena.internLatin1("Replica");
    const QString second = arena.internLatin1("Ricorso");
    first += QStringLiteral(" tardiva");
    first[0] = u'r';
    QCOMPARE(first, QStringLiteral("replica tardiva"));
    QCOMPARE(second, QStringLiteral("Ricorso"));
    QCOMPARE(arena.internLatin1("Replica"), QStringLiteral("Replica"));
}

void TestTextArena::manyTextsFillMoreThanOneBlock()
{
    TTextArena arena;
    QList<QString> texts;
    for (int i = 0; i < 300000; ++i)
        texts << arena.internLatin1(QByteArray("Udienza R.G. ") + QByteArray::number(i % 200000));
    for (int i = 0; i < 300000; ++i)
        QCOMPARE(texts[i], QStringLiteral("Udienza R.G. ") + QString::number(i % 200000));
    // Remembered up to a point, and every text right past it too.
    QCOMPARE(texts[200000].constData(), texts[0].constData());
}

QTEST_GUILESS_MAIN(TestTextArena)
#include "tst_textarena.moc"
