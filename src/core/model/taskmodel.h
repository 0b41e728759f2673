#pragma once

#include "dates/datehelper.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <iterator>
#include <vector>

namespace kelvra {

// One task. A plain value: reading it from the list gives a copy, and a copy
// never changes the list.
struct TTaskItem
{
    qint64 InternalID = 0; // identity within one run; never stored in a file
    qint32 ImageIndex = 1; // status 0..5 (see TaskStatus)
    QString Title;
    QString DueDate;   // date text
    QString StartDate; // date text, or empty
    QString Recurring; // recurrence text, or empty

    friend bool operator==(const TTaskItem &, const TTaskItem &) = default;
};

// The status numbers, which are also the indexes of the coloured squares.
namespace TaskStatus {
inline constexpr qint32 Completed = 0; // grey
inline constexpr qint32 Blue = 1;      // a new task; the default for an unreadable status
inline constexpr qint32 Yellow = 2;
inline constexpr qint32 Orange = 3;
inline constexpr qint32 Red = 4;
inline constexpr qint32 Recurring = 5; // green
} // namespace TaskStatus

// The ordered task list with value semantics: at() returns a copy, replace()
// stores one. Each task is kept as an immutable record shared by reference
// count, so copying the whole list (an undo snapshot) copies one pointer per
// task and never the task texts, and sorting moves pointers only.
class TTaskList
{
    struct Node : QSharedData
    {
        explicit Node(TTaskItem value) : item(std::move(value)) {}
        TTaskItem item;
    };
    using Ptr = QExplicitlySharedDataPointer<const Node>;

public:
    // Iterates the tasks as const references (no copies).
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TTaskItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const TTaskItem *;
        using reference = const TTaskItem &;

        const_iterator() = default;
        reference operator*() const { return (*m_it)->item; }
        pointer operator->() const { return &(*m_it)->item; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        friend class TTaskList;
        explicit const_iterator(std::vector<Ptr>::const_iterator it) : m_it(it) {}
        std::vector<Ptr>::const_iterator m_it;
    };

    qsizetype count() const { return qsizetype(m_tasks.size()); }
    bool isEmpty() const { return m_tasks.empty(); }

    // A copy of the task at index i (0 <= i < count()).
    TTaskItem at(qsizetype i) const { return ref(i); }
    // The task at index i without a copy; valid until the list changes.
    const TTaskItem &ref(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < count());
        return m_tasks[size_t(i)]->item;
    }

    void append(TTaskItem item) { m_tasks.emplace_back(new Node(std::move(item))); }
    void insert(qsizetype i, TTaskItem item);
    void replace(qsizetype i, TTaskItem item);
    void removeAt(qsizetype i);
    void clear() { m_tasks.clear(); }
    void reserve(qsizetype n) { m_tasks.reserve(size_t(n)); }

    // Sorts with a comparer that takes two `const TTaskItem &` and says whether
    // the first goes before the second. Stable: equal tasks keep their order.
    template <typename Less> void sort(Less less)
    {
        std::stable_sort(m_tasks.begin(), m_tasks.end(),
                         [&less](const Ptr &a, const Ptr &b) { return less(a->item, b->item); });
    }

    // Puts the tasks in the given order: the task at index order[i] moves to
    // index i. `order` holds each index of the list exactly once. For sorts
    // that compute their keys up front and order the indexes themselves.
    void reorder(const std::vector<qsizetype> &order);

    const_iterator begin() const { return const_iterator(m_tasks.cbegin()); }
    const_iterator end() const { return const_iterator(m_tasks.cend()); }

    // Same tasks, same values, same order.
    friend bool operator==(const TTaskList &a, const TTaskList &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // Bytes this list holds beyond the tasks it shares: the pointer array.
    qsizetype ownBytes() const { return qsizetype(m_tasks.capacity() * sizeof(Ptr)); }

    // Makes this list equal to `other` by sharing its records, touching only
    // the entries that hold another record than before (a copy would count
    // a reference up and one down for every task), and calls changed(i) for
    // each index i whose record is new to it, appended ones included. For
    // a copy that is brought up to date again and again.
    template <typename F> void shareFrom(const TTaskList &other, F &&changed)
    {
        const size_t count = other.m_tasks.size();
        if (m_tasks.size() > count)
            m_tasks.resize(count);
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            if (m_tasks[i] != other.m_tasks[i]) {
                m_tasks[i] = other.m_tasks[i];
                changed(qsizetype(i));
            }
        }
        for (size_t i = m_tasks.size(); i < count; ++i) {
            m_tasks.push_back(other.m_tasks[i]);
            changed(qsizetype(i));
        }
    }

private:
    std::vector<Ptr> m_tasks;
};

// The row map: for each shown row, in row order, the index of its task.
using TRowMap = QList<qint32>;

// The run-wide task list and row map, created empty on first use and kept
// for the whole run; every part of the program works on these two.
TTaskList &TaskList();
TRowMap &RowMap();

// The run's next task identity, then counts on (1, 2, 3 ... in every run).
qint64 NextTaskID();

// A new task with a fresh identity. startDate later than NoDate gives its date
// text; NoDate gives an empty start date.
TTaskItem NewTaskItem(qint32 status, const QString &title, const QString &recurring,
                      TDateTime dueDate, TDateTime startDate);

// The task's line of the task file, without a line end: five tab-separated
// fields (status, title, due date, start date, recurrence).
QString TaskItemToLine(const TTaskItem &item);

// Calls field(text, first) with the five fields of the task's line in order,
// for writers that build many lines at once. The texts are given as they are:
// the writer turns a tab, CR or LF inside a field into a space, or the field
// would split the line and the task would be lost on the next load.
template <typename F> void ForEachLineField(const TTaskItem &item, F &&field)
{
    if (item.ImageIndex >= 0 && item.ImageIndex <= 9) {
        const char16_t digit = char16_t(u'0' + item.ImageIndex);
        field(QStringView(&digit, 1), true);
    } else {
        field(QStringView(QString::number(item.ImageIndex)), true);
    }
    field(QStringView(item.Title), false);
    field(QStringView(item.DueDate), false);
    field(QStringView(item.StartDate), false);
    field(QStringView(item.Recurring), false);
}

// The task a line describes, with a fresh identity. Never fails: a line that
// describes no task gives an invalid task.
TTaskItem TaskItemFromLine(QStringView line);

// A task needs a title and a due date text (any text).
bool IsTaskItemValid(const TTaskItem &item);

// The date and time the text gives, or the current moment when it gives none.
TDateTime TaskDateOrNow(const QString &text);

// Index of the first task with the given identity, or -1.
qsizetype FindTaskIndexByID(const TTaskList &list, qint64 id);

} // namespace kelvra
