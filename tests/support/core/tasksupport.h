#pragma once

#include "core/dates/sorthelper.h"
#include "core/model/taskmodel.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <vector>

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

// The tasks' identities in order.
inline QList<qint64> Ids(const TTaskList &list)
{
    QList<qint64> ids;
    for (const TTaskItem &item : list)
        ids << item.InternalID;
    return ids;
}

// The identities in the order of a stable sort with the column's comparer:
// what a sort of the list must give, equal tasks as they stand.
inline QList<qint64> StablySortedIds(const TTaskList &list, qint32 column, bool ascending)
{
    const auto comparer = NewTaskComparer(column, ascending);
    std::vector<qsizetype> order(size_t(list.count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype l, qsizetype r) {
        return comparer->Compare(list.ref(l), list.ref(r)) < 0;
    });
    QList<qint64> ids;
    for (const qsizetype i : order)
        ids << list.ref(i).InternalID;
    return ids;
}

} // namespace kelvra::test
