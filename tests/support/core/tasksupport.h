#pragma once

#include "core/model/taskmodel.h"

#include <QStringList>

namespace kelvra::test {

// A valid task with a fresh identity.
inline TTaskItem MakeTask(const QString &title, qint32 status = 1,
                          const QString &due = QStringLiteral("01/01/2026"))
{
    TTaskItem item;
    item.InternalID = NextTaskID();
    item.ImageIndex = status;
    item.Title = title;
    item.DueDate = due;
    return item;
}

inline TTaskList MakeList(const QStringList &titles)
{
    TTaskList list;
    for (const QString &title : titles)
        list.append(MakeTask(title));
    return list;
}

inline QStringList Titles(const TTaskList &list)
{
    QStringList titles;
    for (const TTaskItem &item : list)
        titles << item.Title;
    return titles;
}

} // namespace kelvra::test
