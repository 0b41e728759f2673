#pragma once

// The task list of a window as its list view shows it, for tests that look
// at the rows' model and painter rather than at the window's controls.
#include "controls.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowdelegate.h"
#include "ui/window/mainwindow.h"

#include <QListView>

namespace kelvra::test {

// The task list's three parts as the list view holds them: its model (the
// search box's filter), the rows behind that filter and the row painter.
inline QListView *TaskListView(const TForm1 &form)
{
    return Control<QListView>(form, "ListView1");
}

inline TTaskSearchFilter *TaskRowFilter(const TForm1 &form)
{
    auto *filter = qobject_cast<TTaskSearchFilter *>(TaskListView(form)->model());
    if (!filter)
        qFatal("the task list shows no search filter");
    return filter;
}

inline TTaskListModel *TaskRows(const TForm1 &form)
{
    return TaskRowFilter(form)->rowsModel();
}

inline TTaskRowDelegate *TaskRowPainter(const TForm1 &form)
{
    auto *painter = qobject_cast<TTaskRowDelegate *>(TaskListView(form)->itemDelegate());
    if (!painter)
        qFatal("the task list has no row painter");
    return painter;
}

} // namespace kelvra::test
