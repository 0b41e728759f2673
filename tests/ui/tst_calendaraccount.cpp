// The CalDAV account from the options page: checked, applied at once, kept
// in kelvra.ini with the password protected.
#include "core/app/filehelper.h"
#include "core/integration/calendarhelper.h"
#include "formsupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/dialogs/calendaraccountdialog.h"
#include "ui/window/mainwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kelvra;
using namespace kelvra::test;

class TestCalendarAccount : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void usableAddresses_data();
    void usableAddresses();
    void accountIsAppliedAndStoredProtected();
};

void TestCalendarAccount::usableAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("usable");
    QTest::newRow("empty: file store") << QString() << true;
    QTest::newRow("https") << QStringLiteral("https://dav.example.org/cal/avv/") << true;
    QTest::newRow("http with port") << QStringLiteral("http://127.0.0.1:5232/avv/c/") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("no scheme") << QStringLiteral("dav.example.org/cal") << false;
    QTest::newRow("option-like") << QStringLiteral("--help") << false;
}

void TestCalendarAccount::usableAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, usable);
    QCOMPARE(IsUsableCalendarUrl(url), usable);
}

void TestCalendarAccount::accountIsAppliedAndStoredProtected()
{
    TempHome home;
    PromptRecorder prompt;
    auto form = StartQuietForm();
    QVERIFY(form);
    SetCalendarAccount({});

    bool refusedFirst = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = form->findChild<TCalendarAccountDialog *>();
        QVERIFY(dialog);
        dialog->edtCalendarURL->setText(QStringLiteral("ftp://wrong"));
        dialog->accept();
        refusedFirst = dialog->isVisible() &&
                       dialog->findChild<QLabel *>(QStringLiteral("lblCalendarError"))->isVisible();
        dialog->edtCalendarURL->setText(QStringLiteral("https://dav.example.org/cal/avv/"));
        dialog->edtCalendarUser->setText(QStringLiteral("avv"));
        dialog->edtCalendarPass->setText(QStringLiteral("S3greto!"));
        dialog->accept();
    });
    Control<QToolButton>(*form, "btnCalendarAccount")->click();
    QVERIFY(refusedFirst);
    QCOMPARE(CalendarAccount().url, QStringLiteral("https://dav.example.org/cal/avv/"));
    QCOMPARE(CalendarAccount().user, QStringLiteral("avv"));

    form->close();
    const QByteArray ini = ReadAll(SettingsFilePath());
    QVERIFY(ini.contains("CalendarURL=https://dav.example.org/cal/avv/\r\n"));
    QVERIFY(ini.contains("CalendarUser=avv\r\n"));
    QVERIFY(ini.contains("CalendarPassword="));
    QVERIFY(!ini.contains("S3greto!"));
}

QTEST_MAIN(TestCalendarAccount)
#include "tst_calendaraccount.moc"
