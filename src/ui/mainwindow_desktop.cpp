// The window's side of the reminder options and of print, export and
// import: where they sit, what they read of the list and how imported tasks
// join it.
#include "desktop/reminderoptions.h"
#include "drawer.h"
#include "export/exportactions.h"
#include "icons.h"
#include "mainwindow.h"
#include "model/undoredohelper.h"
#include "tasklistmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

// Hands the export side callbacks instead of data: the shown tasks, the filter text and the
// language are read from the window only when a callback runs, so they match the list at that
// moment. Imported tasks return through the fourth callback and join the task list as a single
// undo step. The wording comes with languageChanged, which cmbLangChange emits, so the drawer
// button has no text until that signal arrives after this has run.
void TForm1::SetUpDesktop()
{
    // The options' grid sits on the page's scrolled content.
    auto *options = TabItem2->findChild<QWidget *>(QStringLiteral("OptionsContent"));
    // Without an OptionsContent child the page itself becomes the parent; if the parent's layout
    // is no grid, the placing below is skipped.
    ReminderOptions = new TReminderOptions(options ? options : TabItem2);
    if (auto *grid = qobject_cast<QGridLayout *>(ReminderOptions->parentWidget()->layout())) {
        // The stretch moves below the new row, so spare height stays under the options. With 5
        // rows, row 4 loses its stretch, the options fill row 5 and row 6 stretches.
        const int row = grid->rowCount();
        grid->setRowStretch(row - 1, 0);
        grid->addWidget(ReminderOptions, row, 0, 1, grid->columnCount());
        grid->setRowStretch(row + 1, 1);
    }

    ExportActions = new TExportActions(
        this, {[this] { return VisibleTasks(); }, [this] { return FilterDescription(); },
               [this] { return WindowSpeaksItalian(); },
               [this](const QList<TTaskItem> &tasks) { AddImportedTasks(tasks); }});

    btnExportDrawer = new QPushButton(MultiView1);
    btnExportDrawer->setObjectName(QStringLiteral("btnExportDrawer"));
    btnExportDrawer->setIcon(ThemedIcon(QStringLiteral("document-print"), QStringLiteral("save")));
    btnExportDrawer->setIconSize(QSize(18, 18));
    btnExportDrawer->setFixedHeight(28);
    btnExportDrawer->setProperty("drawerButton", true);
    btnExportDrawer->setMenu(ExportActions->menu());
    if (auto *column = qobject_cast<QVBoxLayout *>(MultiView1->layout())) {
        // The button takes btnQuit's place and pushes it down. At index 0, or -1 when btnQuit is
        // not in the column, there is no item above to ask for, so the tab order is left alone.
        const int at = column->indexOf(btnQuit);
        column->insertWidget(at, btnExportDrawer);
        // Tab meets it where it stands, not last for being made last.
        if (QWidget *before = at > 0 ? column->itemAt(at - 1)->widget() : nullptr)
            QWidget::setTabOrder(before, btnExportDrawer);
    }

    connect(this, &TForm1::languageChanged, this, [this](const QString &code) {
        const bool italian = code == QStringLiteral("it");
        ReminderOptions->retranslate(italian);
        ExportActions->retranslate();
        btnExportDrawer->setText(italian ? QStringLiteral("stampa/esporta")
                                         : QStringLiteral("print/export"));
    });
}

bool TForm1::WindowSpeaksItalian() const
{
    // Anything but "en" counts as Italian, the same test cmbLangChange makes.
    return cmbLang->currentText() != QStringLiteral("en");
}

QList<TTaskItem> TForm1::VisibleTasks() const
{
    QList<TTaskItem> tasks;
    tasks.reserve(ListSearch->rowCount());
    for (int row = 0; row < ListSearch->rowCount(); ++row) {
        // Rows here are positions in the filtered list, so each is mapped to its source row before
        // the task is fetched; the result keeps the order on screen.
        const int source = ListSearch->mapToSource(ListSearch->index(row, 0)).row();
        tasks << ListRows->taskOfRow(source);
    }
    return tasks;
}

QString TForm1::FilterDescription() const
{
    const bool it = WindowSpeaksItalian();
    QStringList parts;
    if (!FShowCompleted)
        parts << (it ? QStringLiteral("completati nascosti") : QStringLiteral("completed hidden"));
    if (!FShowNotStarted)
        parts << (it ? QStringLiteral("non iniziati nascosti")
                     : QStringLiteral("not started hidden"));
    // Negative means no colour filter. The index must stay within the table's rows, 0 to 5: 4
    // gives "colour only red".
    if (ColorFilterIndex >= 0) {
        static const char *const colours[][2] = {
            {"grigio", "grey"},      {"blu", "blue"},  {"giallo", "yellow"},
            {"arancione", "orange"}, {"rosso", "red"}, {"verde", "green"},
        };
        parts << (it ? QStringLiteral("solo colore ") : QStringLiteral("colour only ")) +
                     QString::fromUtf8(colours[ColorFilterIndex][it ? 0 : 1]);
    }
    if (const QString search = ListSearch->searchText(); !search.isEmpty())
        parts << (it ? QStringLiteral("ricerca \"%1\"") : QStringLiteral("search \"%1\""))
                     .arg(search);
    // Empty when nothing is filtered.
    return parts.join(QStringLiteral(", "));
}

void TForm1::AddImportedTasks(const QList<TTaskItem> &tasks)
{
    // Taken before the first append, so that undoing removes the whole import at once.
    TakeUndoSnapshot(TaskList());
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
    UpdateSortNotify();
}

} // namespace kelvra
