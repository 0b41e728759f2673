#include "core/app/filehelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <stdexcept>

using namespace kelvra;
using namespace kelvra::test;

using PathFunction = QString (*)();
Q_DECLARE_METATYPE(PathFunction)

namespace {

QByteArray embeddedManual()
{
    return ReadAll(QStringLiteral(":/manual/kelvra.pdf"));
}

// Makes the documents folder impossible to create under: a file in its place.
void blockDocuments(const TempHome &home)
{
    QDir(home.documents()).removeRecursively();
    QVERIFY(WriteAll(home.documents(), "not a folder"));
}

} // namespace

class TestFileHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void pathsRecreateTheFolder_data();
    void pathsRecreateTheFolder();
    void followsRedirectedDocuments();
    void folderThatCannotBeCreated();
    void manualWrittenOnceByteForByte();
    void manualFailureThrows();
};

void TestFileHelper::pathsRecreateTheFolder_data()
{
    QTest::addColumn<PathFunction>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("settings") << PathFunction(&SettingsFilePath) << "kelvra.ini";
    QTest::newRow("tasks") << PathFunction(&TaskFilePath) << "tasks.tsv";
    QTest::newRow("wizard") << PathFunction(&WizardFilePath) << "wizard.csv";
    QTest::newRow("manual") << PathFunction(&ManualFilePath) << "kelvra.pdf";
}

void TestFileHelper::pathsRecreateTheFolder()
{
    QFETCH(PathFunction, path);
    QFETCH(QString, name);
    TempHome home;

    QCOMPARE(path(), home.storage() + u'/' + name);
    QVERIFY(QDir(home.storage()).exists());

    // Deleted while the program runs, and even the documents folder with it.
    QVERIFY(QDir(home.documents()).removeRecursively());
    QCOMPARE(path(), home.storage() + u'/' + name);
    QVERIFY(QDir(home.storage()).exists());
}

void TestFileHelper::followsRedirectedDocuments()
{
    TempHome home;
    QDir().mkpath(home.path() + QStringLiteral("/.config"));
    QVERIFY(WriteAll(home.path() + QStringLiteral("/.config/user-dirs.dirs"),
                     "XDG_DOCUMENTS_DIR=\"$HOME/Carte\"\n"));

    QCOMPARE(StorageFolder(), home.path() + QStringLiteral("/Carte/kelvra"));
    QVERIFY(QDir(home.path() + QStringLiteral("/Carte/kelvra")).exists());
}

void TestFileHelper::folderThatCannotBeCreated()
{
    TempHome home;
    blockDocuments(home);

    QCOMPARE(StorageFolder(), QString());
    // No fall-back to the root of the file system.
    QCOMPARE(TaskFilePath(), QString());
    QCOMPARE(SettingsFilePath(), QString());
    QCOMPARE(StorageFilePath(QStringLiteral("kelvra.log")), QString());
}

void TestFileHelper::manualWrittenOnceByteForByte()
{
    TempHome home;
    const QString manual = home.storage() + QStringLiteral("/kelvra.pdf");

    ExtractManual();
    const QByteArray embedded = embeddedManual();
    QVERIFY(embedded.startsWith("%PDF-"));
    QCOMPARE(ReadAll(manual), embedded);
    // Nothing left over from writing it.
    QCOMPARE(QDir(home.storage()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kelvra.pdf")});

    // An existing file is the user's: never rewritten, even when it differs.
    QVERIFY(WriteAll(manual, "my notes"));
    ExtractManual();
    QCOMPARE(ReadAll(manual), QByteArray("my notes"));

    QVERIFY(QFile::remove(manual));
    ExtractManual();
    QCOMPARE(ReadAll(manual), embedded);
}

void TestFileHelper::manualFailureThrows()
{
    TempHome home;
    blockDocuments(home);

    try {
        ExtractManual();
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("manual")), e.what());
    }
}

QTEST_GUILESS_MAIN(TestFileHelper)
#include "tst_filehelper.moc"
