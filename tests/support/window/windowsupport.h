#pragma once

// For the tests that drive the task list, its commands and the edit popup
// of a started window (they link the window's library).
#include "core/integration/calendarhelper.h"
#include "core/integration/calendarstore.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "formsupport.h"
#include "tasklistsupport.h"
#include "ui/editor/popupeditor.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowdelegate.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kelvra::test {

// A window started on an empty task file in `home` and made active, with
// calendar sync off and the calendar in the storage folder; null when the
// start failed.
inline std::unique_ptr<TForm1> StartTaskWindow(const TempHome &home)
{
    QDir().mkpath(home.storage());
    if (!WriteAll(home.storage() + QStringLiteral("/tasks.tsv"), QByteArray()))
        return nullptr;
    std::unique_ptr<TForm1> form = StartQuietForm();
    if (!form)
        return nullptr;
    SetCalendarAccount({});
    Control<QCheckBox>(*form, "chkCalendarSync")->setChecked(false);
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

// Puts `tasks` into the task list as they are, forgets the undo history and
// rebuilds the rows without sorting; the first row is current.
inline void ShowTasks(TForm1 &form, const QList<TTaskItem> &tasks)
{
    TaskList().clear();
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
    UndoHistory().clear();
    form.RebuildListViewFromData();
}

// A task with both dates and a recurrence.
inline TTaskItem DatedTask(const QString &title, qint32 status, const QString &due,
                           const QString &start, const QString &recurring = QString())
{
    TTaskItem item;
    item.InternalID = NextTaskID();
    item.ImageIndex = status;
    item.Title = title;
    item.DueDate = due;
    item.StartDate = start;
    item.Recurring = recurring;
    return item;
}

// The task with that title, or an invalid one.
inline TTaskItem TaskTitled(const QString &title)
{
    for (const TTaskItem &task : TaskList())
        if (task.Title == title)
            return task;
    return {};
}

// Title and status of every task in list order: "A:1,B:2".
inline QString TaskStates()
{
    QStringList states;
    for (const TTaskItem &task : TaskList())
        states << task.Title + u':' + QString::number(task.ImageIndex);
    return states.join(u',');
}

// The title of the task on the current row, or empty.
inline QString SelectedTitle(const TForm1 &form)
{
    const qint32 index = form.SelectedTaskIndex();
    return index >= 0 ? TaskList().at(index).Title.toString() : QString();
}

// Points of shown row `row` in the list's viewport.
inline QPoint TitlePoint(const TForm1 &form, int row)
{
    return TaskRowPainter(form)
        ->titleRect(
            Control<QListView>(form, "ListView1")->visualRect(TaskRowFilter(form)->index(row, 0)))
        .center();
}

inline QPoint SquarePoint(const TForm1 &form, int row)
{
    return form.squareRect(row).center();
}

inline QPoint ButtonPoint(const TForm1 &form, int row)
{
    return form.buttonRect(row).center();
}

inline void ClickRow(TForm1 &form, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(Control<QListView>(form, "ListView1")->viewport(), button, {}, point);
}

// The lines of the window's log pane, in order. The log file starts afresh
// on every line while the test clock stands on another day than the file's,
// so tests that look at many lines read them here.
inline QStringList PaneLines(const TForm1 &form)
{
    return Control<QPlainTextEdit>(form, "MemoLog")->toPlainText().split(u'\n');
}

// Whether the calendar (kelvra.ics in the storage folder when no CalDAV
// address is set) holds an appointment of that title on that day.
inline bool HasAppointment(const QString &title, QDate day)
{
    const std::unique_ptr<CalendarStore> store = MakeCalendarStore();
    store->open();
    return store->find(title, day).has_value();
}

// While it lives, watches for the window's edit popup: each time it opens
// (and has been filled), counts it and runs `inside`; a popup that is still
// open afterwards is closed without saving, as Escape would.
class PopupWatcher
{
public:
    explicit PopupWatcher(TForm1 &form) : m_form(form)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        // Each opening is a new one, even when the last closed unseen.
        QObject::connect(Control<TPopup1>(form, "Popup1"), &TPopup1::aboutToPopup, &m_timer,
                         [this] { m_handled = false; });
        m_timer.start(5);
    }

    std::function<void(TPopup1 &)> inside;
    int opened = 0;
    // How many of them `inside` left open, so the watcher closed them.
    int leftOpen = 0;

private:
    void look()
    {
        TPopup1 *popup = Control<TPopup1>(m_form, "Popup1");
        if (!popup->isVisible() || m_handled)
            return;
        m_handled = true;
        ++opened;
        if (inside)
            inside(*popup);
        if (popup->isVisible()) {
            ++leftOpen;
            popup->reject();
        }
    }

    TForm1 &m_form;
    QTimer m_timer;
    bool m_handled = false;
};

} // namespace kelvra::test
