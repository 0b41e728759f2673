#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "testsession.h"

#include <QSet>

#include <QTest>

using namespace kelvra;

class TestLangHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void switchesEveryMessage();
    void everyLanguageSaysEverything();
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

// A language that misses a message would leave the previous language's text
// behind at a switch; one that misses a control leaves it unnamed.
void TestLangHelper::everyLanguageSaysEverything()
{
    const auto messages = [](const TLanguage &language) {
        QSet<const QString *> set;
        for (const TMessageText &message : language.messages) {
            if (!*message.text)
                set.insert(nullptr);
            set.insert(message.message);
        }
        return set;
    };
    const auto controls = [](const TLanguage &language) {
        QSet<QString> set;
        for (const TAccessibleText &text : language.accessibleTexts)
            set.insert(QString::fromLatin1(text.control) + (*text.name ? u'+' : u'-'));
        return set;
    };
    const TLanguage &design = *Languages().front();
    QCOMPARE(qsizetype(messages(design).size()), qsizetype(design.messages.size()));
    QVERIFY(!messages(design).contains(nullptr));
    QSet<QString> codes;
    for (const TLanguage *language : Languages()) {
        QCOMPARE(messages(*language), messages(design));
        QCOMPARE(qsizetype(language->messages.size()), qsizetype(design.messages.size()));
        QCOMPARE(controls(*language), controls(design));
        QCOMPARE(language->recurrenceUnitNames().size(), 4);
        QVERIFY(!language->helpText().isEmpty());
        codes.insert(QString::fromLatin1(language->code));
    }
    QCOMPARE(qsizetype(codes.size()), qsizetype(Languages().size()));
    // The design language shows its captions and texts as they are.
    QVERIFY(design.captions.empty() && design.texts.empty());
}

QTEST_GUILESS_MAIN(TestLangHelper)
#include "tst_langhelper.moc"
