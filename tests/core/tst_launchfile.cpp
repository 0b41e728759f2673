#include "core/integration/launchfilehelper.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

// The desktop's file associations come only from the test's own folders:
// the system's applications are hidden (the MIME database stays visible) and
// no desktop environment is detected, so xdg-open uses its generic lookup.
class TestLaunchFile : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unopenableFileLogsOneLine_data();
    void unopenableFileLogsOneLine();
    void defaultOpenerStartsTheHandler_data();
    void defaultOpenerStartsTheHandler();
    void openUrlHandsOnAbsoluteAddressesOnly_data();
    void openUrlHandsOnAbsoluteAddressesOnly();

private:
    // Registers a handler for `mimeType` that writes its arguments, one a
    // line, to handled.txt in the home folder.
    void registerHandler(const QString &mimeType);
    QString handledPath() const { return m_home->path() + QStringLiteral("/handled.txt"); }
    QString manualPath() const { return m_home->storage() + QStringLiteral("/kelvra.pdf"); }

    QTemporaryDir m_dataDirs;
    std::unique_ptr<TempHome> m_home;
    QList<QUrl> m_opened;
    bool m_openerResult = true;
};

void TestLaunchFile::initTestCase()
{
    QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), m_dataDirs.filePath("mime")));
    qputenv("XDG_DATA_DIRS", m_dataDirs.path().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", m_dataDirs.path().toLocal8Bit());
    // xdg-open opens files with applications only when there is a display.
    qputenv("DISPLAY", ":kelvra-test");
    for (const char *variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"})
        qunsetenv(variable);
}

void TestLaunchFile::init()
{
    m_session.renew();
    LoadEnglishMessages();
    m_home = std::make_unique<TempHome>();
    QVERIFY(QDir().mkpath(m_home->storage()));
    QVERIFY(WriteAll(manualPath(), "%PDF-1.4\n%%EOF\n"));
    m_opened.clear();
    m_openerResult = true;
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openerResult;
    });
}

void TestLaunchFile::cleanup()
{
    m_home.reset();
}

void TestLaunchFile::registerHandler(const QString &mimeType)
{
    const QString script = m_home->path() + QStringLiteral("/handler.sh");
    QVERIFY(WriteAll(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$HOME/handled.tmp\"\n"
                             "mv \"$HOME/handled.tmp\" \"$HOME/handled.txt\"\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString applications = m_home->path() + QStringLiteral("/.local/share/applications");
    QVERIFY(QDir().mkpath(applications));
    QVERIFY(WriteAll(applications + QStringLiteral("/kelvratest.desktop"),
                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Handler\nExec=%1 %u\n"
                                    "MimeType=%2;\n")
                         .arg(script, mimeType)
                         .toUtf8()));
    QVERIFY(QDir().mkpath(m_home->path() + QStringLiteral("/.config")));
    QVERIFY(WriteAll(
        m_home->path() + QStringLiteral("/.config/mimeapps.list"),
        QStringLiteral("[Default Applications]\n%1=kelvratest.desktop\n").arg(mimeType).toUtf8()));
}

void TestLaunchFile::unopenableFileLogsOneLine_data()
{
    QTest::addColumn<bool>("italian");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<bool>("desktopAccepts");
    QTest::addColumn<bool>("handedOn");

    QTest::newRow("no application for PDF files") << false << true << false << true << false;
    QTest::newRow("no application, in Italian") << true << true << false << true << false;
    QTest::newRow("manual deleted") << false << false << true << true << false;
    QTest::newRow("desktop refuses") << false << true << true << false << true;
}

void TestLaunchFile::unopenableFileLogsOneLine()
{
    QFETCH(bool, italian);
    QFETCH(bool, fileExists);
    QFETCH(bool, handler);
    QFETCH(bool, desktopAccepts);
    QFETCH(bool, handedOn);

    if (italian)
        LoadItalianMessages();
    if (!fileExists)
        QVERIFY(QFile::remove(manualPath()));
    if (handler)
        registerHandler(QStringLiteral("application/pdf"));
    m_openerResult = desktopAccepts;

    LaunchFile(manualPath());

    QCOMPARE(LogLines().size(), 1);
    QCOMPARE(LogMessages(QStringLiteral("INFO")),
             QStringList{italian ? QStringLiteral("Impossibile aprire il file ")
                                 : QStringLiteral("Unable to open file ")});
    QCOMPARE(m_opened.size(), handedOn ? 1 : 0);
}

void TestLaunchFile::defaultOpenerStartsTheHandler_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("mimeType");

    QTest::newRow("manual") << QString() << "application/pdf";
    QTest::newRow("file name a shell would run")
        << "kelvra manual; touch ran `touch ran` $(touch ran).pdf"
        << "application/pdf";
    QTest::newRow("web address") << "https://www.kelvra.test/a?b=1&c=$(touch ran)"
                                 << "x-scheme-handler/https";
}

void TestLaunchFile::defaultOpenerStartsTheHandler()
{
    QFETCH(QString, target);
    QFETCH(QString, mimeType);

    SetUrlOpener({});
    registerHandler(mimeType);
    // Where a stray shell would create "ran".
    const QString savedCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_home->path()));
    QString expected;
    if (mimeType.startsWith(QLatin1String("x-scheme-handler/"))) {
        OpenURL(target);
        expected = QUrl(target).toString(QUrl::FullyEncoded);
    } else {
        expected = target.isEmpty() ? manualPath() : m_home->storage() + u'/' + target;
        if (expected != manualPath())
            QVERIFY(QFile::copy(manualPath(), expected));
        LaunchFile(expected);
    }

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(handledPath()), 10000);
    QDir::setCurrent(savedCurrent);
    QCOMPARE(QString::fromUtf8(ReadAll(handledPath())), expected + u'\n');
    QVERIFY(!QFile::exists(m_home->path() + QStringLiteral("/ran")));
    QCOMPARE(LogLines(), QStringList());
}

void TestLaunchFile::openUrlHandsOnAbsoluteAddressesOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("handedOn");

    QTest::newRow("web address") << "https://www.kelvra.test/"
                                 << "https://www.kelvra.test/";
    QTest::newRow("surrounding blanks") << " https://www.kelvra.test/x \n"
                                        << "https://www.kelvra.test/x";
    QTest::newRow("an option, not an address") << "--help" << QString();
    QTest::newRow("relative") << "www.kelvra.test" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestLaunchFile::openUrlHandsOnAbsoluteAddressesOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, handedOn);

    OpenURL(text);

    QCOMPARE(m_opened, handedOn.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(handedOn)});
    QCOMPARE(LogLines(), QStringList());
}

QTEST_GUILESS_MAIN(TestLaunchFile)
#include "tst_launchfile.moc"
