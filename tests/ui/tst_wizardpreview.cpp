// The wizard shows its steps before it creates them: what the preview shows
// is what is created, Cancel creates nothing, and the base date, the
// exempt-matter choice and the rule of the options page all reach it.
#include "core/app/clock.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/window/application.h"
#include "windowfixture.h"
#include "windowsupport.h"
#include "wizardpreviewsupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Drives the window's wizard from the template combo to the preview dialog and compares three
// things: the steps written out in the test rows, those the dialog shows, and the tasks in the
// list afterwards. A test first registers a handler with OnWizardPreview and only then calls
// chooseTemplate, since that choice brings up the dialog. The handler copies the dialog's contents
// into a TShown before it clicks a button, so the checks work on plain values. The window is
// started and stopped around each data row.
struct TShown
{
    QStringList steps;   // "label|date" as the table shows them
    QStringList reasons; // the "why" column
    QString rule;
    bool exemptEnabled = false;
};

TShown Read(TWizardPreviewDialog &preview)
{
    TShown shown;
    auto *table = preview.findChild<QTableWidget *>(QStringLiteral("tblSteps"));
    // Adds one entry to each list per row, so steps and reasons have equal length and the same
    // index means the same step.
    for (int row = 0; row < table->rowCount(); ++row) {
        shown.steps << table->item(row, 0)->text() + u'|' + table->item(row, 1)->text();
        shown.reasons << table->item(row, 2)->text();
    }
    shown.rule = preview.findChild<QLabel *>(QStringLiteral("lblTermRule"))->text();
    shown.exemptEnabled = preview.findChild<QCheckBox *>(QStringLiteral("chkExempt"))->isEnabled();
    return shown;
}

// The tasks of the list as "label|weekday date", the form the preview uses.
QStringList Created(const QString &prefix)
{
    QStringList made;
    const QLocale english(QLocale::English);
    for (const TTaskItem &task : TaskList()) {
        const QDate due = QDate::fromString(task.DueDate, QStringLiteral("dd/MM/yyyy"));
        made << task.Title.toString().mid(prefix.size() + 1) + u'|' +
                    english.dayName(due.dayOfWeek(), QLocale::ShortFormat) + u' ' + task.DueDate;
    }
    return made;
}

} // namespace

class TestWizardPreview : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void shownIsCreated_data();
    void shownIsCreated();
    void cancelCreatesNothing();

private:
    // Chooses the 171-ter template and types `title` in the title dialog.
    void chooseTemplate(const QString &title);

    WindowFixture m_window;
};

void TestWizardPreview::init()
{
    m_session.renew();
    m_window.now = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    QVERIFY(m_window.start());
    // The weekdays and reasons in English, as the window shows them then.
    Control<QComboBox>(m_window.form(), "cmbLang")->setCurrentText(QStringLiteral("en"));
    ShowTasks(m_window.form(), {});
}

void TestWizardPreview::cleanup()
{
    m_window.stop();
}

void TestWizardPreview::chooseTemplate(const QString &title)
{
    TForm1 &f = m_window.form();
    m_window.prompt().inputAnswers << QStringList{title};
    const int entry =
        Control<QComboBox>(f, "cmbWizard")
            ->findText(QStringLiteral("Comparsa e memorie 171-ter c.p.c."), Qt::MatchStartsWith);
    QVERIFY(entry > 0);
    Control<QComboBox>(f, "cmbWizard")->showPopup();
    QAbstractItemView *list = Control<QComboBox>(f, "cmbWizard")->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(list->model()->index(entry, 0));
    QTest::keyClick(list, Qt::Key_Return);
}

void TestWizardPreview::shownIsCreated_data()
{
    QTest::addColumn<int>("rule"); // the index on the options page
    QTest::addColumn<QDate>("base");
    QTest::addColumn<bool>("exempt");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("firstReason");

    // 70 days before 20/09 is 12/07; the 31 suspended days take it back to 11/06. For the first
    // memoria, 40 days give 11/08, then 11/07, a Saturday, so it lands on Friday 10/07.
    QTest::newRow("legal: the suspension is not counted")
        << 0 << QDate(2026, 9, 20) << false
        << QStringList{"Comparsa|Thu 11/06/2026", "I memoria|Fri 10/07/2026",
                       "II memoria|Fri 31/07/2026", "III memoria|Thu 10/09/2026",
                       "Udienza|Sun 20/09/2026"}
        << "-70 days; August suspended: -31 days";
    // Without the suspension the first memoria stays at 11/08. The 70 days end on Sunday 12/07,
    // which moves back to Friday 10/07.
    QTest::newRow("legal, exempt matter")
        << 0 << QDate(2026, 9, 20) << true
        << QStringList{"Comparsa|Fri 10/07/2026", "I memoria|Tue 11/08/2026",
                       "II memoria|Mon 31/08/2026", "III memoria|Thu 10/09/2026",
                       "Udienza|Sun 20/09/2026"}
        << "-70 days; 12/07 holiday → 10/07";
    // Only results that fall in August move: 31/08 becomes 31/07, while 12/07 is changed just for
    // being a Sunday.
    QTest::newRow("simple: August moved by 31 days")
        << 1 << QDate(2026, 9, 20) << false
        << QStringList{"Comparsa|Fri 10/07/2026", "I memoria|Fri 10/07/2026",
                       "II memoria|Fri 31/07/2026", "III memoria|Thu 10/09/2026",
                       "Udienza|Sun 20/09/2026"}
        << "-70 days; 12/07 holiday → 10/07";
}

void TestWizardPreview::shownIsCreated()
{
    QFETCH(int, rule);
    QFETCH(QDate, base);
    QFETCH(bool, exempt);
    QFETCH(QStringList, steps);
    QFETCH(QString, firstReason);
    TForm1 &f = m_window.form();
    Control<QComboBox>(f, "cmbTermRule")->setCurrentIndex(rule);
    // The top field holds another day: the base date is set in the preview.
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 10, 15));

    TShown shown;
    OnWizardPreview([&](TWizardPreviewDialog &preview) {
        preview.findChild<QDateEdit *>(QStringLiteral("edtBaseDate"))->setDate(base);
        if (exempt)
            QTest::mouseClick(preview.findChild<QCheckBox *>(QStringLiteral("chkExempt")),
                              Qt::LeftButton);
        shown = Read(preview);
        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnConfirm")),
                          Qt::LeftButton);
    });
    chooseTemplate(QStringLiteral("Rossi"));
    QTRY_COMPARE(TaskList().count(), steps.size());

    QCOMPARE(shown.steps, steps);
    QCOMPARE(Created(QStringLiteral("Rossi")), shown.steps);
    QCOMPARE(shown.reasons.first(), firstReason);
    QCOMPARE(shown.reasons.last(), msgTermBaseDay);
    QCOMPARE(shown.rule, rule == 0 ? msgTermRuleLegal : msgTermRuleSimple);
    QCOMPARE(shown.exemptEnabled, rule == 0);
    // One undo step takes all of them back.
    QCOMPARE(UndoHistory().size(), 1);
    QVERIFY(UndoHistory().constFirst().isEmpty());
}

void TestWizardPreview::cancelCreatesNothing()
{
    TForm1 &f = m_window.form();
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 10, 15));
    QStringList shown;
    OnWizardPreview([&](TWizardPreviewDialog &preview) {
        shown = Read(preview).steps;
        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnCancel")),
                          Qt::LeftButton);
    });
    chooseTemplate(QStringLiteral("Rossi"));
    QTRY_COMPARE(shown.size(), 5);
    // The preview starts from the top field's date.
    QCOMPARE(shown.first(), QStringLiteral("Comparsa|Mon 06/07/2026"));
    QTest::qWait(50);
    QCOMPARE(TaskList().count(), 0);
    QCOMPARE(UndoHistory().size(), 0);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 0 tasks"));
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    TestWizardPreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wizardpreview.moc"
