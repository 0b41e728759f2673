#include "lang/langhelper.h"

#include <QTest>

using namespace kelvra;

class TestLangHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switchesEveryMessage();
};

void TestLangHelper::switchesEveryMessage()
{
    LoadItalianMessages();
    QCOMPARE(msgPostpone, QStringLiteral("Popsponi "));
    QCOMPARE(msgPreviousWorkingDay,
             QStringLiteral(" :\til primo giorno precedente non festivo è "));
    QCOMPARE(msgWizardRowSkipped,
             QStringLiteral(" non mostrato perché non contine >= 3 substring"));
    const QString italianStartup = msgStartup;
    LoadEnglishMessages();
    QCOMPARE(msgPostpone, QStringLiteral("Postpone "));
    QCOMPARE(msgEnterTitle, QStringLiteral("Enter title  "));
    QCOMPARE(msgCalendarSyncError, QStringLiteral("Error syncing calendar: "));
    QCOMPARE(italianStartup, QStringLiteral("Avvio..."));
    QCOMPARE(msgStartup, QStringLiteral("Startup..."));
}

QTEST_GUILESS_MAIN(TestLangHelper)
#include "tst_langhelper.moc"
