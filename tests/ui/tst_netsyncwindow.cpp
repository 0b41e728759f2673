// The window's net load and save: the drawer buttons reach the server chosen
// on the options page, the list and its rows follow the load, and the
// spinner is gone afterwards.
#include "core/lang/langhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "formsupport.h"
#include "ftpserver.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/window/mainwindow.h"
#include "ui/window/waitindicator.h"
#include "webdavserver.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

class TestNetSyncWindow : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void initTestCase();
    void drawerSaveThenLoad();
    void wrongPasswordShowsTheBoxAndKeepsTheList();
    void webDavChosenOnTheOptionsPage();

private:
    void fillFields(TForm1 &form, const QString &password);
    static TTaskItem task(const QString &title)
    {
        return NewTaskItem(1, title, QString(), TDateTime::fromDate(QDate(2026, 12, 20)), NoDate);
    }

    FtpTestServer m_server;
    WebDavTestServer m_dav;
};

void TestNetSyncWindow::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    QVERIFY(m_server.start());
    QVERIFY(m_dav.start());
}

void TestNetSyncWindow::fillFields(TForm1 &form, const QString &password)
{
    Control<QLineEdit>(form, "edtFTPServr")->setText(m_server.serverField());
    Control<QLineEdit>(form, "edtFTPDir")->setText(QString());
    Control<QLineEdit>(form, "edtFTPUser")->setText(FtpTestServer::user());
    Control<QLineEdit>(form, "edtFTPPass")->setText(password);
}

void TestNetSyncWindow::drawerSaveThenLoad()
{
    TempHome home;
    PromptRecorder prompt;
    auto form = StartQuietForm();
    QVERIFY(form);
    prompt.messages.clear(); // the first start reports the missing task file
    fillFields(*form, FtpTestServer::password());

    TaskList().clear();
    TaskList().append(task(QStringLiteral("Udienza Rossi")));
    TaskList().append(task(QStringLiteral("Memoria Bianchi")));
    Control<QPushButton>(*form, "btnNetSaveDrawer")->click();
    QVERIFY(QFile::exists(m_server.home() + QStringLiteral("/tasks.tsv")));
    // "Memoria Bianchi" is current, on the first row.
    for (qint32 i = 0; i < TaskList().count(); ++i)
        if (TaskList().ref(i).Title == QStringLiteral("Memoria Bianchi"))
            form->SelectTaskRow(i);

    // Another device adds a task, due earlier so that it takes the first
    // row; this one changed nothing since its save.
    QVERIFY(WriteAll(m_server.home() + QStringLiteral("/tasks.tsv"),
                     ReadAll(m_server.home() + QStringLiteral("/tasks.tsv")) +
                         "1\tTerza\t19/12/2026\t\t\r\n"));
    Control<QPushButton>(*form, "btnNetLoadDrawer")->click();
    QCOMPARE(TaskList().count(), 3);
    QCOMPARE(Control<QListView>(*form, "ListView1")->model()->rowCount(), 3);
    QCOMPARE(form->windowTitle(), QStringLiteral("Kelvra... 3 tasks"));
    // The loaded tasks are new records: the one the user had stays current.
    QCOMPARE(TaskList().at(form->SelectedTaskIndex()).Title, QStringLiteral("Memoria Bianchi"));
    QVERIFY(!Control<TWaitIndicator>(*form, "AniIndicator1")->isVisible());
    QVERIFY(prompt.messages.isEmpty());
    // The load can be undone back to the list it replaced.
    UndoLast(TaskList());
    QCOMPARE(TaskList().count(), 2);
    form->close();
}

void TestNetSyncWindow::wrongPasswordShowsTheBoxAndKeepsTheList()
{
    TempHome home;
    PromptRecorder prompt;
    auto form = StartQuietForm();
    QVERIFY(form);
    prompt.messages.clear();
    fillFields(*form, QStringLiteral("not-the-password"));
    TaskList().clear();
    TaskList().append(task(QStringLiteral("Resta")));

    Control<QPushButton>(*form, "btnNetLoadDrawer")->click();
    QCOMPARE(prompt.messages, QStringList{msgErrorNetLoad});
    QCOMPARE(TaskList().count(), 1);
    QVERIFY(!Control<TWaitIndicator>(*form, "AniIndicator1")->isVisible());
    for (const QString &line : LogLines())
        QVERIFY(!line.contains(QStringLiteral("not-the-password")));
    form->close();
}

void TestNetSyncWindow::webDavChosenOnTheOptionsPage()
{
    TempHome home;
    PromptRecorder prompt;
    auto form = StartQuietForm();
    QVERIFY(form);
    prompt.messages.clear();
    fillFields(*form, FtpTestServer::password());
    const int ftpSessions = m_server.sessions();

    Control<QComboBox>(*form, "cmbNetTransport")->setCurrentIndex(int(TNetTransport::WebDav));
    // Only the chosen server's fields show.
    QVERIFY(Control<QLineEdit>(*form, "edtFTPServr")->isHidden());
    QVERIFY(Control<QLineEdit>(*form, "edtFTPDir")->isHidden());
    QVERIFY(!Control<QLineEdit>(*form, "edtWebDavURL")->isHidden());
    QCOMPARE(Control<QLineEdit>(*form, "edtWebDavPass")->echoMode(), QLineEdit::Password);
    Control<QLineEdit>(*form, "edtWebDavURL")->setText(m_dav.folderUrl(QStringLiteral("finestra")));
    Control<QLineEdit>(*form, "edtWebDavUser")->setText(WebDavTestServer::user());
    Control<QLineEdit>(*form, "edtWebDavPass")->setText(WebDavTestServer::password());

    TaskList().clear();
    TaskList().append(task(QStringLiteral("Udienza Rossi")));
    Control<QPushButton>(*form, "btnNetSaveDrawer")->click();
    QVERIFY(prompt.messages.isEmpty());
    const QString remote =
        m_dav.folderPath(QStringLiteral("finestra")) + QStringLiteral("/tasks.tsv");
    QVERIFY(ReadAll(remote).contains("Udienza Rossi"));
    QCOMPARE(m_server.sessions(), ftpSessions);

    QVERIFY(WriteAll(remote, ReadAll(remote) + "1\tTerza\t19/12/2026\t\t\r\n"));
    Control<QPushButton>(*form, "btnNetLoadDrawer")->click();
    QCOMPARE(TaskList().count(), 2);

    // The choice and the fields are kept; the password only protected.
    form->close();
    const QByteArray ini = ReadAll(home.storage() + QStringLiteral("/kelvra.ini"));
    QVERIFY(ini.contains("NetTransport=webdav\r\n"));
    QVERIFY(ini.contains("WebDavUser=" + WebDavTestServer::user().toUtf8()));
    QVERIFY(!ini.contains(WebDavTestServer::password().toUtf8()));
    QVERIFY(ini.contains("FTPUser=" + FtpTestServer::user().toUtf8()));
}

QTEST_MAIN(TestNetSyncWindow)
#include "tst_netsyncwindow.moc"
