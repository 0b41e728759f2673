/*
 * Checks how settings are read from and written to the ini file, byte for byte where the layout
 * matters. Tests make a TempHome, put a file in place with writeIni() or WriteSettingsFile(), then
 * compare the record read back, the bytes on disk and the last log line. They cover the parsing
 * rules, the rewriting of a file that holds foreign lines, passwords that are stored protected and
 * stay out of the log, saves that fail, and the deployment section that shares the file.
 * Data-driven tests take their rows from the _data function of the same name.
 */
#include "core/app/deployment.h"
#include "core/app/filehelper.h"
#include "core/app/settingshelper.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

// Makes the enum known to Qt's meta-type system, so that termRule_data() can use it as a column
// and QFETCH can take it out again.
Q_DECLARE_METATYPE(kelvra::TTermRuleKind)

namespace {

// QVERIFY returns from this helper only: after a failed write the test is marked as failed, but
// the caller goes on. Callers make their TempHome before they come here.
void writeIni(const QByteArray &bytes)
{
    QVERIFY(WriteAll(SettingsFilePath(), bytes));
}

// Lets a data row name the field it checks. A name not listed here gives an invalid QVariant,
// which equals no expected value, so a misspelt row fails instead of passing unnoticed. A new
// field used in profileRules_data() needs a branch here.
QVariant fieldOf(const TSettings &s, const QString &name)
{
    if (name == u"ShowNotCompleted")
        return s.ShowNotCompleted;
    if (name == u"FTPServer")
        return s.FTPServer;
    if (name == u"FTPDir")
        return s.FTPDir;
    if (name == u"Timeout")
        return s.Timeout;
    if (name == u"CalendarSync")
        return s.CalendarSync;
    return {};
}

// A stored password differs at every write; this hides it for comparisons.
QByteArray maskPassword(QByteArray bytes)
{
    // Begins at "Password=", so it matches the FTP, calendar and WebDAV keys alike. An empty
    // password, or one written in clear without the enc1: prefix, does not match and stays visible
    // to the comparison.
    static const QRegularExpression stored(QStringLiteral("Password=enc1:[A-Za-z0-9+/=]+"));
    return QString::fromUtf8(bytes)
        .replace(stored, QStringLiteral("Password=<protected>"))
        .toUtf8();
}

// Timeout and TermRule differ from what a file without those keys gives (1500 and Legal), so a key
// lost on the way shows. ShowNotCompleted, DontShowTutorial and RemindDays are left as TSettings
// begins them, and come out as 0, 0 and 3 in the files expected below.
TSettings sampleSettings()
{
    TSettings s;
    s.ShowNotStarted = true;
    s.FTPServer = QStringLiteral("ftp.studio.example");
    s.FTPDir = QStringLiteral("/kelvra");
    s.FTPUser = QStringLiteral("avv.rossi");
    s.FTPPassword = QStringLiteral("Pw!9zq#Kelvra");
    s.FTPAutoLoad = true;
    s.Timeout = 1000;
    s.CalendarSync = true;
    s.CalendarURL = QStringLiteral("https://dav.studio.example/avv/calendar/");
    s.CalendarUser = QStringLiteral("avv.rossi");
    s.CalendarPassword = QStringLiteral("Cal#4ndar!Kelvra");
    s.TermRule = TTermRuleKind::Simple;
    s.NetTransport = TNetTransport::WebDav;
    s.WebDavURL = QStringLiteral("https://cloud.studio.example/remote.php/dav/files/avv/Kelvra/");
    s.WebDavUser = QStringLiteral("avv.rossi");
    s.WebDavPassword = QStringLiteral("Dav#7Kelvra!");
    return s;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init()
    {
        // Qt Test runs init() before each data row too, so no row sees the session of the row
        // before. The English messages are needed because the log lines are compared as text.
        m_session.renew();
        LoadEnglishMessages();
    }
    void profileRules_data();
    void profileRules();
    void missingOrUnreadableFile_data();
    void missingOrUnreadableFile();
    void freshWriteLayoutAndRoundTrip();
    void rewriteKeepsWhatItDoesNotKnow();
    void valuesFromOtherPrograms();
    void tutorialFlag();
    void termRule_data();
    void termRule();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void deploymentOverride();
};

// Each row is a whole file, the one field to look at and the value it must have. Where a row
// speaks of the default, 1500 is the Timeout of a file that was read but has no usable value for
// it.
void TestSettings::profileRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    const auto row = [](const char *name, const QByteArray &body, const char *field,
                        const QVariant &expected) {
        QTest::newRow(name) << body << QString::fromLatin1(field) << expected;
    };
    const QByteArray head = "[Settings]\r\n";
    // The longest value that is kept. The row that adds "bcd" makes it 2050 characters long, and
    // the last three must go.
    const QString max(2047, u'a');

    row("blanks dropped", head + "FTPServer= \t ftp.example  \t\r\n", "FTPServer",
        QStringLiteral("ftp.example"));
    // Blanks are dropped outside the quotes only: the pair itself goes, and the blanks it encloses
    // stay part of the value.
    row("double quotes keep inner blanks", head + "FTPServer=\" a b \"\r\n", "FTPServer",
        QStringLiteral(" a b "));
    row("single quotes", head + "FTPServer='x'\r\n", "FTPServer", QStringLiteral("x"));
    // Just the outermost pair is taken off, so two quotes on each side leave one on each side.
    row("only one pair of quotes", head + "FTPServer=\"\"x\"\"\r\n", "FTPServer",
        QStringLiteral("\"x\""));
    row("unmatched quotes kept", head + "FTPServer=\"x'\r\n", "FTPServer", QStringLiteral("\"x'"));
    // The one character is both the first and the last of the value, yet it must not count as a
    // pair and leave nothing.
    row("lone quote kept", head + "FTPServer=\"\r\n", "FTPServer", QStringLiteral("\""));
    // The line is split at its first equals sign; later ones belong to the value.
    row("equals sign inside a value", head + "FTPDir=a=b\r\n", "FTPDir", QStringLiteral("a=b"));
    row("2047 characters kept", head + "FTPServer=" + max.toLatin1() + "\r\n", "FTPServer", max);
    row("longer value cut to 2047", head + "FTPServer=" + max.toLatin1() + "bcd\r\n", "FTPServer",
        max);
    row("timeout 50 read as it is", head + "Timeout=50\r\n", "Timeout", 50);
    row("hexadecimal", head + "Timeout=0x3E8\r\n", "Timeout", 1000);
    row("hexadecimal upper X", head + "Timeout=0X10\r\n", "Timeout", 16);
    // Hexadecimal may fill all 32 bits and is then taken as signed, so eight Fs are -1. A decimal
    // number has no such wrap: 2147483648, one more than an int holds, gives the default.
    row("hexadecimal full width", head + "Timeout=0xFFFFFFFF\r\n", "Timeout", -1);
    row("negative", head + "Timeout=-20\r\n", "Timeout", -20);
    row("quoted number", head + "Timeout=\"2000\"\r\n", "Timeout", 2000);
    row("trailing letters give default", head + "Timeout=12abc\r\n", "Timeout", 1500);
    row("empty gives default", head + "Timeout=\r\n", "Timeout", 1500);
    row("bare 0x gives default", head + "Timeout=0x\r\n", "Timeout", 1500);
    row("too large gives default", head + "Timeout=2147483648\r\n", "Timeout", 1500);
    // The literal 2147483648 does not fit an int, so the smallest int is reached by subtracting
    // one from -2147483647.
    row("smallest integer", head + "Timeout=-2147483648\r\n", "Timeout", int(-2147483647 - 1));
    row("missing key gives default", head, "Timeout", 1500);
    // Flags are read as numbers: a word is no number and gives the default, false, while a number
    // other than zero, even a negative one, is true.
    row("yes is not a number", head + "CalendarSync=yes\r\n", "CalendarSync", false);
    row("true is not a number", head + "CalendarSync=true\r\n", "CalendarSync", false);
    row("1 is true", head + "CalendarSync=1\r\n", "CalendarSync", true);
    row("any non-zero is true", head + "CalendarSync=-2\r\n", "CalendarSync", true);
    row("0x0 is false", head + "CalendarSync=0x0\r\n", "CalendarSync", false);
    row("names ignore case", "[settings]\r\n  showNOTcompleted = 1 \r\n", "ShowNotCompleted", true);
    row("LF line ends", "[Settings]\nFTPServer=lf\nTimeout=700\n", "Timeout", 700);
    row("no line end at the end", "[Settings]\r\nTimeout=800", "Timeout", 800);
    row("first of two keys wins", head + "Timeout=1\r\nTimeout=2\r\n", "Timeout", 1);
    // A second section of the same name does not override the first: Timeout stays 1.
    row("first of two sections wins", head + "Timeout=1\r\n[Settings]\r\nTimeout=2\r\n", "Timeout",
        1);
    row("key of another section ignored", "[Other]\r\nTimeout=7\r\n[Settings]\r\n", "Timeout",
        1500);
    row("key before any section ignored", "Timeout=7\r\n[Settings]\r\n", "Timeout", 1500);
    row("line without equals sign", head + "Timeout\r\n", "Timeout", 1500);
    // The three bytes of a UTF-8 byte order mark stand before the bracket; were they not skipped,
    // the section name would not be recognised and Timeout would be 1500.
    row("byte order mark", "\xEF\xBB\xBF[Settings]\r\nTimeout=900\r\n", "Timeout", 900);
}

void TestSettings::profileRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    TempHome home;
    writeIni(file);
    const TSettings s = ReadSettingsFile();
    // Holds for each row: an unusable value falls back on its own and does not make the whole
    // record invalid.
    QVERIFY(s.IsValid);
    QCOMPARE(fieldOf(s, field), expected);
    // Dropping the first two fields between blanks leaves the line from its level on, which is the
    // part that can be foreseen. The other log checks here do the same.
    QCOMPARE(LogLines().constLast().section(u' ', 2),
             QStringLiteral("[INFO] Settings loaded from file: ") + SettingsFilePath());
}

void TestSettings::missingOrUnreadableFile_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<QString>("line");
    // A missing file is every first start's news; one that cannot be read
    // is an error.
    QTest::newRow("missing") << false
                             << QStringLiteral("[INFO] No settings file yet, the defaults apply: ");
    QTest::newRow("a folder") << true << QStringLiteral("[ERROR] Error loading settings: ");
}

void TestSettings::missingOrUnreadableFile()
{
    QFETCH(bool, asFolder);
    QFETCH(QString, line);
    TempHome home;
    const QString path = SettingsFilePath();
    // A folder with the very name of the settings file: the path exists but cannot be read as a
    // file.
    if (asFolder)
        QVERIFY(QDir().mkpath(path));

    const TSettings s = ReadSettingsFile();
    QVERIFY(!s.IsValid);
    // A record that came from no file has 0 here, not the 1500 of a file that was read but lacks
    // the key. That difference, together with IsValid, tells the two cases apart.
    QCOMPARE(s.Timeout, 0);
    QVERIFY(!s.DontShowTutorial && s.FTPServer.isEmpty());
    const QString reason = asFolder ? QStringLiteral(": is a folder") : QString();
    QCOMPARE(LogLines().constLast().section(u' ', 2), line + path + reason);
    const qsizetype lines = LogLines().size();
    QVERIFY(!ReadDontShowTutorial());
    // The tutorial's question repeats nothing about a missing file.
    QCOMPARE(LogLines().size(), lines + (asFolder ? 1 : 0));
}

void TestSettings::freshWriteLayoutAndRoundTrip()
{
    TempHome home;
    const TSettings written = sampleSettings();
    QVERIFY(WriteSettingsFile(written));

    // With no earlier file to follow, this is the program's own order and spelling of the keys,
    // with CRLF line ends and flags as 1 or 0. Passwords are masked first, since their stored text
    // cannot be foreseen; a new key in the settings must be added here at its place.
    QCOMPARE(maskPassword(ReadAll(SettingsFilePath())),
             QByteArray("[Settings]\r\n"
                        "ShowNotStarted=1\r\n"
                        "ShowNotCompleted=0\r\n"
                        "FTPServer=ftp.studio.example\r\n"
                        "FTPDir=/kelvra\r\n"
                        "FTPUser=avv.rossi\r\n"
                        "FTPPassword=<protected>\r\n"
                        "Timeout=1000\r\n"
                        "FTPAutoLoad=1\r\n"
                        "CalendarSync=1\r\n"
                        "DontShowTutorial=0\r\n"
                        "CalendarURL=https://dav.studio.example/avv/calendar/\r\n"
                        "CalendarUser=avv.rossi\r\n"
                        "CalendarPassword=<protected>\r\n"
                        "RemindDays=3\r\n"
                        "TermRule=simple\r\n"
                        "NetTransport=webdav\r\n"
                        "WebDavURL=https://cloud.studio.example/remote.php/dav/files/avv/"
                        "Kelvra/\r\n"
                        "WebDavUser=avv.rossi\r\n"
                        "WebDavPassword=<protected>\r\n"));
    QCOMPARE(LogLines().constLast().section(u' ', 2),
             QStringLiteral("[INFO] Settings saved on file: ") + SettingsFilePath());

    const TSettings read = ReadSettingsFile();
    QVERIFY(read.IsValid);
    QCOMPARE(read.ShowNotStarted, written.ShowNotStarted);
    QCOMPARE(read.ShowNotCompleted, written.ShowNotCompleted);
    QCOMPARE(read.FTPServer, written.FTPServer);
    QCOMPARE(read.FTPDir, written.FTPDir);
    QCOMPARE(read.FTPUser, written.FTPUser);
    // Compared in clear: the protected text in the file must turn back into the very password that
    // was given.
    QCOMPARE(read.FTPPassword, written.FTPPassword);
    QCOMPARE(read.Timeout, written.Timeout);
    QCOMPARE(read.FTPAutoLoad, written.FTPAutoLoad);
    QCOMPARE(read.CalendarSync, written.CalendarSync);
    QCOMPARE(read.DontShowTutorial, written.DontShowTutorial);
    QCOMPARE(read.CalendarURL, written.CalendarURL);
    QCOMPARE(read.CalendarUser, written.CalendarUser);
    QCOMPARE(read.CalendarPassword, written.CalendarPassword);
    QCOMPARE(read.TermRule, written.TermRule);
    QCOMPARE(read.NetTransport, written.NetTransport);
    QCOMPARE(read.WebDavURL, written.WebDavURL);
    QCOMPARE(read.WebDavUser, written.WebDavUser);
    QCOMPARE(read.WebDavPassword, written.WebDavPassword);
    // By now both the save and the read have been logged, so one search covers the two of them.
    const QString log = LogLines().join(u'\n');
    QVERIFY(!log.contains(written.FTPPassword));
    QVERIFY(!log.contains(written.CalendarPassword));
    QVERIFY(!log.contains(written.WebDavPassword));
}

// A value another program wrote in Windows-1252 reads as the text it was and
// goes back as UTF-8; the UTF-8 lines around it are not garbled, and a line
// this program does not write keeps its bytes.
void TestSettings::valuesFromOtherPrograms()
{
    TempHome home;
    // The byte E0 is "à" in Windows-1252 but is not valid UTF-8 before a line end, while C3 A0 is
    // "à" in UTF-8. Both occur in one file, so the encoding has to be settled for each line and
    // not once for the whole file.
    writeIni("[Settings]\r\n"
             "FTPDir=/Attivit\xe0\r\n"
             "FTPUser=avv.citt\xc3\xa0\r\n"
             "Note=Caff\xe8\r\n");
    const TSettings read = ReadSettingsFile();
    QCOMPARE(read.FTPDir, QStringLiteral("/Attività"));
    QCOMPARE(read.FTPUser, QStringLiteral("avv.città"));

    QVERIFY(WriteSettingsFile(read));
    const QByteArray bytes = ReadAll(SettingsFilePath());
    QVERIFY(bytes.contains("FTPDir=/Attivit\xc3\xa0\r\n"));
    QVERIFY(bytes.contains("FTPUser=avv.citt\xc3\xa0\r\n"));
    // The key is unknown and its line is copied as bytes, so the saved file still mixes two
    // encodings; the read that follows must cope with that again.
    QVERIFY(bytes.contains("Note=Caff\xe8\r\n"));
    QCOMPARE(ReadSettingsFile().FTPDir, QStringLiteral("/Attività"));
}

void TestSettings::rewriteKeepsWhatItDoesNotKnow()
{
    TempHome home;
    // LF line ends, comments, odd spacing and case, an unknown key amid the
    // known ones, and sections before and after.
    writeIni("; kelvra settings\n"
             "[Deployment]\n"
             "VersionUrl = http://127.0.0.1:8080/v.txt\n"
             "\n"
             "[settings]\n"
             "  timeout = 50\n"
             "Theme=dark ; mine\n"
             "FTPServer=old\n"
             "\n"
             "[Extra]\n"
             "A=\"1\"\n");
    // Empty passwords are written as nothing after the equals sign, so the whole file can be
    // compared without masking.
    TSettings s = sampleSettings();
    s.FTPPassword.clear();
    s.CalendarPassword.clear();
    s.WebDavPassword.clear();
    // A line break would let the rest of a value pass for a key of its own.
    s.FTPDir = QStringLiteral("/a\r\nDontShowTutorial=1");
    QVERIFY(WriteSettingsFile(s));

    // Known keys already in the file keep their place and spelling (timeout stays in lower case)
    // but lose the blanks around them. The missing ones follow the section's last line that is not
    // blank, in the order of a fresh file, so the blank line still parts them from [Extra]. Lines
    // of other sections and the unknown Theme keep their text, and line ends become CRLF
    // throughout. In FTPDir the CR and the LF have each become a blank.
    QCOMPARE(ReadAll(SettingsFilePath()), QByteArray("; kelvra settings\r\n"
                                                     "[Deployment]\r\n"
                                                     "VersionUrl = http://127.0.0.1:8080/v.txt\r\n"
                                                     "\r\n"
                                                     "[settings]\r\n"
                                                     "timeout=1000\r\n"
                                                     "Theme=dark ; mine\r\n"
                                                     "FTPServer=ftp.studio.example\r\n"
                                                     "ShowNotStarted=1\r\n"
                                                     "ShowNotCompleted=0\r\n"
                                                     "FTPDir=/a  DontShowTutorial=1\r\n"
                                                     "FTPUser=avv.rossi\r\n"
                                                     "FTPPassword=\r\n"
                                                     "FTPAutoLoad=1\r\n"
                                                     "CalendarSync=1\r\n"
                                                     "DontShowTutorial=0\r\n"
                                                     "CalendarURL=https://dav.studio.example/"
                                                     "avv/calendar/\r\n"
                                                     "CalendarUser=avv.rossi\r\n"
                                                     "CalendarPassword=\r\n"
                                                     "RemindDays=3\r\n"
                                                     "TermRule=simple\r\n"
                                                     "NetTransport=webdav\r\n"
                                                     "WebDavURL=https://cloud.studio.example/"
                                                     "remote.php/dav/files/avv/Kelvra/\r\n"
                                                     "WebDavUser=avv.rossi\r\n"
                                                     "WebDavPassword=\r\n"
                                                     "\r\n"
                                                     "[Extra]\r\n"
                                                     "A=\"1\"\r\n"));
    // The text after the line break stayed inside FTPDir, so it did not set the flag when the file
    // was read back.
    QVERIFY(!ReadSettingsFile().DontShowTutorial);
}

void TestSettings::termRule_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TTermRuleKind>("expected");
    // An empty line column means the file has no TermRule at all; termRule() looks for the saved
    // key elsewhere in that case.
    QTest::newRow("no key: an older file") << QByteArray() << TTermRuleKind::Legal;
    QTest::newRow("simple") << QByteArray("TermRule=simple\r\n") << TTermRuleKind::Simple;
    QTest::newRow("written by hand")
        << QByteArray("termrule = Simple \r\n") << TTermRuleKind::Simple;
    QTest::newRow("legal") << QByteArray("TermRule=legal\r\n") << TTermRuleKind::Legal;
    QTest::newRow("unknown value") << QByteArray("TermRule=roman\r\n") << TTermRuleKind::Legal;
}

void TestSettings::termRule()
{
    QFETCH(QByteArray, line);
    QFETCH(TTermRuleKind, expected);
    TempHome home;
    writeIni("[Settings]\r\nTimeout=900\r\n" + line);
    TSettings settings = ReadSettingsFile();
    QVERIFY(settings.IsValid);
    QCOMPARE(settings.TermRule, expected);

    // Saved back, a new key follows the ones the file already had; one that
    // was there keeps its place and spelling.
    QVERIFY(WriteSettingsFile(settings));
    // Splitting at LF leaves the CR at the end of each piece, hence the '\r' in the comparisons.
    const QList<QByteArray> lines = ReadAll(SettingsFilePath()).split('\n');
    QCOMPARE(lines.at(1), QByteArray("Timeout=900\r"));
    // Without the key, it follows RemindDays, the last key older files have.
    qsizetype at = 2;
    if (line.isEmpty()) {
        at = 0;
        while (at < lines.size() && !lines.at(at).startsWith("RemindDays="))
            ++at;
        // Steps past RemindDays. If that key was not found, the index is now beyond the end and
        // the check below fails before the list is read there.
        ++at;
    }
    QVERIFY(at < lines.size());
    const QByteArray &written = lines.at(at);
    // Lower case, because the row written by hand keeps its own spelling of the key. The value
    // comes from the rule that was read, so the unknown "roman" goes back as "legal".
    QCOMPARE(written.toLower(), "termrule=" + TermRuleName(expected).toLatin1() + '\r');
}

void TestSettings::tutorialFlag()
{
    TempHome home;
    // Without a file the flag is written together with an empty record.
    WriteDontShowTutorial(true);
    QVERIFY(ReadDontShowTutorial());
    // The file exists now and still gives 0, not 1500: the empty record's Timeout was written out
    // as a value of its own.
    QCOMPARE(ReadSettingsFile().Timeout, 0);

    // With a file, every other key keeps its value.
    QVERIFY(WriteSettingsFile(sampleSettings()));
    // Set and then cleared, so that the flag is seen to go both ways and the other values,
    // passwords among them, come through two rewrites.
    WriteDontShowTutorial(true);
    WriteDontShowTutorial(false);
    const TSettings s = ReadSettingsFile();
    QVERIFY(!s.DontShowTutorial);
    QCOMPARE(s.FTPServer, sampleSettings().FTPServer);
    QCOMPARE(s.FTPPassword, sampleSettings().FTPPassword);
    QCOMPARE(s.CalendarPassword, sampleSettings().CalendarPassword);
    QCOMPARE(s.Timeout, 1000);
    QVERIFY(s.CalendarSync);
}

void TestSettings::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("disk full while writing") << QStringLiteral("full");
    QTest::newRow("kelvra.ini is a folder") << QStringLiteral("folder");
}

void TestSettings::failedSaveKeepsOldFile()
{
    QFETCH(QString, failure);
    TempHome home;
    const QString path = SettingsFilePath();
    const QByteArray old = "[Settings]\r\nFTPServer=old\r\nUnknown=kept\r\n";
    TSettings s = sampleSettings();
    // Begins as true, so that the final check passes only if a save was really tried and reported
    // its failure.
    bool saved = true;
    if (failure == u"folder") {
        // The folder is not empty, so it can be neither replaced by a file nor removed as an empty
        // folder; its content must still be there after the save has failed.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        saved = WriteSettingsFile(s);
        QVERIFY(QDir(path + QStringLiteral("/inside")).exists());
    } else {
        writeIni(old);
        // This value alone, at 6000 characters, is longer than the 4096 bytes allowed below, so
        // the save has to break off partway.
        s.FTPServer = QString(6000, u'x');
        WithFileSizeLimit(4096, [&] { saved = WriteSettingsFile(s); });
        // Comparing all the bytes shows that the old file was neither cut short nor partly
        // overwritten.
        QCOMPARE(ReadAll(path), old);
    }
    QVERIFY(!saved);
    QVERIFY(LogLines().constLast().section(u' ', 2).startsWith(
        QStringLiteral("[ERROR] Error saving settings: ")));
    QVERIFY(!LogLines().join(u'\n').contains(s.FTPPassword));
    QVERIFY(!LogLines().join(u'\n').contains(s.CalendarPassword));
    // No temporary file is left beside kelvra.ini.
    QCOMPARE(QDir(StorageFolder()).entryList({QStringLiteral("kelvra.ini*")}, QDir::AllEntries),
             QStringList{QStringLiteral("kelvra.ini")});
}

void TestSettings::deploymentOverride()
{
    TempHome home;
    const DeploymentSettings defaults = DefaultDeployment();
    // With no settings file at all, the built-in values apply.
    QCOMPARE(Deployment().versionUrl, defaults.versionUrl);

    // The section follows the same rules as [Settings]: its name in any case, blanks around the
    // equals sign, quotes taken off.
    writeIni("[Settings]\r\nTimeout=1000\r\n"
             "[deployment]\r\n"
             "VersionUrl=https://127.0.0.1:8443/version.txt\r\n"
             "VersionHost = 127.0.0.1\r\n"
             "WizardUrl=\"http://127.0.0.1:8080/wizard.csv\"\r\n"
             "DownloadSite=\r\n");
    const DeploymentSettings d = Deployment();
    QCOMPARE(d.versionUrl, QStringLiteral("https://127.0.0.1:8443/version.txt"));
    QCOMPARE(d.versionHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(d.wizardUrl, QStringLiteral("http://127.0.0.1:8080/wizard.csv"));
    // An empty value counts as not given, so DownloadSite falls back to the default just like the
    // two keys below, which the file does not mention.
    QCOMPARE(d.downloadSite, defaults.downloadSite);
    QCOMPARE(d.programSite, defaults.programSite);
    QCOMPARE(d.versionParentDomain, defaults.versionParentDomain);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
