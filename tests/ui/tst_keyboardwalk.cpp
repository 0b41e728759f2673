// The window without a mouse: Tab and Shift+Tab reach every control of each
// page in reading order and come back round, the open drawer keeps the keys
// to itself, and the control that has the keyboard looks it.
#include "formsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "ui/drawer/drawer.h"
#include "ui/editor/popupeditor.h"
#include "ui/style/appstyle.h"
#include "ui/window/mainwindow.h"
#include "windowfixture.h"
#include "windowsupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace kelvra;
using kelvra::test::Control;

namespace {

// More presses than any page has controls: a walk that has not come round
// by then is caught somewhere.
constexpr int MaxPresses = 120;
// Tab first walks the parts of a date field (day, month, year); a control
// that keeps the keyboard for more presses than that holds it.
constexpr int MaxPressesOnOneControl = 4;

// The control a press lands on, as the user sees it: a spin box or a date
// field rather than the line edit inside it that takes the keys for it.
QWidget *Control(QWidget *w)
{
    while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

QWidget *FocusedControl()
{
    return Control(QApplication::focusWidget());
}

QString Name(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QStringList Names(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << Name(w);
    return names;
}

// Every control under `root` that Tab should stop on now: shown, enabled and
// taking focus from the keyboard. Qt's own parts of a control (the line edit
// of a spin box) count as the control.
QList<QWidget *> TabStops(QWidget *root)
{
    QList<QWidget *> stops;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // The focus of a widget with a proxy goes to the proxy.
        if (w->focusProxy())
            continue;
        QWidget *control = Control(w);
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() &&
            control->isEnabled() && !stops.contains(control))
            stops << control;
    }
    return stops;
}

// The centre of `w` in the window, as laid out with every scroll area at its
// top, so the order does not depend on how far a page was scrolled. A
// control whose keys go to a part of it (the tabs of a tab widget) is where
// that part is.
QPoint LaidOutCentre(QWidget *w, QWidget *window)
{
    if (w->focusProxy())
        w = w->focusProxy();
    QPoint offset;
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p)) {
            offset +=
                QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        }
    }
    return w->mapTo(window, w->rect().center()) + offset;
}

QWidget *Shown(QWidget *w)
{
    return w->focusProxy() ? w->focusProxy() : w;
}

// Reading order: a later control is lower, or on the same line further right.
bool ComesAfter(QWidget *later, QWidget *earlier, QWidget *window)
{
    const QPoint a = LaidOutCentre(earlier, window);
    const QPoint b = LaidOutCentre(later, window);
    const int sameLine = qMax(4, qMin(Shown(earlier)->height(), Shown(later)->height()) / 2);
    if (qAbs(b.y() - a.y()) < sameLine)
        return b.x() > a.x();
    return b.y() > a.y();
}

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabWalksEachPageInReadingOrder_data();
    void tabWalksEachPageInReadingOrder();
    void openDrawerKeepsTheKeys();
    void popupWalksInReadingOrder();

private:
    // Presses `key` from the focused control until the focus comes back to
    // where it started; the controls met, in order, starting with the first.
    // With `unmarked`, also draws each control with the keyboard and again
    // once it has left, and lists those that looked the same.
    QList<QWidget *> Walk(Qt::Key key, QStringList *unmarked = nullptr);

    TForm1 &form() { return m_window.form(); }

    test::WindowFixture m_window;
};

void TestKeyboardWalk::initTestCase()
{
    ApplyKelvraStyle(*qApp);
    m_window.now = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
}

void TestKeyboardWalk::init()
{
    m_session.renew();
    QVERIFY(m_window.start(test::WindowFixture::Start::Quiet));
    // Rows in the list and an undo step, so the controls that need them are
    // enabled.
    TaskList().clear();
    TaskList().append(test::MakeTask(QStringLiteral("Memoria"), 4, QStringLiteral("20/12/2026")));
    TaskList().append(test::MakeTask(QStringLiteral("Udienza"), 1, QStringLiteral("21/12/2026")));
    form().RebuildListViewFromData();
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
}

void TestKeyboardWalk::cleanup()
{
    m_window.stop();
}

QList<QWidget *> TestKeyboardWalk::Walk(Qt::Key key, QStringList *unmarked)
{
    QList<QWidget *> met{FocusedControl()};
    int stay = 0;
    for (int press = 0; press < MaxPresses; ++press) {
        QWidget *from = FocusedControl();
        if (!from)
            return met;
        const QImage focused = unmarked ? from->grab().toImage() : QImage();
        // As a keyboard delivers them: the release goes to the control that
        // has the focus once the press has moved it.
        QTest::keyPress(QApplication::focusWidget(), key);
        QTest::keyRelease(QApplication::focusWidget(), key);
        QWidget *to = FocusedControl();
        if (to == from) {
            if (++stay > MaxPressesOnOneControl)
                return met;
            continue;
        }
        stay = 0;
        if (unmarked && from->grab().toImage() == focused)
            *unmarked << Name(from);
        if (to == met.first())
            return met;
        met << to;
    }
    return met;
}

void TestKeyboardWalk::tabWalksEachPageInReadingOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("within"); // a control that must be met
    QTest::newRow("tasks") << 0 << QStringLiteral("ListView1");
    QTest::newRow("options") << 1 << QStringLiteral("cmbTermRule");
    QTest::newRow("info") << 2 << QStringLiteral("btnSiteLink");
}

void TestKeyboardWalk::tabWalksEachPageInReadingOrder()
{
    QFETCH(int, page);
    QFETCH(QString, within);
    TForm1 &f = form();
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(page);
    QApplication::processEvents();
    // The walk starts where a reader starts: the drawer's button, top left.
    Control<QToolButton>(f, "btnHamburger")->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(FocusedControl(), Control<QToolButton>(f, "btnHamburger"));

    QStringList unmarked;
    const QList<QWidget *> forward = Walk(Qt::Key_Tab, &unmarked);
    QVERIFY2(
        FocusedControl() == Control<QToolButton>(f, "btnHamburger"),
        qPrintable(QStringLiteral("the walk did not come round: ") + Names(forward).join(u',')));
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("focus not shown on: ") + unmarked.join(u',')));

    // Every control of the page and of the window around it is met once.
    QStringList missed;
    for (QWidget *stop : TabStops(&f)) {
        if (!forward.contains(stop))
            missed << Name(stop);
    }
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("never reached: ") + missed.join(u',')));
    QCOMPARE(forward.count(), QSet<QWidget *>(forward.begin(), forward.end()).count());
    QVERIFY(Names(forward).contains(within));

    // Reading order within the page; then the tabs at the bottom, last. (A
    // long page runs on below the tabs as laid out, so the two are not
    // compared by place.)
    for (qsizetype i = 1; i < forward.count() - 1; ++i) {
        QVERIFY2(ComesAfter(forward[i], forward[i - 1], &f),
                 qPrintable(Name(forward[i]) + QStringLiteral(" comes before ") +
                            Name(forward[i - 1]) + QStringLiteral(" on the screen")));
    }
    QCOMPARE(forward.last(), Control<QTabWidget>(f, "TabControl1"));

    // Shift+Tab walks the same controls back.
    QList<QWidget *> backward = Walk(Qt::Key_Backtab);
    QCOMPARE(FocusedControl(), Control<QToolButton>(f, "btnHamburger"));
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(Names(backward), Names(forward));
}

void TestKeyboardWalk::openDrawerKeepsTheKeys()
{
    TForm1 &f = form();
    Control<QToolButton>(f, "btnHamburger")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control<QToolButton>(f, "btnHamburger"), Qt::Key_Space);
    QVERIFY(f.IsDrawerOpen());
    QTest::qWait(TDrawer::SlideMs + 50);
    // The keyboard is in the drawer at once.
    QVERIFY2(FocusedControl() && Control<TDrawer>(f, "MultiView1")->isAncestorOf(FocusedControl()),
             qPrintable(Name(FocusedControl())));

    QStringList unmarked;
    const QList<QWidget *> forward = Walk(Qt::Key_Tab, &unmarked);
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("focus not shown on: ") + unmarked.join(u',')));
    // Round the drawer's own controls, none of the dimmed window behind.
    QStringList outside;
    for (QWidget *w : forward) {
        if (!Control<TDrawer>(f, "MultiView1")->isAncestorOf(w))
            outside << Name(w);
    }
    QVERIFY2(outside.isEmpty(),
             qPrintable(QStringLiteral("behind the drawer: ") + outside.join(u',')));
    const QList<QWidget *> stops = TabStops(Control<TDrawer>(f, "MultiView1"));
    QCOMPARE(QSet<QWidget *>(forward.begin(), forward.end()),
             QSet<QWidget *>(stops.begin(), stops.end()));
    for (qsizetype i = 1; i < forward.count(); ++i)
        QVERIFY2(ComesAfter(forward[i], forward[i - 1], &f), qPrintable(Name(forward[i])));

    QList<QWidget *> backward = Walk(Qt::Key_Backtab);
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(Names(backward), Names(forward));

    // Escape closes it and gives the keyboard back to the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!f.IsDrawerOpen());
    QTRY_VERIFY(FocusedControl() &&
                !Control<TDrawer>(f, "MultiView1")->isAncestorOf(FocusedControl()));
}

void TestKeyboardWalk::popupWalksInReadingOrder()
{
    TForm1 &f = form();
    test::PopupWatcher watcher(f);
    QList<QWidget *> forward;
    QList<QWidget *> backward;
    QList<QWidget *> stops;
    QStringList unmarked;
    watcher.inside = [&](TPopup1 &popup) {
        // Green: the recurrence fields are enabled too.
        popup.SelectPopupColourButton(5);
        popup.edtItem->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([&popup] { return FocusedControl() == popup.edtItem; }))
            return;
        stops = TabStops(&popup);
        forward = Walk(Qt::Key_Tab, &unmarked);
        backward = Walk(Qt::Key_Backtab);
    };
    Control<QListView>(f, "ListView1")->setFocus();
    Control<QListView>(f, "ListView1")
        ->setCurrentIndex(Control<QListView>(f, "ListView1")->model()->index(0, 0));
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QTRY_COMPARE(watcher.opened, 1);

    QVERIFY(!forward.isEmpty());
    QCOMPARE(forward.first(), Control<TPopup1>(f, "Popup1")->edtItem);
    QVERIFY(Names(forward).contains(QStringLiteral("btnOKpopup")));
    QVERIFY(Names(forward).contains(QStringLiteral("btnGreen")));
    QCOMPARE(QSet<QWidget *>(forward.begin(), forward.end()),
             QSet<QWidget *>(stops.begin(), stops.end()));
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("focus not shown on: ") + unmarked.join(u',')));
    // From the title on, in reading order, round to the controls above it.
    const qsizetype wrap =
        std::find_if(forward.begin() + 1, forward.end(),
                     [&](QWidget *w) {
                         return !ComesAfter(w, Control<TPopup1>(f, "Popup1")->edtItem,
                                            Control<TPopup1>(f, "Popup1"));
                     }) -
        forward.begin();
    for (qsizetype i = 1; i < forward.count(); ++i) {
        if (i == wrap)
            continue;
        QVERIFY2(ComesAfter(forward[i], forward[i - 1], Control<TPopup1>(f, "Popup1")),
                 qPrintable(Name(forward[i]) + QStringLiteral(" comes before ") +
                            Name(forward[i - 1]) + QStringLiteral(" on the screen")));
    }
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(Names(backward), Names(forward));
}

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboardwalk.moc"
