#include "testsession.h"
#include "ui/style/icons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace kelvra;

namespace {

bool PaintsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void everyListIsWholeWithoutATheme_data();
    void everyListIsWholeWithoutATheme();
    void statusSquaresShowTheStatusColours_data();
    void statusSquaresShowTheStatusColours();
};

void TestIcons::everyListIsWholeWithoutATheme_data()
{
    const TImageLists &lists = TImageLists::instance();
    QTest::addColumn<QList<QIcon>>("list");
    QTest::addColumn<int>("size");
    QTest::newRow("imglistSquares") << lists.imglistSquares << 6;
    QTest::newRow("imglstTab") << lists.imglstTab << 3;
    QTest::newRow("imglstMenu") << lists.imglstMenu << 12;
    QTest::newRow("imglstPopup") << lists.imglstPopup << 6;
    QTest::newRow("imglistNetIcons") << lists.imglistNetIcons << 7;
}

void TestIcons::everyListIsWholeWithoutATheme()
{
    QFETCH(QList<QIcon>, list);
    QFETCH(int, size);
    QCOMPARE(list.size(), size);
    for (int i = 0; i < list.size(); ++i)
        QVERIFY2(PaintsSomething(list.at(i)), qPrintable(QString::number(i)));
    QVERIFY(TImageLists::at(list, size).isNull());
    QVERIFY(TImageLists::at(list, -1).isNull());
}

void TestIcons::statusSquaresShowTheStatusColours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("gray") << 0 << QRgb(0xFF808080);
    QTest::newRow("blue") << 1 << QRgb(0xFF1E90FF);
    QTest::newRow("yellow") << 2 << QRgb(0xFFFFFF00);
    QTest::newRow("orange") << 3 << QRgb(0xFFFFA500);
    QTest::newRow("red") << 4 << QRgb(0xFFFF0000);
    QTest::newRow("green") << 5 << QRgb(0xFF32CD32);
}

void TestIcons::statusSquaresShowTheStatusColours()
{
    QFETCH(int, status);
    QFETCH(QRgb, color);
    QCOMPARE(StatusColor(status).rgba(), color);
    // The fill ends in the plain colour at the bottom of the square.
    const QImage image = StatusSquareIcon(status).pixmap(QSize(48, 48)).toImage();
    const QColor bottom = image.pixelColor(24, 44);
    const QColor expected = QColor::fromRgba(color);
    QVERIFY2(qAbs(bottom.red() - expected.red()) <= 8 &&
                 qAbs(bottom.green() - expected.green()) <= 8 &&
                 qAbs(bottom.blue() - expected.blue()) <= 8,
             qPrintable(bottom.name()));
    QVERIFY(StatusSquareIcon(6).isNull());
    QVERIFY(StatusSquareIcon(-1).isNull());
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
