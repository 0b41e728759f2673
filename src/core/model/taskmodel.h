#pragma once

#include "core/dates/datehelper.h"
#include "core/model/taskfields.h"

#include <QAtomicInt>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace kelvra {

// One task. A plain value: reading it from the list gives a copy, and a copy
// never changes the list.
struct TTaskItem
{
    // The texts first and the two numbers last, so that the list's record
    // can keep its own small fields in the 4 bytes after the status.
    QString Title;
    QString DueDate;       // date text
    QString StartDate;     // date text, or empty
    QString Recurring;     // recurrence text, or empty
    qint64 InternalID = 0; // identity within one run; never stored in a file
    qint32 ImageIndex = 1; // status 0..5 (see TaskStatus)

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
//
// A record also keeps the day numbers of its two date texts once they have
// been parsed (see dueDay()), so they travel with the task wherever it moves:
// through a sort, into an undo snapshot and back, into the rows' copy.
class TTaskList
{
    // Kept days: a day number, or one of these two. A day takes 28 bits,
    // far more than the days of years 1 to 9999 need.
    static constexpr int DayBits = 28;
    static constexpr qint32 UnknownDay = -(qint32(1) << (DayBits - 1)); // not parsed yet
    static constexpr qint32 NoDay = UnknownDay + 1;                     // the text is no date
    static constexpr qint64 LastDay = (qint64(1) << (DayBits - 1)) - 1;
    // The parser generations a record can keep days for; under a later one
    // every day is parsed each time it is asked for (slower, never wrong).
    static constexpr quint32 LastKeptGeneration = 254;

    // The task and, in the same block, the reference count and the kept
    // days packed in 12 bytes: a record is a 120-byte block (a 128-byte
    // malloc chunk) and not a 144-byte one.
    struct Node : TTaskItem
    {
        explicit Node(TTaskItem value) : TTaskItem(std::move(value)) {}

        qint32 day(bool due) const
        {
            const int shift = due ? DueShift : StartShift;
            return qint32(qint64(days << (64 - shift - DayBits)) >> (64 - DayBits));
        }
        void setDay(bool due, qint32 value) const
        {
            const int shift = due ? DueShift : StartShift;
            const quint64 mask = ((quint64(1) << DayBits) - 1) << shift;
            days = (days & ~mask) | ((quint64(quint32(value)) << shift) & mask);
        }
        quint32 generation() const { return quint32(days & 0xFF); }
        // Forgets the days and keeps new ones for `generation`.
        void startGeneration(quint32 generation) const
        {
            days = generation;
            setDay(true, UnknownDay);
            setDay(false, UnknownDay);
        }

        mutable QAtomicInt ref = 0; // for QExplicitlySharedDataPointer
        // Bits 0-7: the TDateDaysParser::generation() of the days (0: none);
        // 8-35: the due day, 36-63: the start day.
        mutable quint64 days = 0;

    private:
        static constexpr int DueShift = 8;
        static constexpr int StartShift = DueShift + DayBits;
    };
    using Ptr = QExplicitlySharedDataPointer<const Node>;
    // 120 bytes and malloc's own 8 fill a 128-byte chunk.
    static_assert(sizeof(Node) <= 120, "the count and the days belong in the task's tail padding");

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
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->data(); }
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
        return *m_tasks[size_t(i)];
    }

    // The day number (TDateTime::day()) of task i's due or start date text
    // and true when the text is a date alone (as ParseDateDays reads it);
    // false, with `day` untouched, otherwise. Each text is parsed once per
    // record and date pattern: the day is kept in the record, whose texts
    // never change, and serves every list sharing the record until `parse`
    // comes from another pattern (a locale change), which parses again.
    //
    // UI thread only: the kept days are written through a const list without
    // a lock, so no other thread may ask for the days of the same records.
    bool dueDay(qsizetype i, const TDateDaysParser &parse, qint64 &day) const
    {
        return keptDay(i, parse, true, day);
    }
    bool startDay(qsizetype i, const TDateDaysParser &parse, qint64 &day) const
    {
        return keptDay(i, parse, false, day);
    }

    void append(TTaskItem item);
    // Appends a task whose date texts were parsed already by `parse` (a
    // day, or nullopt for a text that is no date alone), as a reader that
    // meets the same date texts again and again parses each only once.
    void appendParsed(TTaskItem item, const TDateDaysParser &parse, std::optional<qint64> dueDay,
                      std::optional<qint64> startDay);
    void insert(qsizetype i, TTaskItem item);
    void replace(qsizetype i, TTaskItem item);
    void removeAt(qsizetype i);
    void clear();
    void reserve(qsizetype n) { m_tasks.reserve(size_t(n)); }

    // Sorts with a comparer that takes two `const TTaskItem &` and says whether
    // the first goes before the second. Stable: equal tasks keep their order.
    template <typename Less> void sort(Less less)
    {
        forgetOrder();
        std::stable_sort(m_tasks.begin(), m_tasks.end(),
                         [&less](const Ptr &a, const Ptr &b) { return less(*a, *b); });
    }

    // Puts the tasks in the given order: the task at index order[i] moves to
    // index i. `order` holds each index of the list exactly once. For sorts
    // that compute their keys up front and order the indexes themselves.
    // The list's known order is forgotten.
    void reorder(const std::vector<qsizetype> &order);

    // The order a sort left the list in, kept so that the sort after a
    // command needs to place only the tasks the command stored: a sort key
    // and the generation of the date pattern its days were parsed under.
    struct TOrder
    {
        qint32 column = 0;
        bool ascending = true;
        quint32 generation = 0;
        friend bool operator==(const TOrder &, const TOrder &) = default;
    };
    // The order the list is known to be in, but for the tasks at
    // unorderedIndexes(): a sort set it (setKnownOrder) and since then tasks
    // were only appended, replaced or removed, at most a few. nullopt when
    // the order is not known.
    const std::optional<TOrder> &knownOrder() const { return m_order; }
    // Ascending, without repeats; meaningful only with a known order.
    const std::vector<qsizetype> &unorderedIndexes() const { return m_unordered; }
    // Says the list is now in that order, every task in its place.
    void setKnownOrder(TOrder order)
    {
        m_order = order;
        m_unordered.clear();
    }
    void forgetOrder()
    {
        m_order.reset();
        m_unordered.clear();
    }

    const_iterator begin() const { return const_iterator(m_tasks.cbegin()); }
    const_iterator end() const { return const_iterator(m_tasks.cend()); }

    // Same tasks, same values, same order. A record shared by both lists is
    // the same task without a look at its texts, so comparing a list with a
    // copy of itself made before a few changes costs little.
    friend bool operator==(const TTaskList &a, const TTaskList &b)
    {
        return std::equal(a.m_tasks.begin(), a.m_tasks.end(), b.m_tasks.begin(), b.m_tasks.end(),
                          [](const Ptr &l, const Ptr &r) { return l == r || *l == *r; });
    }

    // Whether both lists hold the very same task records, in any order (a
    // list and its copy sorted another way). Records never change, so such
    // lists hold the same tasks; lists of equal tasks in records of their
    // own may still say false.
    bool sharesAllRecordsWith(const TTaskList &other) const;

    // Bytes this list holds beyond the tasks it shares: the pointer array.
    qsizetype ownBytes() const { return qsizetype(m_tasks.capacity() * sizeof(Ptr)); }

    // Makes entry i hold the very record that entry j of `other` holds (the
    // task is shared, not copied); i == count() appends it. An entry that
    // already holds that record is not touched, so bringing a copy up to
    // date again costs no reference counting for the tasks that stayed.
    void shareAt(qsizetype i, const TTaskList &other, qsizetype j)
    {
        Q_ASSERT(i >= 0 && i <= count() && j >= 0 && j < other.count());
        const Ptr &record = other.m_tasks[size_t(j)];
        if (size_t(i) == m_tasks.size()) {
            m_tasks.push_back(record);
            forgetOrder();
        } else if (m_tasks[size_t(i)] != record) {
            m_tasks[size_t(i)] = record;
            forgetOrder();
        }
    }
    // Drops the tasks from index n on.
    void truncate(qsizetype n);

private:
    bool keptDay(qsizetype i, const TDateDaysParser &parse, bool due, qint64 &day) const
    {
        Q_ASSERT(i >= 0 && i < count());
        const Node &node = *m_tasks[size_t(i)];
        const QString &text = due ? node.DueDate : node.StartDate;
        if (parse.generation() > LastKeptGeneration)
            return parse(text, day);
        if (node.generation() != parse.generation())
            node.startGeneration(parse.generation());
        qint32 value = node.day(due);
        if (value == UnknownDay) {
            qint64 parsed = 0;
            if (!parse(text, parsed)) {
                value = NoDay;
            } else if (parsed <= NoDay || parsed > LastDay) {
                day = parsed; // out of the kept range: parsed every time
                return true;
            } else {
                value = qint32(parsed);
            }
            node.setDay(due, value);
        }
        if (value == NoDay)
            return false;
        day = value;
        return true;
    }

    // A task was stored at index i (appended or replaced).
    void unordered(qsizetype i);

    std::vector<Ptr> m_tasks;
    std::optional<TOrder> m_order;
    std::vector<qsizetype> m_unordered;
};

// The row map: for each shown row, in row order, the index of its task.
using TRowMap = QList<qint32>;

// The current session's task list and row map (TSession), empty when the
// session begins; every part of the program works on these two.
TTaskList &TaskList();
TRowMap &RowMap();

// The session's next task identity, then counts on (1, 2, 3 ... in every run).
qint64 NextTaskID();

// A new task with a fresh identity. startDate later than NoDate gives its date
// text; NoDate gives an empty start date.
TTaskItem NewTaskItem(qint32 status, const QString &title, const QString &recurring,
                      TDateTime dueDate, TDateTime startDate);

// The task's line of the task file, without a line end: five tab-separated
// fields (status, title, due date, start date, recurrence).
QString TaskItemToLine(const TTaskItem &item);

// Calls field(taskField, text) with the five fields of the task's line in
// file order (TaskFields), for writers that build many lines at once. The
// texts are given as they are: the writer turns a tab, CR or LF inside a
// field into a space, or the field would split the line and the task would
// be lost on the next load.
template <typename F> void ForEachLineField(const TTaskItem &item, F &&field)
{
    for (const TTaskField &taskField : TaskFields) {
        if (taskField.text) {
            field(taskField, QStringView(item.*taskField.text));
        } else if (item.ImageIndex >= 0 && item.ImageIndex <= 9) {
            const char16_t digit = char16_t(u'0' + item.ImageIndex);
            field(taskField, QStringView(&digit, 1));
        } else {
            field(taskField, QStringView(QString::number(item.ImageIndex)));
        }
    }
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
