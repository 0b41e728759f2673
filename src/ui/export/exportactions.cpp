#include "ui/export/exportactions.h"

#include "core/app/atomicfile.h"
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/export/taskcsv.h"
#include "core/export/taskics.h"
#include "core/lang/language.h"
#include "ui/export/scheduledocument.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

namespace kelvra {

namespace {

struct TEntry
{
    const char *name;
    const char *caption; // as designed
    void (TExportActions::*run)();
};

const TEntry kEntries[] = {
    {"actPrintSchedule", "Stampa scadenziario…", &TExportActions::printSchedule},
    {"actExportPdf", "Esporta scadenziario PDF…", &TExportActions::exportPdf},
    {"actExportCsv", "Esporta CSV…", &TExportActions::exportCsv},
    {"actImportCsv", "Importa CSV…", &TExportActions::importCsv},
    {"actExportIcs", "Esporta calendario .ics…", &TExportActions::exportIcs},
};

} // namespace

TExportActions::TExportActions(QWidget *window, TExportSource source)
    : QObject(window), m_window(window), m_source(std::move(source)), m_menu(new QMenu(window))
{
    setObjectName(QStringLiteral("ExportActions"));
    m_menu->setObjectName(QStringLiteral("mnuExport"));
    for (const TEntry &entry : kEntries) {
        QAction *action = m_menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(entry.name));
        connect(action, &QAction::triggered, this, entry.run);
    }
    retranslate();
}

QString TExportActions::text(const char *design) const
{
    return m_source.language().text(design);
}

void TExportActions::retranslate()
{
    const QList<QAction *> actions = m_menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions[i]->setText(text(kEntries[i].caption));
}

QString TExportActions::askSavePath(const QString &title, const QString &name,
                                    const QString &filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(m_window, title, folder + u'/' + name, filter);
}

bool TExportActions::write(const QString &path, const QByteArray &bytes, int count)
{
    QString error;
    if (!ReplaceFileAtomically(path, bytes, &error)) {
        WriteLog(QStringLiteral("Export to ") + path + QStringLiteral(" failed: ") + error,
                 TLogLevel::ERROR);
        ShowMessage(text("Esportazione non riuscita: ") + path + QStringLiteral("\n") + error);
        return false;
    }
    WriteLog(QStringLiteral("Exported %1 tasks to ").arg(count) + path, TLogLevel::INFO);
    return true;
}

void TExportActions::printSchedule()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Scadenziario"));
    QPrintDialog dialog(&printer, m_window);
    dialog.setWindowTitle(text("Stampa scadenziario"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PaintSchedule(
        ScheduleHtml(m_source.visibleTasks(), {Today(), m_source.filters(), &m_source.language()}),
        &printer);
}

void TExportActions::exportPdf()
{
    const QString path =
        askSavePath(text("Esporta scadenziario PDF"), QStringLiteral("scadenziario.pdf"),
                    QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportPdfTo(path);
}

void TExportActions::exportCsv()
{
    const QString path = askSavePath(text("Esporta CSV"), QStringLiteral("kelvra.csv"),
                                     QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        exportCsvTo(path);
}

void TExportActions::exportIcs()
{
    const QString path = askSavePath(text("Esporta calendario"), QStringLiteral("scadenze.ics"),
                                     QStringLiteral("iCalendar (*.ics)"));
    if (!path.isEmpty())
        exportIcsTo(path);
}

void TExportActions::importCsv()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getOpenFileName(m_window, text("Importa CSV"), folder,
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        importCsvFrom(path);
}

bool TExportActions::exportPdfTo(const QString &path)
{
    const QList<TTaskItem> tasks = m_source.visibleTasks();
    const QString html = ScheduleHtml(tasks, {Today(), m_source.filters(), &m_source.language()});
    return write(path, SchedulePdf(html), int(tasks.size()));
}

bool TExportActions::exportCsvTo(const QString &path)
{
    const QList<TTaskItem> tasks = m_source.visibleTasks();
    return write(path, TasksToCsv(tasks), int(tasks.size()));
}

bool TExportActions::exportIcsTo(const QString &path)
{
    const QList<TTaskItem> tasks = m_source.visibleTasks();
    return write(path, TasksToIcs(tasks), int(tasks.size()));
}

int TExportActions::importCsvFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(QStringLiteral("Import from ") + path + QStringLiteral(" failed: ") +
                     file.errorString(),
                 TLogLevel::ERROR);
        ShowMessage(text("Impossibile leggere ") + path + QStringLiteral("\n") +
                    file.errorString());
        return 0;
    }
    const TCsvImport found = TasksFromCsv(file.readAll(), m_source.language());
    if (!found.error.isEmpty()) {
        WriteLog(QStringLiteral("Import from ") + path + QStringLiteral(": ") + found.error,
                 TLogLevel::ERROR);
        ShowMessage(path + QStringLiteral("\n") + found.error);
        return 0;
    }
    if (!found.tasks.isEmpty())
        m_source.addTasks(found.tasks);
    for (const QString &skipped : found.skipped)
        WriteLog(QStringLiteral("Import from ") + path + QStringLiteral(": skipped ") + skipped,
                 TLogLevel::WARNING);
    WriteLog(QStringLiteral("Imported %1 tasks from ").arg(found.tasks.size()) + path,
             TLogLevel::INFO);
    QString report = text("Attività importate: %1").arg(found.tasks.size());
    if (!found.skipped.isEmpty())
        report += QStringLiteral("\n") + text("Righe scartate: %1").arg(found.skipped.size()) +
                  QStringLiteral("\n") + found.skipped.join(u'\n');
    ShowMessage(report);
    return int(found.tasks.size());
}

} // namespace kelvra
