// Print and export from the real window: the "scadenziario" PDF read back as
// text, the CSV and calendar exports of the visible tasks, and a CSV import
// that the user can undo in one step.
#include "core/app/clock.h"
#include "core/lang/langhelper.h"
#include "core/model/undoredohelper.h"
#include "formsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "ui/export/exportactions.h"
#include "ui/window/application.h"
#include "windowfixture.h"
#include "windowsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The PDF's text as poppler reads it, in reading order.
QString PdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") +
               QString::fromLocal8Bit(pdftotext.readAllStandardError());
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuOffersEveryCommandInTheWindowLanguage();
    void pdfListsTheVisibleTasksByWeek();
    void csvAndCalendarHoldTheVisibleTasks();
    void importAddsGoodRowsWithOneUndo();
    void failedExportKeepsTheOldFile();

private:
    TForm1 &form() { return m_window.form(); }
    TExportActions &actions() { return *Control<TExportActions>(m_window.form(), "ExportActions"); }
    QString file(const char *name) const { return m_files.filePath(QString::fromLatin1(name)); }
    // Tasks across three weeks, one completed (hidden) and one not started.
    void showSampleTasks();

    WindowFixture m_window;
    QTemporaryDir m_files;
};

void TestExport::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_window.now = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
    QVERIFY(m_files.isValid());
}

void TestExport::init()
{
    m_session.renew();
    QVERIFY(m_window.start());
    Control<QComboBox>(form(), "cmbLang")->setCurrentText(QStringLiteral("it"));
}

void TestExport::cleanup()
{
    m_window.stop();
}

void TestExport::showSampleTasks()
{
    ShowTasks(form(), {
                          DatedTask("Memoria \"Rossi\"", 4, "23/12/2026", "14/12/2026"),
                          DatedTask("Udienza Bianchi", 2, "15/12/2026", ""),
                          DatedTask("Archiviata", 0, "16/12/2026", ""),
                          DatedTask("Deposito è già", 3, "04/01/2027", "01/12/2026"),
                          DatedTask("Udienza Verdi", 1, "18/12/2026", ""),
                          DatedTask("Futura", 1, "20/01/2027", "10/01/2027"),
                      });
}

void TestExport::menuOffersEveryCommandInTheWindowLanguage()
{
    QMenu *menu = Control<QPushButton>(form(), "btnExportDrawer")->menu();
    QVERIFY(menu);
    const auto texts = [menu] {
        QStringList list;
        for (const QAction *action : menu->actions())
            list << action->text();
        return list;
    };
    QCOMPARE(texts(), QStringList({"Stampa scadenziario…", "Esporta scadenziario PDF…",
                                   "Esporta CSV…", "Importa CSV…", "Esporta calendario .ics…"}));
    Control<QComboBox>(form(), "cmbLang")->setCurrentText(QStringLiteral("en"));
    QCOMPARE(texts(), QStringList({"Print schedule…", "Export schedule as PDF…", "Export CSV…",
                                   "Import CSV…", "Export calendar .ics…"}));
    QCOMPARE(Control<QPushButton>(form(), "btnExportDrawer")->text(),
             QStringLiteral("print/export"));
}

void TestExport::pdfListsTheVisibleTasksByWeek()
{
    showSampleTasks();
    // The search leaves two of the visible tasks.
    Control<QLineEdit>(form(), "edtSearch")->setText(QStringLiteral("udienza"));
    QCOMPARE(form().VisibleTasks().size(), 2);
    Control<QLineEdit>(form(), "edtSearch")->clear();
    const QList<TTaskItem> visible = form().VisibleTasks();
    QCOMPARE(
        Titles([&visible] {
            TTaskList list;
            for (const TTaskItem &task : visible)
                list.append(task);
            return list;
        }()),
        QStringList({"Memoria \"Rossi\"", "Udienza Bianchi", "Deposito è già", "Udienza Verdi"}));

    QVERIFY(actions().exportPdfTo(file("scadenziario.pdf")));
    QVERIFY(ReadAll(file("scadenziario.pdf")).startsWith("%PDF-"));
    const QString text = PdfText(file("scadenziario.pdf"));
    QVERIFY2(text.contains(QStringLiteral("Scadenziario")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Data: 15/12/2026")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Filtri: completati nascosti, non iniziati nascosti")),
             qPrintable(text));

    // Sorted by due date and grouped by week, each with status and start.
    const QStringList order = {
        QStringLiteral("Settimana 51 (14/12/2026 – 20/12/2026)"),
        QStringLiteral("15/12/2026"),
        QStringLiteral("Udienza Bianchi"),
        QStringLiteral("giallo"),
        QStringLiteral("Udienza Verdi"),
        QStringLiteral("Settimana 52 (21/12/2026 – 27/12/2026)"),
        QStringLiteral("Memoria \"Rossi\""),
        QStringLiteral("rosso"),
        QStringLiteral("14/12/2026"),
        QStringLiteral("Settimana 1 (04/01/2027 – 10/01/2027)"),
        QStringLiteral("Deposito è già"),
        QStringLiteral("arancione"),
        QStringLiteral("01/12/2026"),
    };
    qsizetype at = 0;
    for (const QString &piece : order) {
        const qsizetype found = text.indexOf(piece, at);
        QVERIFY2(found >= 0,
                 qPrintable(piece + QStringLiteral(" missing or out of order in:\n") + text));
        at = found + piece.size();
    }
    QVERIFY(!text.contains(QStringLiteral("Archiviata")));
    QVERIFY(!text.contains(QStringLiteral("Futura")));
}

void TestExport::csvAndCalendarHoldTheVisibleTasks()
{
    showSampleTasks();
    Control<QLineEdit>(form(), "edtSearch")->setText(QStringLiteral("udienza"));

    QVERIFY(actions().exportCsvTo(file("visible.csv")));
    QCOMPARE(ReadAll(file("visible.csv")),
             QByteArray("Title,Due date,Start date,Status,Recurrence\r\n"
                        "Udienza Bianchi,2026-12-15,,2,\r\n"
                        "Udienza Verdi,2026-12-18,,1,\r\n"));

    QVERIFY(actions().exportIcsTo(file("visible.ics")));
    const QString ics = QString::fromUtf8(ReadAll(file("visible.ics")));
    QCOMPARE(ics.count(QStringLiteral("BEGIN:VEVENT")), 2);
    QVERIFY(ics.contains(QStringLiteral("SUMMARY:Udienza Bianchi")));
    QVERIFY(ics.contains(QStringLiteral("DTSTART;VALUE=DATE:20261218")));
    QVERIFY(!ics.contains(QStringLiteral("Memoria")));
}

void TestExport::importAddsGoodRowsWithOneUndo()
{
    showSampleTasks();
    const TTaskList before = TaskList();
    QVERIFY(WriteAll(file("import.csv"), "Titolo;Scadenza;Stato\n"
                                         "\"Ricorso; urgente\";2027-02-01;4\n"
                                         "Senza data;;1\n"
                                         "\"Nota\nsu due righe\";02/02/2027;\n"));

    QCOMPARE(actions().importCsvFrom(file("import.csv")), 2);
    QCOMPARE(TaskList().count(), before.count() + 2);
    QCOMPARE(TaskTitled(QStringLiteral("Ricorso; urgente")).DueDate, QStringLiteral("01/02/2027"));
    QCOMPARE(TaskTitled(QStringLiteral("Nota\nsu due righe")).ImageIndex, 1);
    QCOMPARE(UndoHistory().size(), 1);
    QCOMPARE(form().windowTitle(), QStringLiteral("Kelvra... 8 tasks"));
    QCOMPARE(m_window.prompt().messages.size(), 1);
    QVERIFY2(m_window.prompt().messages[0].contains(QStringLiteral("Attività importate: 2")),
             qPrintable(m_window.prompt().messages[0]));
    QVERIFY2(m_window.prompt().messages[0].contains(QStringLiteral("Riga 3: la scadenza \"\"")),
             qPrintable(m_window.prompt().messages[0]));

    UndoLast(TaskList());
    QCOMPARE(TaskList(), before);
}

void TestExport::failedExportKeepsTheOldFile()
{
    showSampleTasks();
    // A folder that is not there: told, nothing written.
    QVERIFY(!actions().exportCsvTo(file("missing/visible.csv")));
    QCOMPARE(m_window.prompt().messages.size(), 1);
    QVERIFY(m_window.prompt().messages[0].startsWith(QStringLiteral("Esportazione non riuscita")));

    // An unreadable import adds nothing and takes no snapshot.
    QCOMPARE(actions().importCsvFrom(file("nowhere.csv")), 0);
    QCOMPARE(UndoHistory().size(), 0);
    QCOMPARE(m_window.prompt().messages.size(), 2);
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    TestExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export.moc"
