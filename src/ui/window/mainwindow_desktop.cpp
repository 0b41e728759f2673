// The window's side of the reminder options and of print, export and
// import: where they sit, what they read of the list and how imported tasks
// join it.
#include "core/lang/language.h"
#include "core/model/undoredohelper.h"
#include "ui/desktop/reminderoptions.h"
#include "ui/drawer/drawermenu.h"
#include "ui/export/exportactions.h"
#include "ui/style/icons.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/window/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

// Adds the reminder options below the existing options, builds the export actions and puts their
// menu behind a button in the drawer. It needs FDrawer, so BuildDrawer comes first, and it must
// run before the first UpdateSortNotify, which reads the reminder horizon from ReminderOptions.
// Captions arrive with languageChanged, so the button has no text until that signal is first
// emitted.
void TForm1::SetUpDesktop()
{
    // The options' grid sits on the page's scrolled content.
    auto *options = TabItem2->findChild<QWidget *>(QStringLiteral("OptionsContent"));
    ReminderOptions = new TReminderOptions(options ? options : TabItem2);
    if (auto *grid = qobject_cast<QGridLayout *>(ReminderOptions->parentWidget()->layout())) {
        // With 6 rows, row is 6: old last row 5 gives up its stretch, the options go into row 6
        // and the empty row 7 takes the spare height, keeping everything packed at the top.
        const int row = grid->rowCount();
        grid->setRowStretch(row - 1, 0);
        grid->addWidget(ReminderOptions, row, 0, 1, grid->columnCount());
        grid->setRowStretch(row + 1, 1);
    }

    // The explicit return type matters: without it the lambda would return a copy of the language
    // instead of a reference to it.
    ExportActions = new TExportActions(
        this, {[this] { return VisibleTasks(); }, [this] { return FilterDescription(); },
               [this]() -> const TLanguage & { return WindowLanguage(); },
               [this](const QList<TTaskItem> &tasks) { AddImportedTasks(tasks); }});

    btnExportDrawer = new QPushButton(this);
    btnExportDrawer->setObjectName(QStringLiteral("btnExportDrawer"));
    btnExportDrawer->setIcon(ThemedIcon(QStringLiteral("document-print"), QStringLiteral("save")));
    btnExportDrawer->setIconSize(QSize(18, 18));
    btnExportDrawer->setFixedHeight(28);
    btnExportDrawer->setProperty("drawerButton", true);
    // setMenu does not take ownership, so the menu must outlive its use by the button.
    btnExportDrawer->setMenu(ExportActions->menu());
    FDrawer->InsertButton(btnExportDrawer);

    connect(this, &TForm1::languageChanged, this, [this](const QString &code) {
        const TLanguage &language = LanguageByCode(code);
        ReminderOptions->retranslate(language);
        ExportActions->retranslate();
        btnExportDrawer->setText(language.text("stampa/esporta"));
    });
}

void TForm1::AddImportedTasks(const QList<TTaskItem> &tasks)
{
    // One snapshot before the loop makes it hold the list without any imported task.
    TakeUndoSnapshot(TaskList());
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
    // Called once after all appends; it sorts, so the order of arrival at the end of the list does
    // not matter.
    UpdateSortNotify();
}

} // namespace kelvra
