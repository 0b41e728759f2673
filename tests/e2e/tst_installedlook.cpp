// The installed program on a desktop with a dark palette: installed into a
// scratch prefix, started from there with the qt6ct platform theme set to its
// "darker" colour scheme, on a 1280x900 display (xvfb-run gives this test that
// size), at 100% and at 200%. Its window must open whole on the screen, dark
// as the desktop asks, and the task titles must read clearly on their rows.
#include "testsession.h"
#include "testsupport.h"
#include "xdotoolsupport.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace kelvra::test;

namespace {

const QString Output = QStringLiteral(KELVRA_E2E_OUTPUT);
const QString DarkScheme = QStringLiteral("/usr/share/qt6ct/colors/darker.conf");

// WCAG's relative luminance and contrast ratio.
qreal Channel(int value)
{
    const qreal c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

qreal Luminance(QRgb colour)
{
    return 0.2126 * Channel(qRed(colour)) + 0.7152 * Channel(qGreen(colour)) +
           0.0722 * Channel(qBlue(colour));
}

qreal Contrast(QRgb a, QRgb b)
{
    const qreal la = Luminance(a);
    const qreal lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of `pixels` have.
QRgb Dominant(const QList<QRgb> &pixels)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    for (const QRgb p : pixels) {
        if (++counts[p] > counts.value(best))
            best = p;
    }
    return best;
}

QList<QRgb> Line(const QImage &image, int y, int from, int to)
{
    QList<QRgb> pixels;
    for (int x = from; x < to; ++x)
        pixels << (image.pixel(x, y) | 0xff000000);
    return pixels;
}

// A colour of the scheme's active group, by palette role number.
QRgb SchemeColour(int role)
{
    const QSettings scheme(DarkScheme, QSettings::IniFormat);
    const QStringList colours =
        scheme.value(QStringLiteral("ColorScheme/active_colors")).toStringList();
    return role < colours.size() ? QColor(colours[role].trimmed()).rgb() : 0;
}

// A task row is a band of lines on the list's background (Base, or
// AlternateBase on every other row). Within the part of the row where the
// title is written (right of the status square, left of the dates), the
// darkest or lightest stroke against that background is the title's ink.
// Returns the weakest such contrast over all bands, and how many bands held
// text: the rows, and the wizard's chooser above the list, which is drawn
// on the same background.
struct TRowInk
{
    int rows = 0;
    qreal weakest = 99;
};

bool Near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
           qAbs(qBlue(a) - qBlue(b)) <= 2;
}

bool IsRowBackground(QRgb colour, const QList<QRgb> &rowBackgrounds)
{
    return std::any_of(rowBackgrounds.begin(), rowBackgrounds.end(),
                       [colour](QRgb background) { return Near(colour, background); });
}

// `top` laid over `bottom` with `alpha` (0 to 255).
QRgb Over(QRgb top, QRgb bottom, int alpha)
{
    const auto mix = [alpha](int t, int b) { return (t * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)),
                mix(qBlue(top), qBlue(bottom)));
}

TRowInk TitleInk(const QImage &window, const QList<QRgb> &rowBackgrounds)
{
    const int from = window.width() * 12 / 100;
    const int to = window.width() * 40 / 100;
    TRowInk ink;
    int y = 0;
    while (y < window.height()) {
        const QRgb background = Dominant(Line(window, y, from, to));
        if (!IsRowBackground(background, rowBackgrounds)) {
            ++y;
            continue;
        }
        qreal strongest = 1;
        for (; y < window.height() && Dominant(Line(window, y, from, to)) == background; ++y) {
            for (const QRgb p : Line(window, y, from, to))
                strongest = qMax(strongest, Contrast(p, background));
        }
        // Bands without writing (the list's empty end, its footer) are not
        // rows.
        if (strongest < 1.5)
            continue;
        ++ink.rows;
        ink.weakest = qMin(ink.weakest, strongest);
    }
    return ink;
}

} // namespace

class TestInstalledLook : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void initTestCase();
    void darkPaletteFitsAndReads_data();
    void darkPaletteFitsAndReads();

private:
    QTemporaryDir m_prefix;
};

void TestInstalledLook::initTestCase()
{
    QVERIFY(QFileInfo::exists(DarkScheme));
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.start(QStringLiteral("cmake"),
                  {QStringLiteral("--install"), QStringLiteral(KELVRA_BUILD_DIR),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QCOMPARE(install.exitCode(), 0);
    QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/kelvra"))).isExecutable());
}

void TestInstalledLook::darkPaletteFitsAndReads_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("100%") << 1;
    QTest::newRow("200%") << 2;
}

void TestInstalledLook::darkPaletteFitsAndReads()
{
    QFETCH(int, scale);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(screen, QSize(1280, 900));

    TempHome home;
    // Three rows: an open task, an overdue one (red) and one due today, each
    // with a title long enough to fill its column.
    const QByteArray tasks =
        "1\tUdienza di precisazione delle conclusioni Rossi\t01/02/2099\t\t\r\n"
        "4\tMemoria conclusionale e repliche nella causa Bianchi\t02/01/2020\t\t\r\n"
        "2\tDeposito della comparsa di costituzione Verdi\t03/02/2099\t\t\r\n";
    QVERIFY(PrepareReturningUser(home.storage(), tasks));
    // The desktop's choice of look, as the qt6ct tool saves it.
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/.config/qt6ct")));
    QVERIFY(WriteAll(home.path() + QStringLiteral("/.config/qt6ct/qt6ct.conf"),
                     "[Appearance]\ncustom_palette=true\ncolor_scheme_path=" + DarkScheme.toUtf8() +
                         "\nstyle=Fusion\n"));

    QProcess kelvra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    kelvra.setProcessEnvironment(env);
    QVERIFY(StartProgram(kelvra, m_prefix.filePath(QStringLiteral("bin/kelvra"))));

    const QString window = WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 3 tasks$"));
    QVERIFY(!window.isEmpty());
    const QRect placed = WindowGeometry(window);
    QVERIFY2(placed.width() > 0 && QRect(QPoint(0, 0), screen).contains(placed),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(placed.width())
                            .arg(placed.height())
                            .arg(placed.x())
                            .arg(placed.y())));

    // The picture once the window has drawn itself: mostly dark.
    QImage shot;
    QRgb ground = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(placed),
         ground = Dominant(Line(shot, shot.height() / 2, 0, shot.width())),
         Luminance(ground) < 0.1),
        20000);
    const QString name = QStringLiteral("e2e-installed-dark-%1x.png").arg(scale);
    QVERIFY(shot.save(Output + u'/' + name));
    qInfo("screenshot: %s/%s", qPrintable(Output), qPrintable(name));

    // Row backgrounds: the scheme's Base and AlternateBase, and either under
    // the light tint of the Highlight that marks the current row.
    const QRgb base = SchemeColour(9);
    const QRgb alternate = SchemeColour(16);
    const QRgb highlight = SchemeColour(12);
    const TRowInk ink = TitleInk(
        shot, {base, alternate, Over(highlight, base, 56), Over(highlight, alternate, 56)});
    QVERIFY2(ink.rows >= 3, qPrintable(QString::number(ink.rows)));
    // The rows' own floor, which keeps the overdue orange-red exact on a
    // light palette; the current row's tint must not take it below.
    QVERIFY2(ink.weakest >= 3.0, qPrintable(QString::number(ink.weakest)));

    Type(window, QStringLiteral("ctrl+q"));
    QVERIFY(kelvra.waitForFinished(XdotoolTimeoutMs));
    QCOMPARE(kelvra.exitCode(), 0);
}

QTEST_MAIN(TestInstalledLook)

#include "tst_installedlook.moc"
