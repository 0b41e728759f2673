// What a screen reader and a keyboard user meet: names and descriptions on
// every control and row, in the window's language, and Qt's own texts
// (dialog buttons) in that language too.
#include "core/app/clock.h"
#include "formsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/dialogs/calendaraccountdialog.h"
#include "ui/editor/popupeditor.h"
#include "ui/lang/qttranslations.h"
#include "ui/style/appstyle.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/window/mainwindow.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace kelvra;
using kelvra::test::Control;

namespace {

QString AccessibleText(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(kind) : QString();
}

// The controls a user can reach or press: focusable widgets and buttons.
QList<QWidget *> Controls(QWidget *root)
{
    QList<QWidget *> controls;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Qt's own parts of a control (a tab bar's scroll arrows) are not ours.
        if (name.isEmpty() || name.startsWith(u"qt_") || qobject_cast<QLabel *>(w) ||
            qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        if (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w) ||
            qobject_cast<TColorFilterRect *>(w))
            controls << w;
    }
    return controls;
}

void SetTasks(const QList<TTaskItem> &tasks)
{
    TaskList().clear();
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
}

QString Plain(QString text)
{
    return text.remove(u'&');
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasANameAndADescription_data();
    void everyControlHasANameAndADescription();
    void rowsReadAsTitleDueDateAndStatus();
    void colourFilterWorksFromTheKeyboard();
    void qtButtonsSpeakTheWindowLanguage();
    void calendarDialogFollowsTheLanguage();

private:
    void SetLanguage(const QString &code);

    test::WindowFixture m_window;
};

void TestAccessibility::initTestCase()
{
    ApplyKelvraStyle(*qApp);
    m_window.now = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
}

void TestAccessibility::init()
{
    m_session.renew();
    QVERIFY(m_window.start(test::WindowFixture::Start::Quiet));
}

void TestAccessibility::cleanup()
{
    m_window.stop();
}

void TestAccessibility::SetLanguage(const QString &code)
{
    Control<QComboBox>(m_window.form(), "cmbLang")->setCurrentText(code);
    QCOMPARE(Control<QComboBox>(m_window.form(), "cmbLang")->currentText(), code);
    // The language change events Qt posts to every window.
    QApplication::processEvents();
}

void TestAccessibility::everyControlHasANameAndADescription_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("addButton");
    QTest::newRow("it") << QStringLiteral("it") << QStringLiteral("Aggiungi scadenza");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Add task");
}

void TestAccessibility::everyControlHasANameAndADescription()
{
    QFETCH(QString, language);
    QFETCH(QString, addButton);

    SetLanguage(language);
    const QList<QWidget *> controls = Controls(&m_window.form());
    // The pages, the drawer and the popup are all there.
    QVERIFY(controls.size() > 50);
    QStringList silent;
    for (QWidget *control : controls) {
        if (AccessibleText(control, QAccessible::Name).trimmed().isEmpty() ||
            AccessibleText(control, QAccessible::Description).trimmed().isEmpty())
            silent << control->objectName();
    }
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(u',')));
    QCOMPARE(AccessibleText(Control<QToolButton>(m_window.form(), "btnAdd"), QAccessible::Name),
             addButton);
}

void TestAccessibility::rowsReadAsTitleDueDateAndStatus()
{
    TTaskItem hearing =
        test::MakeTask(QStringLiteral("Memoria 183"), 4, QStringLiteral("20/12/2026"));
    hearing.StartDate = QStringLiteral("10/12/2026");
    TTaskItem fee = test::MakeTask(QStringLiteral("Contributo"), 5, QStringLiteral("21/12/2026"));
    fee.Recurring = QStringLiteral("1m");
    SetTasks({hearing, fee});
    m_window.form().RebuildListViewFromData();

    QAccessibleInterface *list =
        QAccessible::queryAccessibleInterface(Control<QListView>(m_window.form(), "ListView1"));
    QVERIFY(list);
    QCOMPARE(list->childCount(), 2);
    SetLanguage(QStringLiteral("it"));
    QCOMPARE(list->child(0)->text(QAccessible::Name),
             QStringLiteral("Memoria 183, 20/12/2026, rossa"));
    QCOMPARE(list->child(0)->text(QAccessible::Description), QStringLiteral("inizio 10/12/2026"));
    QCOMPARE(list->child(1)->text(QAccessible::Name),
             QStringLiteral("Contributo, 21/12/2026, ricorrente"));
    QCOMPARE(list->child(1)->text(QAccessible::Description), QStringLiteral("ricorre 1m"));

    SetLanguage(QStringLiteral("en"));
    QCOMPARE(list->child(0)->text(QAccessible::Name),
             QStringLiteral("Memoria 183, 20/12/2026, red"));
    QCOMPARE(list->child(1)->text(QAccessible::Description), QStringLiteral("recurs 1m"));
}

void TestAccessibility::colourFilterWorksFromTheKeyboard()
{
    TForm1 &f = m_window.form();
    SetTasks({test::MakeTask(QStringLiteral("blue"), 1, QStringLiteral("20/12/2026")),
              test::MakeTask(QStringLiteral("red"), 4, QStringLiteral("20/12/2026"))});
    f.RebuildListViewFromData();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Control<TColorFilterRect>(f, "FColorFilterRect")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Control<TColorFilterRect>(f, "FColorFilterRect")->hasFocus());
    // Space twice: gray (nothing shown), then blue.
    QTest::keyClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::Key_Space);
    QTest::keyClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::Key_Space);
    QCOMPARE(f.ColorFilterIndex(), 1);
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 1);
}

void TestAccessibility::qtButtonsSpeakTheWindowLanguage()
{
    SetLanguage(QStringLiteral("it"));
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(Plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annulla"));
        QCOMPARE(Plain(box.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Sì"));
        QCOMPARE(Plain(box.button(QDialogButtonBox::No)->text()), QStringLiteral("No"));
        QCOMPARE(Plain(box.button(QDialogButtonBox::Ok)->text()), QStringLiteral("OK"));
    }
    SetLanguage(QStringLiteral("en"));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    QCOMPARE(Plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancel"));
    QCOMPARE(Plain(box.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Yes"));
}

void TestAccessibility::calendarDialogFollowsTheLanguage()
{
    SetLanguage(QStringLiteral("en"));
    TCalendarAccountDialog dialog(TCalendarAccount{}, &m_window.form());
    auto *hint = dialog.findChild<QLabel *>(QStringLiteral("lblCalendarHint"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(hint && buttons);
    QCOMPARE(hint->text(), QStringLiteral("CalDAV calendar (empty: the kelvra.ics file)"));
    QCOMPARE(Plain(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancel"));

    // A bad address gives its reason in the window's language.
    dialog.edtCalendarURL->setText(QStringLiteral("ftp://server/cal"));
    dialog.accept();
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("lblCalendarError"));
    QCOMPARE(error->text(), QStringLiteral("An http:// or https:// address is needed"));

    // Switched while the dialog is up, every text follows.
    SetLanguage(QStringLiteral("it"));
    QCOMPARE(hint->text(), QStringLiteral("Calendario CalDAV (vuoto: file kelvra.ics)"));
    QCOMPARE(error->text(), QStringLiteral("Serve un indirizzo http:// o https://"));
    QCOMPARE(Plain(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annulla"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
