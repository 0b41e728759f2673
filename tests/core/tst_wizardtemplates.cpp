#include "core/app/filehelper.h"
#include "core/app/textfilereader.h"
#include "core/lang/langhelper.h"
#include "core/net/networktimeouts.h"
#include "core/wizard/nethelper.h"
#include "core/wizard/wizardtemplates.h"
#include "localserver.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QTest>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Python's http.server serving `folder`; it logs each request on stderr.
std::unique_ptr<LocalServer> httpServer(const QString &folder)
{
    return LocalServer::start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
        return QStringList{QStringLiteral("-m"),
                           QStringLiteral("http.server"),
                           QStringLiteral("--bind"),
                           QStringLiteral("127.0.0.1"),
                           QString::number(port),
                           QStringLiteral("--directory"),
                           folder};
    });
}

// Accepts connections and reads the request. "silent" never answers;
// "trickle" starts a long answer and sends one byte every 100 ms.
std::unique_ptr<LocalServer> stallingServer(const QString &mode)
{
    static const QString script = QStringLiteral(R"(
import socket, sys, threading, time
def serve(conn):
    conn.recv(65536)
    if sys.argv[2] == 'trickle':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n')
        while True:
            conn.sendall(b'x')
            time.sleep(0.1)
    time.sleep(3600)
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', int(sys.argv[1])))
s.listen(8)
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
)");
    return LocalServer::start(QStringLiteral("/usr/bin/python3"), [&](quint16 port) {
        return QStringList{QStringLiteral("-c"), script, QString::number(port), mode};
    });
}

// What the server logged up to its log line for a GET of `path`; the line
// is written before the answer, but may reach us after it.
QString requestsUpTo(LocalServer &server, const QString &path)
{
    return server.errorOutputUpTo(QStringLiteral("\"GET /") + path);
}

QByteArray fixture(const QString &name)
{
    return ReadAll(qEnvironmentVariable("KELVRA_TEST_FIXTURES") + u'/' + name);
}

// The files in `folder` besides the log.
QString filesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.removeOne(QStringLiteral("kelvra.log"));
    return files.join(u' ');
}

// A download that the built-in templates stand in for fails with a warning,
// not an error: a first start without network has nothing wrong to report.
qsizetype downloadWarnings()
{
    return LogLines().filter(QStringLiteral("[WARNING] HTTP download error: ")).size();
}

qsizetype errorLines()
{
    return LogLines().filter(QStringLiteral("[ERROR]")).size();
}

} // namespace

class TestWizardTemplates : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void builtInContent();
    void splitWizardLine_data();
    void splitWizardLine();
    void decodeTextBytes_data();
    void decodeTextBytes();
    void splitTextLines_data();
    void splitTextLines();
    void storesServedFileByteForByte_data();
    void storesServedFileByteForByte();
    void failedDownloadWritesBuiltIn_data();
    void failedDownloadWritesBuiltIn();
    void existingFileIsNeverDownloaded();
    void prepareStorageFilesListsTheLines();
    void prepareStorageFilesLogsUnreadableFile();
};

void TestWizardTemplates::initTestCase()
{
    LoadEnglishMessages();
}

void TestWizardTemplates::init()
{
    m_session.renew();
    // Short enough that the stalling servers below cost seconds, long enough
    // for a loaded machine to serve a small file.
    SetHttpTimeouts({1500, 3000});
}

void TestWizardTemplates::builtInContent()
{
    const QByteArray content = BuiltInWizardContent();
    QCOMPARE(content, fixture(QStringLiteral("wizard/builtin.csv")));

    const QList<QByteArray> lines = content.split('\n');
    QCOMPARE(lines.size(), 7);
    for (qsizetype i = 0; i < 6; ++i)
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
    QVERIFY(!content.endsWith('\n') && !content.endsWith('\r'));
    QCOMPARE(content.count('\r'), 6);
    QVERIFY(!content.startsWith("\xEF\xBB\xBF"));
    QVERIFY(std::all_of(content.begin(), content.end(), [](char c) { return c > 0; }));
    QCOMPARE(lines[1], QByteArray("Memorie 183 c.p.c. (ante Cartabia);I memoria 183;30;"
                                  "II memoria 183;30;III memoria 183;20\r"));
}

void TestWizardTemplates::splitWizardLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("empty line has no field") << "" << QStringList{};
    QTest::newRow("plain") << "Note;Note conclusive;-10"
                           << QStringList{"Note", "Note conclusive", "-10"};
    QTest::newRow("spaces kept") << " a ; b;-1 " << QStringList{" a ", " b", "-1 "};
    QTest::newRow("trailing separator") << "a;b;" << QStringList{"a", "b", ""};
    QTest::newRow("only a separator") << ";" << QStringList{"", ""};
    QTest::newRow("empty fields") << "a;;;1" << QStringList{"a", "", "", "1"};
    QTest::newRow("quoted with separator") << "\"Atto; ricorso\";\"Deposito;x\";-5"
                                           << QStringList{"Atto; ricorso", "Deposito;x", "-5"};
    QTest::newRow("doubled quote") << "\"Nota \"\"bis\"\"\";3" << QStringList{"Nota \"bis\"", "3"};
    QTest::newRow("quoted empty") << "\"\";1" << QStringList{"", "1"};
    QTest::newRow("text after closing quote") << "\"a;b\" c;1" << QStringList{"a;b c", "1"};
    QTest::newRow("unterminated quote") << "\"a;b" << QStringList{"a;b"};
    QTest::newRow("quote inside a plain field") << "a\"b;c\"d" << QStringList{"a\"b", "c\"d"};
    QTest::newRow("space before quote is plain") << " \"a;b\"" << QStringList{" \"a", "b\""};
}

void TestWizardTemplates::splitWizardLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(SplitWizardLine(line), fields);
}

void TestWizardTemplates::decodeTextBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString perche = QStringLiteral("perch\u00e9 \u20ac");
    QTest::newRow("ascii") << QByteArray("a;b") << QStringLiteral("a;b");
    QTest::newRow("utf-8 without mark") << perche.toUtf8() << perche;
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF") + perche.toUtf8() << perche;
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (const QChar c : perche) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("utf-16 le mark") << le << perche;
    QTest::newRow("utf-16 be mark") << be << perche;
    QTest::newRow("windows-1252") << QByteArray("perch\xE9 \x80 \x93x\x94 \x81")
                                  << QStringLiteral("perch\u00e9 \u20ac \u201cx\u201d \u0081");
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    // Each line on its own: one Windows-1252 line leaves the UTF-8 ones whole.
    QTest::newRow("lines in both encodings")
        << QByteArray("Caff\xC3\xA8;a;1\r\nperch\xE9;b;2\nfine")
        << QStringLiteral("Caff\u00e8;a;1\r\nperch\u00e9;b;2\nfine");
    // A mark decides even when the rest would read otherwise.
    QTest::newRow("utf-8 mark, invalid rest") << QByteArray("\xEF\xBB\xBF"
                                                            "a\xE9")
                                              << QStringLiteral("a\ufffd");
}

void TestWizardTemplates::decodeTextBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeTextBytes(bytes), text);
}

void TestWizardTemplates::splitTextLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no break") << "a" << QStringList{"a"};
    QTest::newRow("crlf") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("lf and cr") << "a\nb\rc" << QStringList{"a", "b", "c"};
    QTest::newRow("break at end") << "a\r\n" << QStringList{"a"};
    QTest::newRow("empty line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("only breaks") << "\r\n\n" << QStringList{"", ""};
}

void TestWizardTemplates::splitTextLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitTextLines(text), lines);
}

void TestWizardTemplates::storesServedFileByteForByte_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("file") << "templates.csv";
    // http.server redirects a folder without its slash to its index.html.
    QTest::newRow("after a redirect") << "folder";
}

void TestWizardTemplates::storesServedFileByteForByte()
{
    QFETCH(QString, path);
    TempHome home;
    QTemporaryDir served;
    // Bytes a text reader would change: a mark, Windows-1252, lone CR, no end.
    const QByteArray bytes("\xEF\xBB\xBFRito \xE8;Atto;5\rAltro;X;\"-1\"\n\r\nUltimo;Y;2");
    QVERIFY(WriteAll(served.filePath(QStringLiteral("templates.csv")), bytes));
    QVERIFY(QDir(served.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(WriteAll(served.filePath(QStringLiteral("folder/index.html")), bytes));
    const auto server = httpServer(served.path());
    QVERIFY(server);

    EnsureWizardFile(server->url(path));

    QCOMPARE(ReadAll(WizardFilePath()), bytes);
    QCOMPARE(downloadWarnings() + errorLines(), 0);
    // No temporary file is left behind.
    QCOMPARE(filesIn(home.storage()), QStringLiteral("wizard.csv"));
}

void TestWizardTemplates::failedDownloadWritesBuiltIn_data()
{
    QTest::addColumn<QString>("server"); // how the address answers
    QTest::addColumn<QString>("reason"); // a part of the logged message

    QTest::newRow("not found") << "404"
                               << "status 404";
    QTest::newRow("connection refused") << "refused"
                                        << "refused";
    QTest::newRow("silent server") << "silent"
                                   << "for 1500 ms";
    QTest::newRow("trickling server") << "trickle"
                                      << "took longer than 3000 ms";
    QTest::newRow("not an http address") << "ftp"
                                         << "not an http or https address";
    // Cut off at the limit, without holding the body.
    QTest::newRow("endless body") << "endless"
                                  << "the answer is longer than 524288 bytes";
    QTest::newRow("100 MB body") << "huge"
                                 << "the answer is longer than 524288 bytes";
}

void TestWizardTemplates::failedDownloadWritesBuiltIn()
{
    QFETCH(QString, server);
    QFETCH(QString, reason);
    TempHome home;
    QTemporaryDir served;
    std::unique_ptr<LocalServer> running;
    QString url;
    if (server == QLatin1String("404")) {
        running = httpServer(served.path());
        QVERIFY(running);
        url = running->url(QStringLiteral("wizard.csv"));
    } else if (server == QLatin1String("refused")) {
        url = QStringLiteral("http://127.0.0.1:%1/wizard.csv").arg(FreePort());
    } else if (server == QLatin1String("ftp")) {
        url = QStringLiteral("ftp://127.0.0.1/wizard.csv");
    } else if (server == QLatin1String("endless") || server == QLatin1String("huge")) {
        running = LocalServer::start(
            {FixturePath(QStringLiteral("http/hostile-server.py")), QStringLiteral("{port}")});
        QVERIFY(running);
        url = running->url(server);
    } else {
        running = stallingServer(server);
        QVERIFY(running);
        url = running->url(QStringLiteral("wizard.csv"));
    }

    EnsureWizardFile(url);

    QCOMPARE(ReadAll(WizardFilePath()), BuiltInWizardContent());
    QCOMPARE(downloadWarnings(), 1);
    QCOMPARE(errorLines(), 0);
    const QStringList log = LogLines();
    QVERIFY2(log.filter(QStringLiteral("HTTP download error: ")).constFirst().contains(reason),
             qPrintable(log.join(u'\n')));
    // No temporary file is left behind.
    QCOMPARE(filesIn(home.storage()), QStringLiteral("wizard.csv"));
}

void TestWizardTemplates::existingFileIsNeverDownloaded()
{
    TempHome home;
    QTemporaryDir served;
    QVERIFY(WriteAll(served.filePath(QStringLiteral("wizard.csv")), "Nuovo;Atto;1"));
    QVERIFY(WriteAll(served.filePath(QStringLiteral("marker")), "m"));
    const auto server = httpServer(served.path());
    QVERIFY(server);
    const QByteArray mine("Mio;Atto;-3\r\n");
    QVERIFY(WriteAll(WizardFilePath(), mine));

    EnsureWizardFile(server->url(QStringLiteral("wizard.csv")));
    const std::optional<QStringList> lines =
        PrepareStorageFiles(server->url(QStringLiteral("wizard.csv")));

    QCOMPARE(ReadAll(WizardFilePath()), mine);
    QCOMPARE(lines, QStringList{QStringLiteral("Mio;Atto;-3")});
    // A request made now is the first the server sees.
    QVERIFY(DownloadToMemory(server->url(QStringLiteral("marker"))));
    const QString requests = requestsUpTo(*server, QStringLiteral("marker"));
    QVERIFY2(requests.contains(QStringLiteral("\"GET /marker")), qPrintable(requests));
    QVERIFY2(!requests.contains(QStringLiteral("wizard.csv")), qPrintable(requests));

    // Once the file is deleted, the next start fetches it again.
    QVERIFY(QFile::remove(WizardFilePath()));
    QCOMPARE(PrepareStorageFiles(server->url(QStringLiteral("wizard.csv"))),
             QStringList{QStringLiteral("Nuovo;Atto;1")});
}

void TestWizardTemplates::prepareStorageFilesListsTheLines()
{
    TempHome home;
    const QString offline = QStringLiteral("http://127.0.0.1:%1/wizard.csv").arg(FreePort());

    const std::optional<QStringList> lines = PrepareStorageFiles(offline);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 7);
    QCOMPARE(lines->constFirst(),
             QStringLiteral("Comparsa (ante Cartabia e appello Cartabia);Comparsa;-20"));
    QCOMPARE(lines->join(QStringLiteral("\r\n")).toUtf8(), BuiltInWizardContent());
    QCOMPARE(downloadWarnings(), 1);
    QCOMPARE(errorLines(), 0);

    // A file edited by hand: other line ends, an empty line, Windows-1252.
    QVERIFY(QFile::remove(WizardFilePath()));
    QVERIFY(WriteAll(WizardFilePath(), "Atto d\xE9posito;A;1\n\nB;C;2\r"));
    QCOMPARE(PrepareStorageFiles(offline), (QStringList{QStringLiteral("Atto d\u00e9posito;A;1"),
                                                        QString(), QStringLiteral("B;C;2")}));
}

void TestWizardTemplates::prepareStorageFilesLogsUnreadableFile()
{
    TempHome home;
    // A folder in the file's place exists, so nothing is fetched, but it
    // cannot be read as a file.
    QVERIFY(QDir().mkpath(WizardFilePath()));

    QCOMPARE(PrepareStorageFiles(QStringLiteral("http://127.0.0.1:1/wizard.csv")), std::nullopt);

    const QStringList log = LogLines();
    QCOMPARE(
        log.filter(QStringLiteral("[ERROR] Error loading from wizard: ") + WizardFilePath()).size(),
        1);
    QCOMPARE(downloadWarnings(), 0);
}

QTEST_GUILESS_MAIN(TestWizardTemplates)
#include "tst_wizardtemplates.moc"
