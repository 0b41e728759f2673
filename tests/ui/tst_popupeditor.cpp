/*
 * Drives the task popup as a user would, with mouse clicks, a drag and a key, and checks the text
 * form of a recurrence that its two lists edit. A status is handled as a position from 0 to 5, and
 * -1 means that no button is pressed; position 5 is the one that enables the recurrence lists. The
 * opening test runs the popup's own modal loop, so its steps are queued on timers before the call
 * that blocks. The recurrence tests need no popup: they follow a text through parsing, list index
 * and formatting.
 */
#include "core/dates/recurrencehelper.h"
#include "testsession.h"
#include "ui/editor/popupeditor.h"
#include "ui/editor/popuphelper.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

using namespace kelvra;

class TestPopupEditor : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void oneStatusButtonStaysPressed_data();
    void oneStatusButtonStaysPressed();
    void statusOutsideTheTableReleasesAll_data();
    void statusOutsideTheTableReleasesAll();
    void unitItemsKeepTheirIndex();
    void opensCentredEveryTimeAndDrags();
    void recurrenceTextsRoundTrip_data();
    void recurrenceTextsRoundTrip();
    void recurrenceWithoutDigitsFails();
};

namespace {

// The position in this list is the status number that the popup reports, so the order must stay as
// it is. btnGreen comes last, at 5, the status that turns the recurrence lists on.
QList<QToolButton *> StatusButtons(const TPopup1 &popup)
{
    return {popup.btnGray,   popup.btnBlue, popup.btnYellow,
            popup.btnOrange, popup.btnRed,  popup.btnGreen};
}

} // namespace

void TestPopupEditor::oneStatusButtonStaysPressed_data()
{
    // The clicks are positions in StatusButtons(), made from left to right. With {1, 4, 0} the
    // buttons at 1 and 4 are released again and 0 stays pressed.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("selected");
    QTest::newRow("one click") << QList<int>{2} << 2;
    QTest::newRow("last click wins") << QList<int>{1, 4, 0} << 0;
    QTest::newRow("clicking the pressed one keeps it") << QList<int>{3, 3} << 3;
    QTest::newRow("green") << QList<int>{1, 5} << 5;
    QTest::newRow("away from green") << QList<int>{5, 1} << 1;
}

void TestPopupEditor::oneStatusButtonStaysPressed()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, selected);
    TPopup1 popup;
    const QList<QToolButton *> buttons = StatusButtons(popup);
    for (int click : clicks)
        QTest::mouseClick(buttons.at(click), Qt::LeftButton);
    // Every button is compared, not just the expected one, so a second button left pressed fails
    // too.
    for (int s = 0; s < buttons.size(); ++s)
        QCOMPARE(buttons.at(s)->isChecked(), s == selected);
    QCOMPARE(popup.GetPopupColourSelected(), selected);
    QCOMPARE(popup.cmbRecurNumber->isEnabled(), selected == 5);
    QCOMPARE(popup.cmbRecurType->isEnabled(), selected == 5);
}

void TestPopupEditor::statusOutsideTheTableReleasesAll_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("-1") << -1;
    QTest::newRow("6") << 6;
}

void TestPopupEditor::statusOutsideTheTableReleasesAll()
{
    QFETCH(int, status);
    TPopup1 popup;
    // Status 5 goes first so that there is a pressed button and an enabled list to undo; on a
    // fresh popup the checks below could pass without any release.
    popup.SelectPopupColourButton(5);
    popup.SelectPopupColourButton(status);
    QCOMPARE(popup.GetPopupColourSelected(), -1);
    QVERIFY(!popup.cmbRecurNumber->isEnabled());
}

void TestPopupEditor::unitItemsKeepTheirIndex()
{
    TPopup1 popup;
    QCOMPARE(popup.cmbRecurType->count(), 4);
    QCOMPARE(popup.cmbRecurType->itemText(1), QStringLiteral("weeks/settimane"));
    QCOMPARE(popup.cmbRecurType->currentIndex(), 0);
    // The last position is chosen before the texts are replaced. Clearing and refilling a combo
    // box would put it back to 0, and the recurrence would turn from years into days.
    popup.cmbRecurType->setCurrentIndex(3);
    popup.SetRecurrenceUnitItems({QStringLiteral("giorni"), QStringLiteral("settimane"),
                                  QStringLiteral("mesi"), QStringLiteral("anni")});
    QCOMPARE(popup.cmbRecurType->currentIndex(), 3);
    QCOMPARE(popup.cmbRecurType->currentText(), QStringLiteral("anni"));
    QCOMPARE(popup.cmbRecurType->count(), 4);
}

void TestPopupEditor::opensCentredEveryTimeAndDrags()
{
    QWidget form;
    form.resize(392, 512);
    form.move(100, 80);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TPopup1 popup(&form);
    QCOMPARE(popup.size(), QSize(288, 235));
    // The popup's corner belongs 52 pixels right of the form's corner, from (392 - 288) / 2, and
    // 138 below it, from 277 / 2 rounded down.
    const QPoint centred = form.mapToGlobal(QPoint((392 - 288) / 2, (512 - 235) / 2));

    int fills = 0;
    // The signal must come after the popup has been placed, as the position is compared inside the
    // handler. A failed comparison there leaves just the lambda, but the test is still marked as
    // failed.
    connect(&popup, &TPopup1::aboutToPopup, &popup, [&] {
        ++fills;
        QCOMPARE(popup.pos(), centred);
    });
    QPoint dragged;
    // Popup() does not return until the popup closes, so the steps are queued first and run inside
    // its event loop.
    QTimer::singleShot(0, &popup, [&] {
        QVERIFY(popup.isVisible());
        QVERIFY(popup.isModal());
        // Dragging the background moves the popup by the mouse's way.
        QTest::mousePress(popup.Rectangle1, Qt::LeftButton, {}, QPoint(20, 120));
        QTest::mouseMove(popup.Rectangle1, QPoint(50, 140));
        QTest::mouseRelease(popup.Rectangle1, Qt::LeftButton, {}, QPoint(50, 140));
        // The position is read before Escape closes the popup. The mouse went from (20, 120) to
        // (50, 140), hence the shift of (30, 20) expected below.
        dragged = popup.pos();
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    QCOMPARE(popup.Popup(&form), int(QDialog::Rejected));
    QCOMPARE(fills, 1);
    QCOMPARE(dragged, centred + QPoint(30, 20));

    // The second opening starts from the dragged position, which must not be remembered: the popup
    // is centred and filled again.
    QTimer::singleShot(0, &popup, [&] { popup.reject(); });
    popup.Popup(&form);
    QCOMPARE(fills, 2);
    QCOMPARE(popup.pos(), centred);
}

void TestPopupEditor::recurrenceTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty") << "" << 1 << 0 << "1d";
    // Without a unit letter the digits are dropped as well: "12" gives one day, not twelve.
    QTest::newRow("digits only") << "12" << 1 << 0 << "1d";
    QTest::newRow("weeks") << "2w" << 2 << 1 << "2w";
    QTest::newRow("months, rest ignored") << "6mesi" << 6 << 2 << "6m";
    QTest::newRow("years") << "1y" << 1 << 3 << "1y";
    QTest::newRow("zero becomes one") << "0d" << 1 << 0 << "1d";
    // The list's step refuses this amount; the popup shows the largest it can.
    QTest::newRow("amount past 32 bits") << "2147483648w" << 2147483647 << 1 << "2147483647w";
    // Letters the list has no entry for fall back to days.
    QTest::newRow("anni") << "2a" << 2 << 0 << "2d";
    QTest::newRow("settimane") << "2s" << 2 << 0 << "2d";
    QTest::newRow("upper case") << "3M" << 3 << 0 << "3d";
    QTest::newRow("unknown") << "3x" << 3 << 0 << "3d";
}

void TestPopupEditor::recurrenceTextsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(int, index);
    QFETCH(QString, saved);
    // "6mesi" is read as 6 and the unit m, which has index 2; the index gives m back, and the
    // saved text is "6m".
    const TRecurrence recurrence = ParseRecurrence(text);
    QCOMPARE(recurrence.number, number);
    QCOMPARE(RecurrenceUnitToIndex(recurrence.unit), index);
    QCOMPARE(FormatRecurrence(RecurrenceIndexToUnit(index), recurrence.number), saved);
}

void TestPopupEditor::recurrenceWithoutDigitsFails()
{
    // A text that starts with a letter is an error, whereas the empty text above quietly gives one
    // day.
    QVERIFY_THROWS_EXCEPTION(TConversionError, ParseRecurrence(QStringLiteral("m3")));
    // No position (a unit typed into the list) writes days; so does a letter
    // the format does not know.
    QCOMPARE(RecurrenceIndexToUnit(-1), QChar(u'd'));
    QCOMPARE(FormatRecurrence(u's', 2), QStringLiteral("2d"));
    // The letter g is among those the format keeps, so 15 is written as "15g" and not turned into
    // days.
    QCOMPARE(FormatRecurrence(u'g', 15), QStringLiteral("15g"));
}

QTEST_MAIN(TestPopupEditor)
#include "tst_popupeditor.moc"
