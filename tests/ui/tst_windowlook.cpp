// How the window looks: where the parts of a row and the colour filter sit,
// that captions fit and focus shows, that the colours follow the desktop's
// palette, and that the window fits its screen and opens where it was left.
#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "formsupport.h"
#include "tasklistsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/drawer/drawer.h"
#include "ui/style/appstyle.h"
#include "ui/style/themepalette.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowdelegate.h"
#include "ui/window/mainwindow.h"
#include "ui/window/windowfit.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace kelvra;
using kelvra::test::Control;
using kelvra::test::TaskRowPainter;

namespace {

// Replaces the shared task list only. The window does not show the new tasks until
// RebuildListViewFromData() is called, so the tests call that next.
void SetTasks(const QList<TTaskItem> &tasks)
{
    TaskList().clear();
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
}

// Shows page `index` and lets its layout settle.
void ShowPage(TForm1 &f, int index)
{
    // Layout requests are posted events. Without handling them here, the sizes measured next could
    // be those from before the switch.
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(index);
    QApplication::processEvents();
}

// The visible buttons and check boxes of `page` whose caption is cut.
QStringList CutCaptions(QWidget *page)
{
    QStringList cut;
    // The length is counted in code points, so a symbol that takes two QChars still counts as one
    // character. Buttons with no caption are skipped by the same test.
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        // A one-character caption is a symbol drawn like an icon.
        if (!button->isVisible() || button->text().toUcs4().size() < 2)
            continue;
        // The width must reach the full size hint, because a narrower button cuts its text. For
        // the height the smaller minimum hint is enough, so a button may be flatter than it would
        // like.
        if (button->width() < button->sizeHint().width() ||
            button->height() < button->minimumSizeHint().height())
            cut << button->objectName() + QLatin1Char(' ') + button->text();
    }
    return cut;
}

// The controls of `page` that stick out past its left or right edge (a
// page too short for its controls scrolls them up and down instead).
QStringList OutsideThePage(QWidget *page)
{
    QStringList outside;
    // Looks at all descendants, not just direct children. Names starting with "qt_" belong to Qt's
    // own inner widgets, and a widget with a layout counts as a container.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // Containers may run under a scroll bar; what counts is the controls.
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_") ||
            w->layout())
            continue;
        // A nested control's x() is relative to its own parent, so it is mapped to the page first.
        // On a page 320 wide, a control 20 wide at 300 ends flush and passes; at 301 it is listed.
        const int left = w->mapTo(page, QPoint(0, 0)).x();
        if (left < 0 || left + w->width() > page->width())
            outside << w->objectName();
    }
    return outside;
}

// The palette of a dark desktop.
QPalette DarkPalette()
{
    // setColor() without a colour group sets the active, inactive and disabled groups alike. Roles
    // not named here keep their default.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2A, 0x2E, 0x32));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x1E, 0x21, 0x24));
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x2A, 0x2E));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Button, QColor(0x33, 0x38, 0x3D));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(0x1D, 0x99, 0xF3));
    return p;
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rowPartsNeverOverlap_data();
    void rowPartsNeverOverlap();
    void rowsFollowTheListFont();
    void colourFilterCoversNoRow();
    void captionsFitInBothLanguages();
    void pagesReadableAtTheMinimumSize();
    void focusShowsOnEveryControl();
    void readableOnReachesContrast_data();
    void readableOnReachesContrast();
    void rowTextContrastsOnLightAndDark_data();
    void rowTextContrastsOnLightAndDark();
    void fitRectToScreen_data();
    void fitRectToScreen();
    void windowOpensWhereItWasClosed();

private:
    test::WindowFixture m_window;
    // Asked for anew on each use, because restartWindow() may put another window in its place. A
    // reference taken before a restart must not be used after it.
    TForm1 &form() { return m_window.form(); }
};

void TestWindowLook::initTestCase()
{
    // The tests expect this locale as the starting point; the one that changes it puts it back.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ApplyKelvraStyle(*qApp);
    // The task dates in the tests are chosen around this day: 01/12/2026 is past, 20/12/2026 is
    // still ahead, and a start on 18/12/2026 has not come yet.
    m_window.now = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
}

void TestWindowLook::init()
{
    // Renewed before the window starts, so that the window starts in the new session.
    m_session.renew();
    QVERIFY(m_window.start(test::WindowFixture::Start::Quiet));
}

// Qt Test calls this after a failed test too, so a check that returns early does not leave its
// window to the next test.
void TestWindowLook::cleanup()
{
    m_window.stop();
}

void TestWindowLook::rowPartsNeverOverlap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QLocale>("locale");

    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Four widths, three font sizes and two locales make 24 rows, from a list too narrow for its
    // columns to one with room to spare.
    for (int width : {200, 271, 392, 800}) {
        for (int points : {8, 12, 24}) {
            QTest::addRow("%d wide, %d pt, it", width, points) << width << points << it;
            QTest::addRow("%d wide, %d pt, us", width, points) << width << points << us;
        }
    }
}

void TestWindowLook::rowPartsNeverOverlap()
{
    QFETCH(int, width);
    QFETCH(int, pointSize);
    QFETCH(QLocale, locale);

    QLocale::setDefault(locale);
    // A failed check returns from the function at once; the guard restores the locale on that path
    // as well.
    auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); });
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    TTaskRowDelegate rows;
    // Works out the columns for this width and font. The rectangles and the layout read below all
    // come from it, so it must run first.
    rows.ResizeText2Width(width, font);
    const QRect row(0, 0, width, TTaskRowDelegate::RowHeight);

    // Listed from left to right, so comparing neighbours is enough to rule out any overlap.
    // right() is the last pixel inside: a part ending at 39 and the next starting at 40 pass,
    // while a shared pixel fails.
    const QList<QRect> parts = {rows.squareRect(row), rows.titleRect(row), rows.dueDateRect(row),
                                rows.startDateRect(row), rows.buttonRect(row)};
    for (int i = 1; i < parts.size(); ++i)
        QVERIFY2(parts.at(i - 1).right() < parts.at(i).left(), qPrintable(QString::number(i)));

    // The widest dates of both forms fit their columns, bold and italic.
    const QFontMetrics due(TTaskRowDelegate::dueDateFont(font, RowBold | RowItalic));
    const QFontMetrics start(TTaskRowDelegate::startDateFont(font, RowBold | RowItalic));
    // The two fixed strings cover both orders of day and month at full length; the third is
    // whatever the current locale writes.
    for (const QString &date : {QStringLiteral("28/12/2026"), QStringLiteral("12/28/2026"),
                                QLocale().toString(QDate(2026, 12, 28), QLocale::ShortFormat)}) {
        QVERIFY(due.horizontalAdvance(date) < rows.dueDateRect(row).width());
        QVERIFY(start.horizontalAdvance(date) < rows.startDateRect(row).width());
    }
    // Where the row is wide enough, everything ends before the scroll bar.
    const int needed = rows.layout().titleX + TRowLayout::MinTitleW + TRowLayout::TitleGap +
                       rows.layout().dueW + rows.layout().startW + rows.layout().buttonW +
                       TRowLayout::RightMargin;
    // With enough room the button ends exactly at the right margin; right() + 1 is the first pixel
    // after it. With less room the title gives way first, down to its minimum and no further, so a
    // narrow row may run past the list's width.
    if (width >= needed) {
        QCOMPARE(rows.buttonRect(row).right() + 1, width - TRowLayout::RightMargin);
    } else {
        QCOMPARE(rows.layout().titleW, TRowLayout::MinTitleW);
    }
}

void TestWindowLook::rowsFollowTheListFont()
{
    TForm1 &f = form();
    // Copied as a number before the font changes, since the layout itself is about to be worked
    // out again.
    const int designDue = TaskRowPainter(f)->layout().dueW;
    const int listWidth = Control<QListView>(f, "ListView1")->width();
    QFont big = Control<QListView>(f, "ListView1")->font();
    big.setPointSize(big.pointSize() * 2);
    Control<QListView>(f, "ListView1")->setFont(big);
    // The new font reaches the rows through events, so the width is polled rather than read once.
    QTRY_VERIFY(TaskRowPainter(f)->layout().dueW > designDue);
    const TRowLayout &layout = TaskRowPainter(f)->layout();
    // The columns must follow each other without gap or overlap at the larger font too.
    QCOMPARE(layout.startX, layout.dueX + layout.dueW);
    QCOMPARE(layout.buttonX, layout.startX + layout.startW);
    // Either bound will do: the columns end before the scroll bar's margin, or, where the doubled
    // font leaves no room, at most 400 pixels after the title.
    QVERIFY(layout.buttonX + layout.buttonW <=
            qMax(listWidth - TRowLayout::RightMargin, layout.titleX + layout.titleW + 400));
}

void TestWindowLook::colourFilterCoversNoRow()
{
    TForm1 &f = form();
    QList<TTaskItem> tasks;
    // Forty rows are more than the list can show at the sizes below, so it has to scroll.
    for (int i = 0; i < 40; ++i)
        tasks << test::MakeTask(QStringLiteral("task %1").arg(i), 1, QStringLiteral("20/12/2026"));
    SetTasks(tasks);
    f.RebuildListViewFromData();

    // A narrow and tall window, a wide and low one, and the smallest the window asks for.
    for (const QSize size : {QSize(392, 512), QSize(700, 420), f.minimumSizeHint()}) {
        f.resize(size);
        QApplication::processEvents();
        Control<QListView>(f, "ListView1")
            ->verticalScrollBar()
            ->setValue(Control<QListView>(f, "ListView1")->verticalScrollBar()->maximum());
        // geometry() is in the parent's coordinates, and the test takes TabItem1 as that parent.
        // The viewport is therefore mapped to TabItem1 before the two are compared.
        const QRect square = Control<TColorFilterRect>(f, "FColorFilterRect")->geometry();
        QVERIFY(Control<TColorFilterRect>(f, "FColorFilterRect")->isVisible());
        // Every row the list can show lies in its viewport; the square lies
        // outside that.
        const QRect viewport(Control<QListView>(f, "ListView1")
                                 ->viewport()
                                 ->mapTo(Control<QWidget>(f, "TabItem1"), QPoint(0, 0)),
                             Control<QListView>(f, "ListView1")->viewport()->size());
        QVERIFY2(!viewport.intersects(square),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // And the last row, scrolled fully into view, shows its "..." button.
        const int last = Control<QListView>(f, "ListView1")->model()->rowCount() - 1;
        // Scrolls by index as well, because the scroll bar's maximum alone does not prove that the
        // last row is wholly in view.
        Control<QListView>(f, "ListView1")
            ->scrollTo(Control<QListView>(f, "ListView1")->model()->index(last, 0));
        const QRect button = f.buttonRect(last);
        // The whole button must be inside, not just touch the viewport. contains() is also false
        // for a null rectangle, so a missing button would fail here.
        QVERIFY(Control<QListView>(f, "ListView1")->viewport()->rect().contains(button));
    }
}

void TestWindowLook::captionsFitInBothLanguages()
{
    TForm1 &f = form();
    for (const QString &language : {QStringLiteral("it"), QStringLiteral("en")}) {
        // Switches the language through the window's own box, as a user would, so the captions
        // change in the window that is already open.
        Control<QComboBox>(f, "cmbLang")->setCurrentText(language);
        for (int page = 0; page < Control<QTabWidget>(f, "TabControl1")->count(); ++page) {
            ShowPage(f, page);
            const QStringList cut =
                CutCaptions(Control<QTabWidget>(f, "TabControl1")->widget(page));
            QVERIFY2(cut.isEmpty(), qPrintable(language + QStringLiteral(": ") + cut.join(u',')));
        }
        f.OpenDrawer();
        // CutCaptions() skips hidden buttons. On a drawer not yet open it would find nothing cut
        // and pass without having checked anything.
        QTRY_VERIFY(Control<TDrawer>(f, "MultiView1")->isVisible());
        QApplication::processEvents();
        const QStringList cut = CutCaptions(Control<TDrawer>(f, "MultiView1"));
        QVERIFY2(cut.isEmpty(), qPrintable(language + QStringLiteral(": ") + cut.join(u',')));
        // Closed again so that the next language starts from the plain window.
        f.CloseDrawer();
    }
}

void TestWindowLook::pagesReadableAtTheMinimumSize()
{
    TForm1 &f = form();
    for (const QString &language : {QStringLiteral("it"), QStringLiteral("en")}) {
        Control<QComboBox>(f, "cmbLang")->setCurrentText(language);
        // Comes after the change of language, because longer captions can raise the minimum size.
        f.resize(f.minimumSizeHint());
        QApplication::processEvents();
        // Makes sure the window really took this size; if something held it larger, the checks
        // below would prove nothing about the minimum.
        QCOMPARE(f.size(), f.minimumSizeHint());
        for (int page = 0; page < Control<QTabWidget>(f, "TabControl1")->count(); ++page) {
            ShowPage(f, page);
            QWidget *shown = Control<QTabWidget>(f, "TabControl1")->widget(page);
            const QStringList outside = OutsideThePage(shown);
            QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u',')));
            const QStringList cut = CutCaptions(shown);
            QVERIFY2(cut.isEmpty(), qPrintable(language + QStringLiteral(": ") + cut.join(u',')));
        }
        // Every tab's caption reads whole.
        QTabBar *tabs = Control<QTabWidget>(f, "TabControl1")->tabBar();
        // Each tab needs its text's width plus 22 pixels: a caption 60 pixels wide wants a tab of
        // at least 82.
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(tabs->tabRect(i).width() >=
                    tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 22);
    }
}

void TestWindowLook::focusShowsOnEveryControl()
{
    TForm1 &f = form();
    SetTasks({test::MakeTask(QStringLiteral("a task"), 1, QStringLiteral("20/12/2026"))});
    f.RebuildListViewFromData();
    f.activateWindow();
    // A widget has focus only while its window is the active one, so the focus checks below would
    // time out without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    for (int page = 0; page < Control<QTabWidget>(f, "TabControl1")->count(); ++page) {
        ShowPage(f, page);
        QList<QWidget *> controls;
        for (QWidget *w :
             Control<QTabWidget>(f, "TabControl1")->widget(page)->findChildren<QWidget *>()) {
            // Keeps what the Tab key can reach. Unnamed widgets are left out, since the name is
            // what a failure reports, and so are Qt's inner ones.
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
                !w->objectName().startsWith(u"qt_"))
                controls << w;
        }
        // The tab bar belongs to the tab widget and not to any page, so the search above does not
        // find it.
        controls << Control<QTabWidget>(f, "TabControl1")->tabBar();
        // At least two are needed: one takes the focus while the other is pictured without it.
        QVERIFY(controls.size() > 1);
        // The first control is paired with the second, and every other control with the first, so
        // the two are never the same.
        for (QWidget *control : controls) {
            // Focus elsewhere, then on the control: it must look different.
            QWidget *other = controls.at(controls.first() == control ? 1 : 0);
            // The reason matters: a style may draw its focus mark only when the focus came from
            // the keyboard.
            other->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(other->hasFocus());
            // Taken only once the focus has really moved away; otherwise both pictures could show
            // the focused state.
            const QImage before = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QVERIFY2(control->grab().toImage() != before, qPrintable(control->objectName()));
        }
    }
}

void TestWindowLook::readableOnReachesContrast_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("background");
    // Tells whether the ink already reaches the wanted contrast and must come back untouched. The
    // same gray has to change on white but stays as it is on the dark background.
    QTest::addColumn<bool>("unchanged");

    QTest::newRow("gray on white") << QColor(0xA9, 0xA9, 0xA9) << QColor(Qt::white) << false;
    QTest::newRow("orange-red on white") << QColor(0xFF, 0x45, 0x00) << QColor(Qt::white) << true;
    QTest::newRow("gray on dark") << QColor(0xA9, 0xA9, 0xA9) << QColor(0x1E, 0x21, 0x24) << true;
    QTest::newRow("dark gray on dark")
        << QColor(0x55, 0x55, 0x55) << QColor(0x1E, 0x21, 0x24) << false;
    QTest::newRow("red on dark") << QColor(0x90, 0x10, 0x10) << QColor(0x1E, 0x21, 0x24) << false;
}

void TestWindowLook::readableOnReachesContrast()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, background);
    QFETCH(bool, unchanged);

    const QColor shown = ReadableOn(ink, background, 3.0);
    QVERIFY(ContrastRatio(shown, background) >= 3.0);
    // Checked both ways: a colour that is good enough must not be shifted, and one that is not
    // must be. Grays have the hue -1 and skip the check below, so of these rows only the red on
    // dark reaches it.
    QCOMPARE(shown == ink, unchanged);
    // A shifted colour keeps its hue, so a status stays recognisable.
    if (ink.hsvHue() >= 0 && !unchanged)
        QVERIFY(qAbs(shown.hsvHue() - ink.hsvHue()) <= 3);
}

void TestWindowLook::rowTextContrastsOnLightAndDark_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestWindowLook::rowTextContrastsOnLightAndDark()
{
    QFETCH(bool, dark);
    // Taken before the dark palette is applied, as this is what the guard puts back.
    const QPalette light = QGuiApplication::palette();
    if (dark)
        ApplyKelvraStyle(*qApp, DarkPalette());
    // The style belongs to the whole application, so it would carry over into the later tests if a
    // check returned early without this guard.
    auto restore = qScopeGuard([light] { ApplyKelvraStyle(*qApp, light); });
    // A window made under this palette, as at a start.
    QVERIFY(m_window.restartWindow());
    // Taken after the restart, since the earlier window is gone by then.
    TForm1 &f = form();
    // Confirms that the palette reached the list; without this the dark run could measure light
    // rows and still pass.
    QCOMPARE(IsDarkPalette(Control<QListView>(f, "ListView1")->palette()), dark);

    // Overdue, due later, completed, not yet started.
    TTaskItem done = test::MakeTask(QStringLiteral("WWWWWWWWWW"), 0, QStringLiteral("20/12/2026"));
    TTaskItem later = test::MakeTask(QStringLiteral("WWWWWWWWWW"), 1, QStringLiteral("20/12/2026"));
    later.StartDate = QStringLiteral("18/12/2026");
    // The order matters: `seen` below is read by row number, with 0 overdue, 1 plain, 2 completed
    // and 3 not yet started.
    SetTasks({test::MakeTask(QStringLiteral("WWWWWWWWWW"), 1, QStringLiteral("01/12/2026")),
              test::MakeTask(QStringLiteral("WWWWWWWWWW"), 1, QStringLiteral("20/12/2026")), done,
              later});
    // Both boxes have to be ticked, or the list would leave out the completed and the not yet
    // started task and hold fewer than four rows.
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(true);
    Control<QCheckBox>(f, "chkShowNotStarted")->setChecked(true);
    f.RebuildListViewFromData();
    // A selected or current row may be painted in other colours, which would spoil both the
    // background and the text measured below.
    Control<QListView>(f, "ListView1")->clearSelection();
    Control<QListView>(f, "ListView1")->setCurrentIndex({});
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 4);

    const QImage shot = Control<QListView>(f, "ListView1")->viewport()->grab().toImage();
    QColor seen[4];
    for (int row = 0; row < 4; ++row) {
        const QRect title = TaskRowPainter(f)->titleRect(
            Control<QListView>(f, "ListView1")
                ->visualRect(Control<QListView>(f, "ListView1")->model()->index(row, 0)));
        // One pixel in from the title's top right corner, a spot the short title is expected to
        // leave free, so it shows the row's bare background.
        const QColor background = shot.pixelColor(title.right() - 1, title.top() + 1);
        // The text's own colour: its pixel farthest from the background.
        qreal best = 1;
        // The edges of smoothed letters blend text and background, so an arbitrary pixel would
        // read too faint. The search starts at 1, the ratio of two equal colours, and keeps the
        // strongest pixel as the text's colour.
        for (int y = title.top(); y <= title.bottom(); ++y) {
            for (int x = title.left(); x < title.right(); ++x) {
                const qreal ratio = ContrastRatio(shot.pixelColor(x, y), background);
                if (ratio > best) {
                    best = ratio;
                    seen[row] = shot.pixelColor(x, y);
                }
            }
        }
        // The small allowance keeps a colour that sits right at the limit from failing over
        // rounding in the painted pixels.
        QVERIFY2(best >= TTaskRowDelegate::MinRowContrast - 0.05,
                 qPrintable(QStringLiteral("row %1: %2").arg(row).arg(best)));
    }
    // The overdue row stays orange-red, unlike the plain one; the faded rows
    // differ from the plain one too.
    QVERIFY(seen[0].hsvHue() >= 10 && seen[0].hsvHue() <= 25);
    // The hue alone would also fit a dull brownish gray; the saturation makes sure the colour is
    // still a strong one.
    QVERIFY(seen[0].hsvSaturation() > 150);
    QVERIFY(seen[1] != seen[2]);
    QVERIFY(seen[1] != seen[3]);
}

void TestWindowLook::fitRectToScreen_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("expected");

    // The free area of a 1280x900 screen at 200%, below a 24-unit panel.
    QTest::newRow("fits as it is") << QRect(100, 50, 392, 380) << QRect(100, 50, 392, 380);
    // The area runs from y = 24 to 24 + 426 = 450. A height of 512 is cut to 426, which fits only
    // when the top moves from 50 up to 24.
    QTest::newRow("too tall") << QRect(100, 50, 392, 512) << QRect(100, 24, 392, 426);
    // The right edge would be 500 + 392 = 892, past 640, so the left edge moves to 640 - 392 = 248
    // and the size stays.
    QTest::newRow("off to the right") << QRect(500, 100, 392, 300) << QRect(248, 100, 392, 300);
    // Both coordinates are raised to the area's corner; the top stops at 24 rather than 0 because
    // of the panel.
    QTest::newRow("above and left") << QRect(-50, -10, 330, 300) << QRect(0, 24, 330, 300);
    QTest::newRow("larger than the screen") << QRect(0, 0, 2000, 2000) << QRect(0, 24, 640, 426);
    // Grows to the minimum of 320x300 and may stay in place, as its edges at 330 and 330 lie
    // within 640 and 450.
    QTest::newRow("smaller than its minimum") << QRect(10, 30, 100, 100) << QRect(10, 30, 320, 300);
}

void TestWindowLook::fitRectToScreen()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, expected);
    // The arguments are the wanted place, the free area and the minimum size; the last two are the
    // same for all rows.
    QCOMPARE(FitRectToScreen(wanted, QRect(0, 24, 640, 426), QSize(320, 300)), expected);
}

void TestWindowLook::windowOpensWhereItWasClosed()
{
    TForm1 &f = form();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Offset from the corner of the free area, and with a size of its own, so that a window opened
    // at some default place is unlikely to match.
    const QRect placed(screen.left() + 40, screen.top() + 60, 450, 400);
    f.setGeometry(placed);
    // The window system may apply a new geometry late, and closing too early would store the old
    // one.
    QTRY_COMPARE(f.geometry(), placed);
    f.close();

    // Read as raw bytes, so the line ends are checked as well as the keys.
    const QByteArray ini = test::ReadAll(SettingsFilePath());
    // The window's section comes after the settings, whose keys stay first.
    QVERIFY(ini.indexOf("[Settings]\r\n") == 0);
    // indexOf() gives -1 for text that is not found, so a file without a [Window] section fails
    // here.
    QVERIFY(ini.indexOf("[Window]\r\n") > ini.indexOf("DontShowTutorial="));
    QVERIFY(ini.contains("Width=450\r\n"));

    QVERIFY(m_window.restartWindow());
    QCOMPARE(m_window.form().geometry(), placed);
    // Closing the window stores its place, so it has to happen before the file is edited or it
    // would overwrite the edit.
    m_window.closeWindow();

    // A place that no longer fits the screen (another scale, a smaller
    // monitor) is pulled back inside it.
    QByteArray moved = test::ReadAll(SettingsFilePath());
    // Swaps the stored 450x400 for 5000x5000. These are the exact texts the window wrote, as
    // replace() changes nothing when it finds no match.
    moved.replace("Width=450", "Width=5000").replace("Height=400", "Height=5000");
    QFile file(SettingsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(moved);
    // Closed before the restart, so that the window reads the whole file and not one still partly
    // in the buffer.
    file.close();
    QVERIFY(m_window.restartWindow());
    // Either rectangle will do: with the frame, or without it where the title bar and borders take
    // the window past the edge.
    QVERIFY(screen.contains(m_window.form().frameGeometry()) ||
            screen.contains(m_window.form().geometry()));
}

QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
