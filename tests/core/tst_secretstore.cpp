#include "app/filehelper.h"
#include "app/secretstore.h"
#include "app/settingshelper.h"
#include "lang/langhelper.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The text after "FTPPassword=" in kelvra.ini.
QString storedPassword()
{
    static const QRegularExpression line(QStringLiteral("FTPPassword=([^\r]*)\r\n"));
    return line.match(QString::fromUtf8(ReadAll(SettingsFilePath()))).captured(1);
}

void writePassword(const QString &password)
{
    TSettings s;
    s.FTPServer = QStringLiteral("ftp.studio.example");
    s.FTPPassword = password;
    QVERIFY(WriteSettingsFile(s));
}

QString logText()
{
    return LogLines().join(u'\n');
}

} // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { LoadEnglishMessages(); }
    void passwordStoredProtected();
    void unprotectableValueIsPlain_data();
    void unprotectableValueIsPlain();
};

void TestSecretStore::passwordStoredProtected()
{
    TempHome home;
    const QString keyPath = home.path() + QStringLiteral("/.local/share/kelvra/secret.key");
    // Nothing to protect, so no key yet.
    writePassword(QString());
    QCOMPARE(storedPassword(), QString());
    QVERIFY(!QFile::exists(keyPath));

    // Blanks and quotes around it would be dropped by the INI rules if it
    // were stored as it is.
    const QString password = QStringLiteral(" \"Pässwörd=9;\" ");
    writePassword(password);
    const QString first = storedPassword();
    QVERIFY(first.startsWith(QStringLiteral("enc1:")));
    QVERIFY(!ReadAll(SettingsFilePath()).contains("Pässwörd"));
    QCOMPARE(ReadSettingsFile().FTPPassword, password);

    QCOMPARE(SecretKeyFilePath(), keyPath);
    QVERIFY(!keyPath.startsWith(home.documents()));
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(info.st_size, off_t(32));
    const QByteArray key = ReadAll(keyPath);

    // A fresh nonce each time, with the same key.
    writePassword(password);
    QVERIFY(storedPassword() != first);
    QCOMPARE(ReadAll(keyPath), key);
    QCOMPARE(ReadSettingsFile().FTPPassword, password);

    QVERIFY(!logText().contains(QStringLiteral("Pässwörd")));
}

void TestSecretStore::unprotectableValueIsPlain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain value of an older file") << QStringLiteral("plain");
    QTest::newRow("tag with bad base64") << QStringLiteral("base64");
    QTest::newRow("too short") << QStringLiteral("short");
    QTest::newRow("altered ciphertext") << QStringLiteral("altered");
    QTest::newRow("another user's key") << QStringLiteral("otherkey");
}

void TestSecretStore::unprotectableValueIsPlain()
{
    QFETCH(QString, kind);
    TempHome home;
    const QString secret = QStringLiteral("hunter2-Kelvra");
    QString stored;
    if (kind == u"plain") {
        stored = secret;
    } else if (kind == u"base64") {
        stored = QStringLiteral("enc1:not*base64!");
    } else if (kind == u"short") {
        stored = QStringLiteral("enc1:AAAA");
    } else {
        writePassword(secret);
        stored = storedPassword();
        if (kind == u"altered") {
            const qsizetype at = stored.size() / 2;
            stored[at] = stored[at] == u'A' ? u'B' : u'A';
        } else {
            QVERIFY(WriteAll(SecretKeyFilePath(), QByteArray(32, '\x5A')));
        }
    }
    QVERIFY(WriteAll(SettingsFilePath(), "[Settings]\r\nFTPPassword=" + stored.toUtf8() + "\r\n"));

    TSettings read = ReadSettingsFile();
    QVERIFY(read.IsValid);
    QCOMPARE(read.FTPPassword, stored);
    QVERIFY(logText().contains(QStringLiteral(
        "[WARNING] INIHelper: FTPPassword is not protected; it is taken as plain text")));

    // The next save stores it protected, and it reads back the same.
    QVERIFY(WriteSettingsFile(read));
    QVERIFY(storedPassword().startsWith(QStringLiteral("enc1:")));
    QVERIFY(storedPassword() != stored);
    QCOMPARE(ReadSettingsFile().FTPPassword, stored);
    QVERIFY(!logText().contains(secret));
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
