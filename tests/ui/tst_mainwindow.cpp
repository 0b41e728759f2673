/*
 * Tests a Qt main window by driving its controls and reading back what they show. A fixture starts
 * the window before each test function or data row and stops it afterwards, with the clock fixed
 * once for the whole run. Widgets are looked up by object name, so those names are a contract
 * between the form and these tests, and one test checks a long list of them. The language tests
 * switch cmbLang and compare the texts found on the form, partly through a map from control name
 * to caption. Effects that finish through an animation or a layout pass are awaited with the QTRY
 * macros, while plain checks demand that the effect is already there.
 */
#include "core/app/clock.h"
#include "core/app/deployment.h"
#include "core/app/loghelper.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "formsupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/drawer/drawer.h"
#include "ui/editor/popupeditor.h"
#include "ui/lang/captions.h"
#include "ui/style/appstyle.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"
#include "ui/window/waitindicator.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace kelvra;
using kelvra::test::Control;

namespace {

// Every caption the user can read on the form, by control (tabs and combo
// items by their position).
QMap<QString, QString> Captions(TForm1 &form)
{
    // Keys are object names, so widgets without one are skipped: they would all land on the same
    // empty key and overwrite each other.
    QMap<QString, QString> captions;
    for (const QAbstractButton *button : form.findChildren<QAbstractButton *>())
        if (!button->objectName().isEmpty())
            captions.insert(button->objectName(), button->text());
    for (const QLabel *label : form.findChildren<QLabel *>())
        if (!label->objectName().isEmpty())
            captions.insert(label->objectName(), label->text());
    // Tabs have no name of their own here, so their keys come from their position: the first is
    // "tab0".
    for (int i = 0; i < Control<QTabWidget>(form, "TabControl1")->count(); ++i)
        captions.insert(QStringLiteral("tab%1").arg(i),
                        Control<QTabWidget>(form, "TabControl1")->tabText(i));
    // Combo items are keyed as name, hash sign and index, so the fourth unit of cmbRecurType is
    // "cmbRecurType#3". The data rows of the English caption test use these keys literally.
    for (const QComboBox *combo : form.findChildren<QComboBox *>())
        for (int i = 0; i < combo->count(); ++i)
            captions.insert(QStringLiteral("%1#%2").arg(combo->objectName()).arg(i),
                            combo->itemText(i));
    return captions;
}

QString Caption(TForm1 &form, const QString &name)
{
    // An unknown name yields a text that contains the name asked for, so a failed comparison shows
    // which control was not found instead of a bare empty string.
    return Captions(form).value(name, QStringLiteral("<missing %1>").arg(name));
}

// Distance from the control's right edge to the window's. mapTo() carries the control's origin up
// through its parents, so nested controls work too, but window must be an ancestor of control. In
// a window 392 wide, a control at x 350 with width 34 has a gap of 392 - 384 = 8.
int RightGap(const QWidget *window, const QWidget *control)
{
    return window->width() - (control->mapTo(window, QPoint(0, 0)).x() + control->width());
}

} // namespace

// Qt Test finds the tests as private slots: initTestCase runs once at the start, and init and
// cleanup run around each test function, or around each row if it has data. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class TestMainWindow : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void controlsCarryTheirNames();
    void startsOnTheTaskPageWithEverythingElseClosed();
    void optionsStartWithTheirDesignValues();
    void showPassTogglesMaskAndCaption();
    void returnLeavesTheTimeoutField();
    void languageCodeFollowsThePlatform_data();
    void languageCodeFollowsThePlatform();
    void captionTranslatorMatchesExactly_data();
    void captionTranslatorMatchesExactly();
    void englishShowsTheTranslatedCaptions_data();
    void englishShowsTheTranslatedCaptions();
    void languageRoundTripRestoresEveryCaption();
    void helpMemoFollowsTheLanguage();
    void drawerCommandsActThenClose_data();
    void drawerCommandsActThenClose();
    void drawerClosesByItsXAndByTheBackdrop();
    void tutorialButtonForcesTheTutorial();
    void quitClosesTheWindow();
    void resizingKeepsRightAnchoredControlsAtTheRightEdge();
    void showLogSwitchesTheMemos();
    void logLinesReachTheLogPane();
    void waitAnimationShowsCentredAndHides();

private:
    // Declared after m_session, so it is constructed later and destroyed earlier: the session
    // outlives the window fixture.
    test::WindowFixture m_window;
};

void TestMainWindow::initTestCase()
{
    ApplyKelvraStyle(*qApp);
    // The clock is fixed so that date checks do not depend on the day of the run. The start page
    // test expects DateEdit1 to show this same date, so the two must be changed together.
    m_window.now = QDateTime(QDate(2025, 3, 10), QTime(9, 30));
}

void TestMainWindow::init()
{
    // The order matters: the session is renewed first, so that the window starts in the new one.
    m_session.renew();
    // If the window does not start, the failure recorded here makes Qt Test skip the test
    // function, which could not use form() sensibly.
    QVERIFY(m_window.start(test::WindowFixture::Start::Quiet));
}

void TestMainWindow::cleanup()
{
    // Also runs after a failed test, since a failing check merely returns from the test function.
    // It must cope with a window that the test has closed itself, as the quit and log pane tests
    // do.
    m_window.stop();
}

void TestMainWindow::controlsCarryTheirNames()
{
    // The lookups by name in the other tests rely on many of these names. Renaming a control in
    // the form breaks them, and this list shows it directly.
    const char *const names[] = {"layMain",
                                 "TabControl1",
                                 "TabItem1",
                                 "TabItem2",
                                 "TabItem3",
                                 "btnHamburger",
                                 "MultiView1",
                                 "Popup1",
                                 "AniIndicator1",
                                 "Panel1",
                                 "cmbWizard",
                                 "DateEdit1",
                                 "btnToday",
                                 "Panel2",
                                 "btnAdd",
                                 "btnHideShowCompleted",
                                 "btnTasks",
                                 "btnDue",
                                 "btnStart",
                                 "btnUndo",
                                 "ListView1",
                                 "edtSearch",
                                 "FColorFilterRect",
                                 "Label7",
                                 "cmbLang",
                                 "chkShowNotStarted",
                                 "chkShowCompleted",
                                 "Label3",
                                 "edtFTPServr",
                                 "Label5",
                                 "edtFTPDir",
                                 "Label1",
                                 "edtFTPUser",
                                 "Label2",
                                 "edtFTPPass",
                                 "btnShowPass",
                                 "chkAutoNetLoadSave",
                                 "Label13",
                                 "edtTimeout",
                                 "chkCalendarSync",
                                 "ImageControl1",
                                 "Label4",
                                 "lblVersionInfo",
                                 "FlowLayout1",
                                 "chkShowLog",
                                 "btnCheckUpdate",
                                 "btnSiteLink",
                                 "Memo1",
                                 "MemoLog",
                                 "lblTitleDrawer",
                                 "btnCloseDrawer",
                                 "btnHelp",
                                 "btnRefresh",
                                 "btnSave",
                                 "btnNetLoadDrawer",
                                 "btnNetSaveDrawer",
                                 "btnHideCompletedDrawer",
                                 "btnDeleteCompletedDrawer",
                                 "btnShowTutorial",
                                 "btnQuit",
                                 "Rectangle1",
                                 "btnCancelPopup",
                                 "btnDelete",
                                 "btnDuplicate",
                                 "btnPostpone",
                                 "btnSimulateClick",
                                 "btnOKpopup",
                                 "Label9",
                                 "edtItem",
                                 "Label8",
                                 "btnGray",
                                 "btnBlue",
                                 "btnYellow",
                                 "btnOrange",
                                 "btnRed",
                                 "btnGreen",
                                 "Label10",
                                 "edtDueDate",
                                 "Label11",
                                 "edtStartDate",
                                 "Label12",
                                 "cmbRecurNumber",
                                 "cmbRecurType"};
    // Absent names are collected first and reported together, so one run shows the full list
    // rather than stopping at the first. A name counts as present only if it belongs to a QWidget
    // below the form.
    QStringList missing;
    for (const char *name : names)
        if (!m_window.form().findChild<QWidget *>(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestMainWindow::startsOnTheTaskPageWithEverythingElseClosed()
{
    TForm1 &f = m_window.form();
    // The resize test builds on this starting size: its 208 and 188 are the growth from 392 by 512
    // to 600 by 700.
    QCOMPARE(f.size(), QSize(392, 512));
    QCOMPARE(Control<QTabWidget>(f, "TabControl1")->currentWidget(),
             Control<QWidget>(f, "TabItem1"));
    QCOMPARE(Control<QTabWidget>(f, "TabControl1")->tabPosition(), QTabWidget::South);
    QVERIFY(!f.IsDrawerOpen());
    // Checked apart from IsDrawerOpen(), because the two can differ: after a close the flag drops
    // at once while the drawer stays visible until it has slid out.
    QVERIFY(!Control<TDrawer>(f, "MultiView1")->isVisible());
    QVERIFY(!Control<TPopup1>(f, "Popup1")->isVisible());
    QVERIFY(!Control<TWaitIndicator>(f, "AniIndicator1")->isVisible());
    // isVisible() is false for a widget on a tab page that is not current. The Info page must be
    // in front before Memo1 can pass, and before the check on MemoLog means anything.
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(2);
    QVERIFY(Control<QPlainTextEdit>(f, "Memo1")->isVisible());
    QVERIFY(!Control<QPlainTextEdit>(f, "MemoLog")->isVisible());
    QCOMPARE(Control<QDateEdit>(f, "DateEdit1")->date(), QDate(2025, 3, 10));
    QVERIFY(Control<QDateEdit>(f, "DateEdit1")->displayFormat().contains(QStringLiteral("yyyy")));
    QCOMPARE(Control<QToolButton>(f, "btnSiteLink")->text(), Deployment().programSite);
    // The expected code is worked out from the language of the machine running the test, so the
    // check holds on an Italian system and on others alike.
    QCOMPARE(Control<QComboBox>(f, "cmbLang")->currentText(),
             QString::fromLatin1(LanguageForSystem(CurrentLanguageId()).code));
    // The colour-filter square sits 8 from the right and 16 from the bottom.
    QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->size(), QSize(22, 22));
    // QRect::right() is x + width - 1, hence the + 1 to get the true edge. On a page 392 wide the
    // edge must be at 384, so the 22 wide square starts at 362 and right() gives 383. The same
    // goes for bottom().
    QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->geometry().right() + 1,
             Control<QWidget>(f, "TabItem1")->width() - 8);
    QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->geometry().bottom() + 1,
             Control<QWidget>(f, "TabItem1")->height() - 16);
}

void TestMainWindow::optionsStartWithTheirDesignValues()
{
    TForm1 &f = m_window.form();
    QCOMPARE(Control<QSpinBox>(f, "edtTimeout")->value(), 1000);
    QCOMPARE(Control<QSpinBox>(f, "edtTimeout")->minimum(), 500);
    QCOMPARE(Control<QSpinBox>(f, "edtTimeout")->maximum(), 15000);
    QCOMPARE(Control<QSpinBox>(f, "edtTimeout")->singleStep(), 100);
    QCOMPARE(Control<QLineEdit>(f, "edtFTPPass")->echoMode(), QLineEdit::Password);
    QCOMPARE(Control<QLineEdit>(f, "edtFTPServr")->placeholderText(),
             QStringLiteral("ftp server name/IP"));
    QCOMPARE(Control<QLineEdit>(f, "edtFTPPass")->placeholderText(),
             QStringLiteral("ftp password"));
    QCOMPARE(Control<QComboBox>(f, "cmbLang")->count(), 2);
    QCOMPARE(Control<QComboBox>(f, "cmbLang")->itemText(0), QStringLiteral("it"));
    QCOMPARE(Control<QComboBox>(f, "cmbLang")->itemText(1), QStringLiteral("en"));
    // Despite its prefix, cmbRecurNumber is a number field with a range, here 1 to 365. Both
    // recurrence fields start disabled.
    QCOMPARE(Control<TPopup1>(f, "Popup1")->cmbRecurNumber->minimum(), 1);
    QCOMPARE(Control<TPopup1>(f, "Popup1")->cmbRecurNumber->maximum(), 365);
    QVERIFY(!Control<TPopup1>(f, "Popup1")->cmbRecurNumber->isEnabled());
    QVERIFY(!Control<TPopup1>(f, "Popup1")->cmbRecurType->isEnabled());
    QVERIFY(Control<TPopup1>(f, "Popup1")->cmbRecurType->isEditable());
}

void TestMainWindow::showPassTogglesMaskAndCaption()
{
    TForm1 &f = m_window.form();
    Control<QLineEdit>(f, "edtFTPPass")->setText(QStringLiteral("secret"));
    // The caption is an eye while the password is masked and a padlock while it is readable. Both
    // characters lie beyond U+FFFF, so they are built from UCS-4 rather than from a single QChar.
    QCOMPARE(Control<QToolButton>(f, "btnShowPass")->text(), QString::fromUcs4(U"\U0001F441"));
    QTest::mouseClick(Control<QToolButton>(f, "btnShowPass"), Qt::LeftButton);
    QCOMPARE(Control<QToolButton>(f, "btnShowPass")->text(), QString::fromUcs4(U"\U0001F512"));
    QCOMPARE(Control<QLineEdit>(f, "edtFTPPass")->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(Control<QToolButton>(f, "btnShowPass"), Qt::LeftButton);
    QCOMPARE(Control<QToolButton>(f, "btnShowPass")->text(), QString::fromUcs4(U"\U0001F441"));
    QCOMPARE(Control<QLineEdit>(f, "edtFTPPass")->echoMode(), QLineEdit::Password);
    // Toggling twice must change only how the text is displayed, not the text itself.
    QCOMPARE(Control<QLineEdit>(f, "edtFTPPass")->text(), QStringLiteral("secret"));
}

void TestMainWindow::returnLeavesTheTimeoutField()
{
    TForm1 &f = m_window.form();
    // A widget on a hidden page cannot take the focus, so the options page is brought forward
    // first.
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(1);
    f.activateWindow();
    // hasFocus() is true only in the active window, and activation depends on the window system,
    // so the test waits for it before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Control<QSpinBox>(f, "edtTimeout")->setFocus();
    QTRY_VERIFY(Control<QSpinBox>(f, "edtTimeout")->hasFocus());
    // The key goes to whichever widget holds the focus, as a real key press would, instead of
    // being aimed at the spin box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!Control<QSpinBox>(f, "edtTimeout")->hasFocus());
    // Return takes the focus away but leaves the value at its starting 1000.
    QCOMPARE(Control<QSpinBox>(f, "edtTimeout")->value(), 1000);
}

// The rows fix the rule: Italian is chosen for lower-case "it", alone or with a region such as
// it_CH, and a language that is not Italian falls back to English.
void TestMainWindow::languageCodeFollowsThePlatform_data()
{
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<QString>("code");
    QTest::newRow("it_IT") << "it_IT"
                           << "it";
    QTest::newRow("it_CH") << "it_CH"
                           << "it";
    QTest::newRow("it alone") << "it"
                              << "it";
    // The comparison is case-sensitive, so "IT_it" counts as a foreign language and gives "en".
    QTest::newRow("upper case is not Italian") << "IT_it"
                                               << "en";
    QTest::newRow("en_US") << "en_US"
                           << "en";
    QTest::newRow("fr_FR") << "fr_FR"
                           << "en";
    QTest::newRow("none") << ""
                          << "en";
}

void TestMainWindow::languageCodeFollowsThePlatform()
{
    QFETCH(QString, languageId);
    QFETCH(QString, code);
    QCOMPARE(QString::fromLatin1(LanguageForSystem(languageId).code), code);
}

// Each row is a source caption and the translation wanted. QString() means that no pair matches.
// Matching is on the exact text, including letter case and the number and place of blanks.
void TestMainWindow::captionTranslatorMatchesExactly_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::newRow("tab") << "Scadenze"
                         << "Tasks";
    // Literals streamed into a row are decoded as UTF-8, so this file must stay in that encoding
    // for the accented letter to match. "Scadenze" above has the same translation, so the pairs
    // cannot be read backwards without ambiguity.
    QTest::newRow("accented") << "Attività"
                              << "Tasks";
    // The two blanks are part of the caption as the form shows it, and the round trip test expects
    // them as well. Tidying them to one blank in one place only would lose the translation.
    QTest::newRow("two blanks") << "mostra  non iniziati"
                                << "show not started";
    QTest::newRow("one blank is no match") << "mostra non iniziati" << QString();
    QTest::newRow("case matters") << "scadenze" << QString();
    QTest::newRow("Source") << "Source"
                            << "Options";
    QTest::newRow("rule of terms") << "computo dei termini"
                                   << "term computation";
    QTest::newRow("net sync") << "sincronizzazione"
                              << "sync";
    QTest::newRow("no pair") << "Info" << QString();
    QTest::newRow("trailing blank is no match") << "salva " << QString();
}

void TestMainWindow::captionTranslatorMatchesExactly()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    TCaptionTranslator translator;
    translator.Load(LanguageByCode(QStringLiteral("en")));
    // The number of pairs is fixed too, so adding or removing one fails here until the count is
    // updated.
    QCOMPARE(translator.Pairs().size(), 22);
    // The context is an arbitrary word, and the rows still find their pairs: the source text alone
    // decides.
    QCOMPARE(translator.translate("any", source.toUtf8().constData()), translation);
}

// The first column is a key as built by Captions(), so it can be a control name, a tab such as
// "tab0" or a combo item such as "cmbWizard#0".
void TestMainWindow::englishShowsTheTranslatedCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("english");
    QTest::newRow("task tab") << "tab0"
                              << "Tasks";
    QTest::newRow("options tab") << "tab1"
                                 << "Options";
    QTest::newRow("info tab stays") << "tab2"
                                    << "Info";
    QTest::newRow("wizard item") << "cmbWizard#0"
                                 << "Select and click";
    QTest::newRow("sort by title") << "btnTasks"
                                   << "Tasks";
    QTest::newRow("sort by due") << "btnDue"
                                 << "Due date";
    QTest::newRow("sort by start") << "btnStart"
                                   << "Start date";
    QTest::newRow("language label") << "Label7"
                                    << "language";
    QTest::newRow("not started") << "chkShowNotStarted"
                                 << "show not started";
    QTest::newRow("completed") << "chkShowCompleted"
                               << "show completed";
    QTest::newRow("timeout") << "Label13"
                             << "timeout in milliseconds";
    QTest::newRow("popup title") << "Label9"
                                 << "Task";
    QTest::newRow("popup status") << "Label8"
                                  << "Status";
    QTest::newRow("popup recurs") << "Label12"
                                  << "Recurs";
    QTest::newRow("popup save") << "btnOKpopup"
                                << "save";
    QTest::newRow("drawer save") << "btnSave"
                                 << "save";
    QTest::newRow("drawer delete") << "btnDeleteCompletedDrawer"
                                   << "canc completed";
    QTest::newRow("drawer hide") << "btnHideCompletedDrawer"
                                 << "hide completed";
    QTest::newRow("drawer exit") << "btnQuit"
                                 << "exit";
    // A caption without a pair keeps its source text, so this one stays Italian even when the form
    // is in English.
    QTest::newRow("no pair: log") << "chkShowLog"
                                  << "mostra Log";
    QTest::newRow("no pair: net load") << "btnNetLoadDrawer"
                                       << "Net load";
    QTest::newRow("no pair: server") << "Label3"
                                     << "server";
    QTest::newRow("net sync choice") << "lblNetTransport"
                                     << "sync";
    QTest::newRow("code: calendar") << "chkCalendarSync"
                                    << "Sync system calendar";
    QTest::newRow("code: updates") << "btnCheckUpdate"
                                   << "Updates";
    QTest::newRow("unit 0") << "cmbRecurType#0"
                            << "days";
    QTest::newRow("unit 3") << "cmbRecurType#3"
                            << "years";
}

void TestMainWindow::englishShowsTheTranslatedCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, english);
    // Goes through Italian first, because a combo box signals only a real change. If the form
    // starts in English, choosing "en" directly would do nothing, and the row would test the
    // startup texts instead of a switch.
    Control<QComboBox>(m_window.form(), "cmbLang")->setCurrentText(QStringLiteral("it"));
    Control<QComboBox>(m_window.form(), "cmbLang")->setCurrentText(QStringLiteral("en"));
    QCOMPARE(Caption(m_window.form(), control), english);
    // msgStartup is a string outside the form's widgets, and it has to follow the language too.
    QCOMPARE(msgStartup, QStringLiteral("Startup..."));
}

void TestMainWindow::languageRoundTripRestoresEveryCaption()
{
    TForm1 &f = m_window.form();
    // Sets English and then Italian, so that the snapshot below is taken after a real switch to
    // Italian whatever language the form started in.
    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("en"));
    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("it"));
    // Picks an entry other than the first, so that a switch which refills the list and falls back
    // to index 0 would be noticed.
    Control<TPopup1>(f, "Popup1")->cmbRecurType->setCurrentIndex(2);
    const QMap<QString, QString> italian = Captions(f);
    QCOMPARE(italian.value(QStringLiteral("btnTasks")), QStringLiteral("Attività"));
    QCOMPARE(italian.value(QStringLiteral("chkShowNotStarted")),
             QStringLiteral("mostra  non iniziati"));
    QCOMPARE(italian.value(QStringLiteral("cmbRecurType#2")), QStringLiteral("mesi"));

    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("en"));
    QCOMPARE(Control<TPopup1>(f, "Popup1")->cmbRecurType->currentIndex(), 2);
    // The box is editable, so currentText() reads its edit line. That line has to change along
    // with the items: index 2 goes from "mesi" to "months".
    QCOMPARE(Control<TPopup1>(f, "Popup1")->cmbRecurType->currentText(), QStringLiteral("months"));
    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("it"));

    // Compares the whole maps, so a caption left in English fails, and so does an entry gained or
    // lost. Reversing the pairs could not achieve this, as "Scadenze" and "Attività" both become
    // "Tasks".
    QCOMPARE(Captions(f), italian);
    QCOMPARE(Control<TPopup1>(f, "Popup1")->cmbRecurType->currentIndex(), 2);
    QCOMPARE(Control<QCheckBox>(f, "chkCalendarSync")->text(),
             QStringLiteral("Sincronizza calendario di sistema"));
    QCOMPARE(Control<QToolButton>(f, "btnCheckUpdate")->text(), QStringLiteral("Aggiornamenti"));
    QCOMPARE(msgStartup, QStringLiteral("Avvio..."));
}

void TestMainWindow::helpMemoFollowsTheLanguage()
{
    TForm1 &f = m_window.form();
    // Read before the test picks a language, and still expected in Italian: HelpText() holds the
    // Italian help even if the form has started in English.
    const QStringList italian = f.HelpText().split(QLatin1Char('\n'));
    // The size is checked before the lines are indexed, since at() must not be given an index
    // beyond the end. Index 27 is the last of the 28 lines.
    QCOMPARE(italian.size(), 28);
    QCOMPARE(italian.at(2), QStringLiteral("Carica/Salva i dati da/su un server FTP in modo da "));
    QCOMPARE(italian.at(13),
             QStringLiteral(" - Click sulla data di inizio o F10 cambia la data di inizio"));
    QCOMPARE(italian.at(27), QStringLiteral(" - Tocca una riga e premi CANC per cancellarla"));

    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("en"));
    const QStringList english =
        Control<QPlainTextEdit>(f, "Memo1")->toPlainText().split(QLatin1Char('\n'));
    // The memo must show the language's help text line for line. The checks below then pin a few
    // lines, so that both sides being wrong in the same way would still show.
    QCOMPARE(english, LanguageByCode(QStringLiteral("en")).helpText().split(u'\n'));
    QCOMPARE(english.size(), 28);
    QCOMPARE(english.at(1), QStringLiteral("## Net load/save:"));
    QCOMPARE(english.at(4), QString());
    QCOMPARE(english.at(8), QStringLiteral(" - CTRL+1/2/3: change the current tab"));
    QCOMPARE(english.at(27), QStringLiteral(" - Tap a row and press DEL to delete it."));

    Control<QComboBox>(f, "cmbLang")->setCurrentText(QStringLiteral("it"));
    QCOMPARE(Control<QPlainTextEdit>(f, "Memo1")->toPlainText(), f.HelpText());
}

using TFormSignal = void (TForm1::*)();

// The command column is an index into the commands array of the test below, so rows and array must
// keep the same order: "save" has 2, which is saveRequested. Of these commands only help leaves
// the drawer open.
void TestMainWindow::drawerCommandsActThenClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("closes");
    QTest::newRow("help") << "btnHelp" << 0 << false;
    QTest::newRow("refresh") << "btnRefresh" << 1 << true;
    QTest::newRow("save") << "btnSave" << 2 << true;
    QTest::newRow("net load") << "btnNetLoadDrawer" << 3 << true;
    QTest::newRow("net save") << "btnNetSaveDrawer" << 4 << true;
    QTest::newRow("hide completed") << "btnHideCompletedDrawer" << 5 << true;
    QTest::newRow("delete completed") << "btnDeleteCompletedDrawer" << 6 << true;
}

void TestMainWindow::drawerCommandsActThenClose()
{
    // The signals have the same type, void with no arguments, so one table of member pointers can
    // serve all rows.
    static const TFormSignal commands[] = {
        &TForm1::helpRequested,           &TForm1::refreshRequested,
        &TForm1::saveRequested,           &TForm1::netLoadRequested,
        &TForm1::netSaveRequested,        &TForm1::hideCompletedRequested,
        &TForm1::deleteCompletedRequested};
    QFETCH(QString, button);
    QFETCH(int, command);
    QFETCH(bool, closes);
    TForm1 &f = m_window.form();
    QTest::mouseClick(Control<QToolButton>(f, "btnHamburger"), Qt::LeftButton);
    QVERIFY(f.IsDrawerOpen());
    // Waits until the drawer has slid fully into view, so that the button clicked next is at its
    // final place.
    QTRY_COMPARE(Control<TDrawer>(f, "MultiView1")->pos(), QPoint(0, 0));

    // The action runs while the drawer is still open; it closes afterwards.
    int actions = 0;
    bool openDuringAction = false;
    // Form and test live in one thread, so the lambda runs inside the emission itself. It
    // therefore records the drawer's state at the moment of the action, not after the click has
    // been handled.
    connect(&f, commands[command], &f, [&] {
        ++actions;
        openDuringAction = f.IsDrawerOpen();
    });
    QTest::mouseClick(f.findChild<QPushButton *>(button), Qt::LeftButton);
    // Exactly one emission per click; a button connected twice would give 2.
    QCOMPARE(actions, 1);
    QVERIFY(openDuringAction);
    QCOMPARE(f.IsDrawerOpen(), !closes);
    // IsDrawerOpen() has changed by now, but a closing drawer stays visible while it slides out,
    // so that case is polled. A drawer that stays open must be visible right away.
    if (closes)
        QTRY_VERIFY(!Control<TDrawer>(f, "MultiView1")->isVisible());
    else
        QVERIFY(Control<TDrawer>(f, "MultiView1")->isVisible());
}

void TestMainWindow::drawerClosesByItsXAndByTheBackdrop()
{
    TForm1 &f = m_window.form();
    f.OpenDrawer();
    QVERIFY(Control<TDrawer>(f, "MultiView1")->isVisible());
    QTest::mouseClick(Control<QToolButton>(f, "btnCloseDrawer"), Qt::LeftButton);
    QVERIFY(!f.IsDrawerOpen());
    QTRY_VERIFY(!Control<TDrawer>(f, "MultiView1")->isVisible());
    // A closed drawer is parked just outside the left edge: with its width of 190, x ends at -190.
    QCOMPARE(Control<TDrawer>(f, "MultiView1")->x(), -Control<TDrawer>(f, "MultiView1")->width());

    f.OpenDrawer();
    QTRY_COMPARE(Control<TDrawer>(f, "MultiView1")->pos(), QPoint(0, 0));
    QCOMPARE(Control<TDrawer>(f, "MultiView1")->size(), QSize(190, f.height()));
    auto *backdrop = f.findChild<QWidget *>(QStringLiteral("MultiView1Backdrop"));
    QVERIFY(backdrop && backdrop->isVisible());
    // The point is in the backdrop's coordinates. With x at 300 it is well beyond the 190 that the
    // drawer covers, and it fits inside the 392 by 512 form.
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(300, 200));
    QVERIFY(!f.IsDrawerOpen());
    QTRY_VERIFY(!backdrop->isVisible());
}

void TestMainWindow::tutorialButtonForcesTheTutorial()
{
    int reads = 0;
    // Replaces the stored setting with a reader that counts its calls and answers true, and a
    // writer that drops what it is given. True ticks chkDontShowTutorial, so the button has to
    // show the tutorial in spite of it.
    SetTutorialStore({[&] {
                          ++reads;
                          return true;
                      },
                      [](bool) {}});
    TForm1 &f = m_window.form();
    f.OpenDrawer();
    bool shown = false;
    // Must be scheduled before the click: the tutorial is modal, so the click does not return
    // while it is open. The timer fires inside the dialog's own event loop, and there reject()
    // ends the dialog and lets the click return.
    QTimer::singleShot(0, &f, [&] {
        auto *tutorial = qobject_cast<TfrmTutorial *>(QApplication::activeModalWidget());
        shown = tutorial != nullptr;
        if (tutorial) {
            // The drawer must already be closed by the time the tutorial is on screen.
            QVERIFY(!f.IsDrawerOpen());
            QVERIFY(tutorial->chkDontShowTutorial->isChecked());
            tutorial->reject();
        }
    });
    QTest::mouseClick(Control<QPushButton>(f, "btnShowTutorial"), Qt::LeftButton);
    QVERIFY(shown);
    // Shows that the setting was really consulted, so the tutorial did not appear merely because
    // nobody asked.
    QVERIFY(reads >= 1);
    // The reader installed above refers to the local variable reads, so it has to be replaced
    // before this function returns.
    SetTutorialStore({[] { return false; }, [](bool) {}});
}

void TestMainWindow::quitClosesTheWindow()
{
    // The drawer is not opened first: QTest hands the event straight to the button, wherever it
    // is.
    QTest::mouseClick(Control<QPushButton>(m_window.form(), "btnQuit"), Qt::LeftButton);
    // form() is used after the window has closed, so closing must hide the form and not destroy
    // it.
    QVERIFY(!m_window.form().isVisible());
}

void TestMainWindow::resizingKeepsRightAnchoredControlsAtTheRightEdge()
{
    TForm1 &f = m_window.form();
    QList<QWidget *> anchored = {
        Control<QToolButton>(f, "btnUndo"), Control<QPushButton>(f, "btnDue"),
        Control<QPushButton>(f, "btnStart"), Control<QDateEdit>(f, "DateEdit1"),
        Control<QToolButton>(f, "btnToday")};
    // The gaps are recorded before the resize and compared afterwards, so the test needs no fixed
    // distances for these controls.
    QList<int> gaps;
    for (QWidget *w : anchored)
        gaps << RightGap(&f, w);
    const int wizard = Control<QComboBox>(f, "cmbWizard")->width();
    const int title = Control<QPushButton>(f, "btnTasks")->width();
    const QSize list = Control<QListView>(f, "ListView1")->size();
    // Memo1 is measured with its page in front, because a page that has not been shown may not
    // have its final layout yet.
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(2);
    const QSize memo = Control<QPlainTextEdit>(f, "Memo1")->size();
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(0);

    // From 392 by 512 the form grows by 600 - 392 = 208 in width and 700 - 512 = 188 in height.
    // Controls that stretch must take up the full difference.
    f.resize(600, 700);
    // Layouts may settle only after further events, so this first comparison waits. Once the list
    // has its new width, the other controls on the page are compared without waiting.
    QTRY_COMPARE(Control<QListView>(f, "ListView1")->width(), list.width() + 208);
    for (int i = 0; i < anchored.size(); ++i)
        QCOMPARE(RightGap(&f, anchored.at(i)), gaps.at(i));
    QCOMPARE(Control<QComboBox>(f, "cmbWizard")->width(), wizard + 208);
    QCOMPARE(Control<QPushButton>(f, "btnTasks")->width(), title + 208);
    QCOMPARE(Control<QListView>(f, "ListView1")->height(), list.height() + 188);
    QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->geometry().right() + 1,
             Control<QWidget>(f, "TabItem1")->width() - 8);
    QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->geometry().bottom() + 1,
             Control<QWidget>(f, "TabItem1")->height() - 16);
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(2);
    // The Info page's buttons may now fit on one line: the memo gains that too.
    QTRY_COMPARE(Control<QPlainTextEdit>(f, "Memo1")->width(), memo.width() + 208);
    QVERIFY(Control<QPlainTextEdit>(f, "Memo1")->height() >= memo.height() + 188);
    // The drawer is closed here, yet it must still follow the height of the form, so that it fits
    // when it is next opened.
    QCOMPARE(Control<TDrawer>(f, "MultiView1")->height(), 700);
}

void TestMainWindow::showLogSwitchesTheMemos()
{
    TForm1 &f = m_window.form();
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(2);
    QTest::mouseClick(Control<QCheckBox>(f, "chkShowLog"), Qt::LeftButton);
    QVERIFY(Control<QPlainTextEdit>(f, "MemoLog")->isVisible());
    QVERIFY(!Control<QPlainTextEdit>(f, "Memo1")->isVisible());
    // Both panes occupy the same rectangle, so ticking the box swaps one for the other without
    // moving anything else.
    QCOMPARE(Control<QPlainTextEdit>(f, "MemoLog")->geometry(),
             Control<QPlainTextEdit>(f, "Memo1")->geometry());
    QTest::mouseClick(Control<QCheckBox>(f, "chkShowLog"), Qt::LeftButton);
    QVERIFY(!Control<QPlainTextEdit>(f, "MemoLog")->isVisible());
    QVERIFY(Control<QPlainTextEdit>(f, "Memo1")->isVisible());
}

void TestMainWindow::logLinesReachTheLogPane()
{
    TForm1 &f = m_window.form();
    // A line logged before the test body began is already in the pane, so the pane also holds what
    // was logged during startup.
    QVERIFY(Control<QPlainTextEdit>(f, "MemoLog")
                ->toPlainText()
                .contains(QStringLiteral("Start logging")));
    WriteLog(QStringLiteral("a line for the pane"), TLogLevel::INFO);
    // Checked without waiting: the line has to be in the pane by the time WriteLog() returns.
    QVERIFY(Control<QPlainTextEdit>(f, "MemoLog")
                ->toPlainText()
                .contains(QStringLiteral("a line for the pane")));
    m_window.closeWindow();
    // The pane is gone with its window: logging goes on without it.
    WriteLog(QStringLiteral("after the window"), TLogLevel::INFO);
    // Only the end of the line is compared, which leaves room for anything the log puts in front
    // of the message.
    QVERIFY(test::LogLines().last().endsWith(QStringLiteral("after the window")));
}

void TestMainWindow::waitAnimationShowsCentredAndHides()
{
    TForm1 &f = m_window.form();
    // Showing and enabling go together, as do hiding and disabling, so both properties are checked
    // after each call.
    f.ShowWaitAnimation();
    QVERIFY(Control<TWaitIndicator>(f, "AniIndicator1")->isVisible());
    QVERIFY(Control<TWaitIndicator>(f, "AniIndicator1")->isEnabled());
    // QRect::center() rounds down: in a form of 392 by 512 it is (195, 255). An indicator 40 wide
    // would have to start at x 176, covering 176 to 215, to get the same 195.
    QCOMPARE(Control<TWaitIndicator>(f, "AniIndicator1")->geometry().center(), f.rect().center());
    f.HideWaitAnimation();
    QVERIFY(!Control<TWaitIndicator>(f, "AniIndicator1")->isVisible());
    QVERIFY(!Control<TWaitIndicator>(f, "AniIndicator1")->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
