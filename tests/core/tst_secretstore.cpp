/*
 * Checks how the FTP password is kept in the settings file: stored as a value tagged enc1:, opened
 * with a 32-byte key from a separate file. The tests work from outside, writing and reading
 * settings through the real functions while changing the settings file, the key file or its
 * permissions in between. They then look at the raw stored text, the notices for the user and the
 * log. Each test makes its own TempHome before touching a path, so keys and settings do not carry
 * over.
 */
#include "core/app/filehelper.h"
#include "core/app/secretstore.h"
#include "core/app/settingshelper.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The text after "FTPPassword=" in kelvra.ini.
QString storedPassword()
{
    // Stops at the carriage return because the lines end in CRLF. A missing line and an empty
    // password both give an empty string.
    static const QRegularExpression line(QStringLiteral("FTPPassword=([^\r]*)\r\n"));
    return line.match(QString::fromUtf8(ReadAll(SettingsFilePath()))).captured(1);
}

// A failed QVERIFY returns from this helper only; the calling test is marked as failed but goes
// on.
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
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init()
    {
        m_session.renew();
        LoadEnglishMessages();
    }
    void passwordStoredProtected();
    void plainValueOfOlderFile();
    void taggedValueIsNeverPlain_data();
    void taggedValueIsNeverPlain();
    void twoDevicesShareOneFile();
    void brokenKeyFileDoesNotBlockSaving_data();
    void brokenKeyFileDoesNotBlockSaving();
    void exposedKeyFileMadePrivate();
};

// Follows the key from not existing, through its creation by the first real password, to its reuse
// by the next save.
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
    // Searches the whole file, not just the password line, so a copy under another name would be
    // found too.
    QVERIFY(!ReadAll(SettingsFilePath()).contains("Pässwörd"));
    QCOMPARE(ReadSettingsFile().FTPPassword, password);

    QCOMPARE(SecretKeyFilePath(), keyPath);
    // The key belongs to one device, so it is kept out of the documents folder.
    QVERIFY(!keyPath.startsWith(home.documents()));
    // The word struct is needed because stat is also the name of the function; the empty braces
    // set the fields to zero.
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &info), 0);
    // The mask 07777 includes the setuid, setgid and sticky bits, so those must be clear as well.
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

void TestSecretStore::plainValueOfOlderFile()
{
    TempHome home;
    const QString secret = QStringLiteral("hunter2-Kelvra");
    // Written by hand, since WriteSettingsFile() would store the value protected. Without the
    // enc1: tag it is accepted as it stands, with a warning.
    QVERIFY(WriteAll(SettingsFilePath(), "[Settings]\r\nFTPPassword=" + secret.toUtf8() + "\r\n"));

    TSettings read = ReadSettingsFile();
    QCOMPARE(read.FTPPassword, secret);
    QVERIFY(logText().contains(QStringLiteral(
        "[WARNING] INIHelper: FTPPassword is not protected; it is taken as plain text")));

    // The next save stores it protected, and it reads back the same.
    QVERIFY(WriteSettingsFile(read));
    QVERIFY(storedPassword().startsWith(QStringLiteral("enc1:")));
    QCOMPARE(ReadSettingsFile().FTPPassword, secret);
    QVERIFY(!logText().contains(secret));
}

void TestSecretStore::taggedValueIsNeverPlain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tag with bad base64") << QStringLiteral("base64");
    QTest::newRow("too short") << QStringLiteral("short");
    QTest::newRow("altered ciphertext") << QStringLiteral("altered");
    QTest::newRow("another device's key") << QStringLiteral("otherkey");
    QTest::newRow("key file deleted") << QStringLiteral("nokey");
}

// A protected value this device cannot open is neither sent as a password nor
// protected again: the device has no password, the user is told, and the
// value stays as it is through any number of saves.
void TestSecretStore::taggedValueIsNeverPlain()
{
    QFETCH(QString, kind);
    TempHome home;
    QString stored;
    if (kind == u"base64") {
        stored = QStringLiteral("enc1:not*base64!");
    } else if (kind == u"short") {
        // Valid base64, but only three bytes once decoded, so this passes the decoding and fails
        // on length.
        stored = QStringLiteral("enc1:AAAA");
    } else {
        writePassword(QStringLiteral("hunter2-Kelvra"));
        stored = storedPassword();
        if (kind == u"altered") {
            const qsizetype at = stored.size() / 2;
            // Swapping in A, or B where an A already stands, always changes the character and
            // keeps the text valid base64 of the same length. The failure then comes from the
            // content.
            stored[at] = stored[at] == u'A' ? u'B' : u'A';
        } else if (kind == u"otherkey") {
            // The key has the right length, so the key file itself is in order and just does not
            // fit the value.
            QVERIFY(WriteAll(SecretKeyFilePath(), QByteArray(32, '\x5A')));
        } else {
            QVERIFY(QFile::remove(SecretKeyFilePath()));
        }
    }
    QVERIFY(WriteAll(SettingsFilePath(), "[Settings]\r\nFTPPassword=" + stored.toUtf8() + "\r\n"));

    // The second round starts from a file this device has already rewritten, which shows that the
    // value survives more than one save.
    for (int save = 0; save < 2; ++save) {
        TSettings read = ReadSettingsFile();
        QVERIFY(read.IsValid);
        QCOMPARE(read.FTPPassword, QString());
        QCOMPARE(read.Notices.size(), 1);
        QVERIFY2(read.Notices.constFirst().contains(QStringLiteral("type it again")),
                 qPrintable(read.Notices.constFirst()));
        // A different server each time gives the save a real change to write while the password in
        // the settings is empty.
        read.FTPServer = QStringLiteral("ftp%1.studio.example").arg(save);
        QVERIFY(WriteSettingsFile(read));
        QCOMPARE(storedPassword(), stored);
    }
    QVERIFY(!logText().contains(QStringLiteral("taken as plain text")));
}

// Two devices sharing one settings file (a synced folder), each with its own
// key, both keep their own password.
void TestSecretStore::twoDevicesShareOneFile()
{
    TempHome home;
    const QByteArray keyA(32, 'a');
    const QByteArray keyB(32, 'b');
    // A device is played by putting its key in the key file; the settings file stays the same.
    const auto device = [](const QByteArray &key) { QVERIFY(WriteAll(SecretKeyFilePath(), key)); };
    // No password has been saved in this home yet, so the key's folder may not exist when the
    // first key is written by hand.
    QVERIFY(QDir().mkpath(QFileInfo(SecretKeyFilePath()).absolutePath()));

    device(keyA);
    writePassword(QStringLiteral("password of A"));
    device(keyB);
    TSettings onB = ReadSettingsFile();
    QCOMPARE(onB.FTPPassword, QString());
    onB.FTPPassword = QStringLiteral("password of B");
    QVERIFY(WriteSettingsFile(onB));
    // Both values sit in the one FTPPassword entry, each with its own tag, so counting the tags
    // counts the devices.
    QCOMPARE(storedPassword().count(QStringLiteral("enc1:")), 2);

    // Each save of either keeps the other's.
    for (int round = 0; round < 3; ++round) {
        device(keyA);
        TSettings onA = ReadSettingsFile();
        QCOMPARE(onA.FTPPassword, QStringLiteral("password of A"));
        QVERIFY(onA.Notices.isEmpty());
        QVERIFY(WriteSettingsFile(onA));
        device(keyB);
        onB = ReadSettingsFile();
        QCOMPARE(onB.FTPPassword, QStringLiteral("password of B"));
        QVERIFY(WriteSettingsFile(onB));
    }
    QCOMPARE(storedPassword().count(QStringLiteral("enc1:")), 2);

    // A device that clears its password drops only its own.
    onB.FTPPassword.clear();
    // B's key is still in place, so the empty password removes the value B could open. An empty
    // password read from a value that cannot be opened removes nothing, as
    // taggedValueIsNeverPlain() checks.
    QVERIFY(WriteSettingsFile(onB));
    device(keyA);
    QCOMPARE(ReadSettingsFile().FTPPassword, QStringLiteral("password of A"));
    QCOMPARE(storedPassword().count(QStringLiteral("enc1:")), 1);
}

void TestSecretStore::brokenKeyFileDoesNotBlockSaving_data()
{
    QTest::addColumn<QByteArray>("key"); // empty: a folder in its place
    QTest::newRow("cut short") << QByteArray(7, 'k');
    // One byte more than the 32 needed: the file must be refused, not cut to its first 32 bytes.
    QTest::newRow("too long") << QByteArray(33, 'k');
    QTest::newRow("a folder") << QByteArray();
}

void TestSecretStore::brokenKeyFileDoesNotBlockSaving()
{
    QFETCH(QByteArray, key);
    TempHome home;
    writePassword(QStringLiteral("hunter2-Kelvra"));
    const QString stored = storedPassword();
    // The good key has to go first, as a folder cannot be made where a file of that name exists.
    QVERIFY(QFile::remove(SecretKeyFilePath()));
    if (key.isEmpty())
        QVERIFY(QDir().mkpath(SecretKeyFilePath()));
    else
        QVERIFY(WriteAll(SecretKeyFilePath(), key));

    TSettings read = ReadSettingsFile();
    QCOMPARE(read.FTPPassword, QString());
    // The notice names the key file, so the user can find what is in the way.
    QVERIFY2(read.Notices.join(u' ').contains(SecretKeyFilePath()),
             qPrintable(read.Notices.join(u'\n')));

    // The other options are saved; the password line stays as it was.
    read.FTPServer = QStringLiteral("ftp.other.example");
    // Without a usable key the new password cannot be protected, so it is not written at all, not
    // even as plain text, and the save still succeeds.
    read.FTPPassword = QStringLiteral("typed again");
    QVERIFY(WriteSettingsFile(read));
    QCOMPARE(ReadSettingsFile().FTPServer, QStringLiteral("ftp.other.example"));
    QCOMPARE(storedPassword(), stored);
    QVERIFY(
        logText().contains(QStringLiteral("[WARNING] INIHelper: FTPPassword is kept as it was")));
    QVERIFY(!logText().contains(QStringLiteral("typed again")));
}

void TestSecretStore::exposedKeyFileMadePrivate()
{
    TempHome home;
    writePassword(QStringLiteral("hunter2-Kelvra"));
    const QByteArray key = QFile::encodeName(SecretKeyFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(SecretKeyFilePath()).absolutePath());
    struct stat info
    {
    };
    QCOMPARE(::stat(folder.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    // Lets other users read the key, and the next line opens the folder. Set by chmod so that the
    // umask has no say in the result.
    QCOMPARE(::chmod(key.constData(), 0644), 0);
    QCOMPARE(::chmod(folder.constData(), 0755), 0);

    // Reading alone must repair both permissions, with no save needed, and the password still
    // opens with the same key.
    const TSettings read = ReadSettingsFile();
    QCOMPARE(read.FTPPassword, QStringLiteral("hunter2-Kelvra"));
    // Two paths were opened up, and two notices are expected.
    QCOMPARE(read.Notices.size(), 2);
    QVERIFY(read.Notices.join(u' ').contains(QStringLiteral("could be read by other users")));
    QCOMPARE(::stat(key.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(::stat(folder.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    // Told once: all is well now.
    QVERIFY(ReadSettingsFile().Notices.isEmpty());
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
