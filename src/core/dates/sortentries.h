#pragma once

#include "core/dates/sortentry.h"
#include "core/model/prefetch.h"
#include "core/model/taskmodel.h"

#include <limits>
#include <optional>
#include <vector>

namespace kelvra::sorting {

// The MomentKey of task i's date text as TaskDateOrNow gives it, with "now" read
// at most once per sort so that every empty or invalid date gets the same
// moment. A date alone, by far the most common text, comes from the day the
// task's record keeps, so a task is parsed once and not at every sort.
class TDateKeys
{
public:
    TDateKeys(const TTaskList &list, TTaskText field)
        : m_list(list), m_start(field == &TTaskItem::StartDate), m_field(field)
    {}

    qint64 key(qsizetype i)
    {
        if (m_start && !m_list.hasStart(i))
            return nowKey();
        qint64 day = 0;
        if (m_start ? m_list.startDay(i, m_parse, day) : m_list.dueDay(i, m_parse, day))
            return MomentKey::ofDay(day);
        return keyOfText(m_field.of(m_list.ref(i)));
    }
    // The same for the task a walk of the whole list is at.
    qint64 key(const TTaskList::TKeyView &task)
    {
        // No start date, as on many tasks: "now", told by the key alone
        // without the record.
        if (m_start && !task.hasStart())
            return nowKey();
        qint64 day = 0;
        if (m_start ? task.startDay(day) : task.dueDay(day))
            return MomentKey::ofDay(day);
        return keyOfText(m_field.of(task.task()));
    }
    const TDateDaysParser &parser() const { return m_parse; }

private:
    qint64 keyOfText(const QString &text);
    qint64 nowKey();

public:
    // Whether some key was "now", which moves on: an order built on it
    // holds only for the moment of this sort.
    bool usedNow() const { return m_now.has_value(); }
    quint32 generation() const { return m_parse.generation(); }

private:
    const TTaskList &m_list;
    const bool m_start;
    const TTaskText m_field;
    const TDateDaysParser m_parse;
    std::optional<qint64> m_now;
};

// Sort entries of the tasks of one list, for one column.
class TEntries
{
public:
    TEntries(const TTaskList &list, qint32 column)
        : m_list(list), m_byTitle(column == SortByTitle), m_keys(list, SortedField(column))
    {}

    // Task i's entry.
    TSortEntry entry(qsizetype i);
    // Task i's entry of a sort by title.
    TTitleEntry titleEntry(qsizetype i) const { return titleEntryOf(m_list.ref(i), qint32(i)); }
    // The entry of a sort by title of `task`, the task at `index`.
    static TTitleEntry titleEntryOf(const TTaskItem &task, qint32 index)
    {
        TTitleEntry entry{0, {}, 0, index};
        addTitle(entry, task);
        return entry;
    }
    // The title entries of every task, in order, for a sort by title.
    std::vector<TTitleEntry> titles();
    // The date and the record of every task, and the least and the most of
    // their dates: for a sort by a date, where only tasks that share a day
    // need their titles (entryOf()). The dates come from the days the list
    // keeps next to its records, so that this walk reads no record but
    // those of dates never parsed before.
    TDatedTasks dated(TDates &dates);
    // The entry of a task that dated() gave, the task at `index`.
    static TSortEntry entryOf(const TDatedTask &task, qint32 index)
    {
        TSortEntry entry{task.date, 0, {}, 0, index};
        addTitle(entry, *task.record);
        return entry;
    }
    TDateKeys &keys() { return m_keys; }

private:
    // Calls visit(index, view) for every task in order, reading the
    // records and titles of a large list ahead: they lie all over memory,
    // and asking for those of a few tasks on lets the memory work
    // meanwhile. A small list's are in the cache, where asking would only
    // cost the look-ups.
    template <typename Visit> void walk(qsizetype from, qsizetype to, Visit visit)
    {
        if (m_list.count() <= 8192) {
            m_list.forEachKeyFrom(m_keys.parser(), from, to, visit);
            return;
        }
        m_list.forEachKeyFrom(
            m_keys.parser(), from, to, [&](qsizetype i, const TTaskList::TKeyView &task) {
                if (const TTaskItem *ahead = task.taskAhead(16)) {
                    PrefetchForRead(ahead);
                    PrefetchForRead(reinterpret_cast<const char *>(ahead) + sizeof(TTaskItem));
                }
                if (const TTaskItem *ahead = task.taskAhead(8))
                    PrefetchForRead(ahead->Title.data());
                visit(i, task);
            });
    }

    template <typename Entry> static void addTitle(Entry &entry, const TTaskItem &task)
    {
        entry.titleKey = titleKey(task.Title);
        entry.title = TTitleChars(task.Title);
        entry.titleSize = qint32(task.Title.size());
    }

    const TTaskList &m_list;
    const bool m_byTitle;
    TDateKeys m_keys;
};

} // namespace kelvra::sorting
