/*
 * Drives the tutorial window with real clicks and keys and checks its controls, its pages, what it
 * stores when closed and when it opens at all. FakeStore takes the place of the stored flag, so a
 * test can set what the window reads and see each write it makes. Most tests build a TfrmTutorial
 * themselves, after the store it works with. The last one goes through ShowTutorial(), which holds
 * the caller while the window is up, so a ModalTutorialProbe has to be armed before that call.
 */
#include "testsession.h"
#include "ui/style/appstyle.h"
#include "ui/tutorial/formtutorial.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kelvra;

namespace {

// A stand-in for the settings file: one flag and a record of the writes.
struct FakeStore
{
    bool flag = false;
    // Kept in order and with repeats, so a test can tell no write at all from a write of the same
    // value.
    QList<bool> writes;

    FakeStore()
    {
        // Both callbacks hold `this`, so the store must stay where it was built for as long as
        // they are installed.
        SetTutorialStore({[this] { return flag; },
                          [this](bool value) {
                              flag = value;
                              writes << value;
                          }});
    }
    ~FakeStore()
    {
        // Drops the callbacks that point into this object before it goes. The pair left behind
        // reads false and ignores writes.
        SetTutorialStore({[] { return false; }, [](bool) {}});
    }
};

// Runs `step` on the modal tutorial as soon as one shows. Its timer dies
// with it, so a tutorial that never shows leaves nothing behind.
class ModalTutorialProbe
{
public:
    explicit ModalTutorialProbe(std::function<void(TfrmTutorial &)> step) : m_step(std::move(step))
    {
        m_timer.setSingleShot(true);
        // A timeout of 0 fires only once an event loop runs, which here is the loop of the modal
        // window. The cast gives null when no modal window is up or it is of another type; then
        // the step is skipped and `shown` stays false.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *tutorial = qobject_cast<TfrmTutorial *>(QApplication::activeModalWidget())) {
                shown = true;
                m_step(*tutorial);
            }
        });
        m_timer.start(0);
    }

    bool shown = false;

private:
    std::function<void(TfrmTutorial &)> m_step;
    // Declared after m_step and so destroyed before it: the timer cannot fire into a step that is
    // gone.
    QTimer m_timer;
};

} // namespace

class TestTutorial : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    // The program's own look: its style sheet pads the buttons.
    void initTestCase() { ApplyKelvraStyle(*qApp); }
    void windowHasItsControlsAndPictures();
    void pagesRunFromFirstToLast();
    void everyWayOfClosingStoresTheBox_data();
    void everyWayOfClosingStoresTheBox();
    void showTutorialRespectsTheStoredChoice_data();
    void showTutorialRespectsTheStoredChoice();
};

void TestTutorial::windowHasItsControlsAndPictures()
{
    // Built before the window and so destroyed after it, which keeps the callbacks valid for the
    // window's whole life.
    FakeStore store;
    TfrmTutorial tutorial;
    QCOMPARE(tutorial.windowTitle(), QStringLiteral("Tutorial"));
    QCOMPARE(tutorial.size(), QSize(600, 430));
    QVERIFY(tutorial.isModal());
    // The lookup goes by object name, and the name doubles as the failure message.
    for (const char *name : {"Glyph1", "Panel1", "btnPrevious", "btnNext", "chkDontShowTutorial"})
        QVERIFY2(tutorial.findChild<QWidget *>(QString::fromLatin1(name)), name);
    QVERIFY(tutorial.findChild<QGridLayout *>(QStringLiteral("GridPanelLayout1")));
    QCOMPARE(tutorial.chkDontShowTutorial->text(), QStringLiteral("Don't show again"));
    QCOMPARE(tutorial.btnPrevious->minimumSize(), QSize(130, 30));
    QCOMPARE(tutorial.btnNext->minimumHeight(), 30);
    QVERIFY(tutorial.btnNext->minimumWidth() >= 130);
    // The index counts from 0, so 3 means four pages, one for each picture checked below. A
    // picture missing from the resources would load as a null pixmap of size 0x0 and fail.
    QCOMPARE(tutorial.LastPageIndex(), 3);
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(QPixmap(QStringLiteral(":/tutorial/%1.png").arg(i)).size(), QSize(768, 512));
}

void TestTutorial::pagesRunFromFirstToLast()
{
    FakeStore store;
    TfrmTutorial tutorial;
    tutorial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tutorial));
    QCOMPARE(tutorial.CurrentPage(), 0);
    QVERIFY(!tutorial.btnPrevious->isEnabled());
    QCOMPARE(tutorial.btnNext->text(), QStringLiteral("Next"));
    QVERIFY(!tutorial.Glyph1->pixmap().isNull());

    // A disabled button swallows the click, so the page must not drop to -1.
    QTest::mouseClick(tutorial.btnPrevious, Qt::LeftButton);
    QCOMPARE(tutorial.CurrentPage(), 0);
    for (int page = 1; page <= 3; ++page) {
        QTest::mouseClick(tutorial.btnNext, Qt::LeftButton);
        QCOMPARE(tutorial.CurrentPage(), page);
        QVERIFY(tutorial.btnPrevious->isEnabled());
    }
    QCOMPARE(tutorial.btnNext->text(), QStringLiteral("Start using Kelvra..."));
    // The long caption shows whole, and the button kept its place and size.
    QVERIFY(tutorial.btnNext->width() >= tutorial.btnNext->sizeHint().width());
    // QRect::right() is the last pixel inside, so a button flush with the panel's edge ends at
    // width - 1.
    QCOMPARE(tutorial.btnNext->geometry().right(), tutorial.Panel1->width() - 1);
    QTest::mouseClick(tutorial.btnPrevious, Qt::LeftButton);
    QCOMPARE(tutorial.CurrentPage(), 2);
    QCOMPARE(tutorial.btnNext->text(), QStringLiteral("Next"));
    QVERIFY(tutorial.isVisible());
    // Turning pages alone stores nothing; only the box and closing do.
    QVERIFY(store.writes.isEmpty());
}

void TestTutorial::everyWayOfClosingStoresTheBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("last page, ticked") << "last page" << true;
    QTest::newRow("last page, clear") << "last page" << false;
    QTest::newRow("close box, ticked") << "close box" << true;
    QTest::newRow("escape, ticked") << "escape" << true;
}

void TestTutorial::everyWayOfClosingStoresTheBox()
{
    QFETCH(QString, how);
    QFETCH(bool, ticked);
    FakeStore store;
    // Starts from the opposite value, so that one click on the box brings it to `ticked` and a
    // store that was never written cannot pass.
    store.flag = !ticked;
    TfrmTutorial tutorial;
    tutorial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tutorial));
    QCOMPARE(tutorial.chkDontShowTutorial->isChecked(), !ticked);
    QTest::mouseClick(tutorial.chkDontShowTutorial, Qt::LeftButton);
    // The click is stored at once, before the window closes.
    QCOMPARE(store.writes, QList<bool>{ticked});

    if (how == QStringLiteral("last page")) {
        // Three clicks lead from page 0 to page 3; the fourth, on the last page, closes the
        // window.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(tutorial.btnNext, Qt::LeftButton);
    } else if (how == QStringLiteral("close box")) {
        tutorial.close();
    } else {
        QTest::keyClick(&tutorial, Qt::Key_Escape);
    }
    QVERIFY(!tutorial.isVisible());
    // One write came from the click, and closing must add at least one more. Only the last value
    // counts, so a way of closing may write more than once.
    QVERIFY(store.writes.size() >= 2);
    QCOMPARE(store.writes.last(), ticked);
    QCOMPARE(store.flag, ticked);
}

void TestTutorial::showTutorialRespectsTheStoredChoice_data()
{
    QTest::addColumn<bool>("dontShow");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("opens");
    QTest::newRow("start, not switched off") << false << false << true;
    QTest::newRow("start, switched off") << true << false << false;
    // `force` opens the window although the flag says not to.
    QTest::newRow("drawer, switched off") << true << true << true;
}

void TestTutorial::showTutorialRespectsTheStoredChoice()
{
    QFETCH(bool, dontShow);
    QFETCH(bool, force);
    QFETCH(bool, opens);
    FakeStore store;
    store.flag = dontShow;
    QWidget owner;
    owner.show();
    // These three start with values the checks below reject, so a step that never ran cannot pass
    // for a good one.
    int page = -1;
    bool previousEnabled = true;
    bool ticked = !dontShow;
    ModalTutorialProbe probe([&](TfrmTutorial &tutorial) {
        page = tutorial.CurrentPage();
        previousEnabled = tutorial.btnPrevious->isEnabled();
        ticked = tutorial.chkDontShowTutorial->isChecked();
        // Ends the modal loop; without it ShowTutorial() would not return.
        tutorial.close();
    });
    ShowTutorial(&owner, force);
    QCOMPARE(probe.shown, opens);
    if (opens) {
        QCOMPARE(page, 0);
        QVERIFY(!previousEnabled);
        QCOMPARE(ticked, dontShow);
        // Closing stores the box as it stood, so a forced showing leaves the choice unchanged.
        QCOMPARE(store.flag, dontShow);
    } else {
        QVERIFY(store.writes.isEmpty());
    }
}

QTEST_MAIN(TestTutorial)
#include "tst_tutorial.moc"
