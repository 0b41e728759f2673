#pragma once

#include "core/dates/datehelper.h"
#include "core/dates/sorthelper.h"
#include "core/dates/titlechars.h"
#include "core/model/largememory.h"

#include <algorithm>
#include <vector>

// The pieces that SortTaskList (sorthelper.cpp) builds a sort of the task
// list from: its entries, their order, the refiner of titles.
namespace kelvra::sorting {

// A moment as a sort key: its day in the high bits and its milliseconds
// within the day (fewer than 2^27) in the low ones. It orders as the
// moment does, and a kept day becomes a key, and a key its day, by a shift.
namespace MomentKey {
inline constexpr int DayShift = 27;
inline qint64 ofDay(qint64 day)
{
    return day * (qint64(1) << DayShift);
}
inline qint64 of(TDateTime moment)
{
    const qint64 day = moment.day();
    return ofDay(day) + (moment.msecs - day * TDateTime::MsPerDay);
}
inline qint64 dayOf(qint64 key)
{
    return key >> DayShift; // rounded down, as the day of the moment is
}
} // namespace MomentKey

// The least and the most of the dates (MomentKey) of some sort entries.
struct TDates
{
    qint64 least;
    qint64 most;
};

// A task as a sort by a date starts from: its date (a MomentKey) and its
// record, which is read only when the task shares its day with others.
struct TDatedTask
{
    qint64 date;
    const TTaskItem *record;
};
// A whole list's, read in the order of the sort: in huge pages.
using TDatedTasks = std::vector<TDatedTask, TLargeAllocator<TDatedTask>>;

// One task's sort keys, computed once per sort.
struct TSortEntry
{
    qint64 date; // a MomentKey; 0 in a sort by title
    quint64 titleKey;
    // The title's characters, not its record: comparing two titles then
    // reads only the characters, wherever the records lie.
    TTitleChars title;
    qint32 titleSize;
    qint32 index;
};

// One task's keys in a sort by title, which needs no date: a third less to
// move about than a TSortEntry, and a sort of a long list by title spends
// most of its time moving entries through memory.
struct TTitleEntry
{
    quint64 titleKey;
    TTitleChars title;
    qint32 titleSize;
    qint32 index;
};
static_assert(sizeof(TTitleEntry) == 24);

// The order of one column and direction over sort entries.
class TEntryLess
{
public:
    TEntryLess(qint32 column, bool ascending)
        : m_byTitle(column == SortByTitle), m_ascending(ascending)
    {}

    bool operator()(const TSortEntry &l, const TSortEntry &r) const
    {
        if (!m_byTitle && l.date != r.date)
            return m_ascending ? l.date < r.date : l.date > r.date;
        // The title breaks date ties from A to Z in both directions.
        const int byTitle = compareTitles(l, r);
        if (byTitle != 0)
            return (m_byTitle && !m_ascending) ? byTitle > 0 : byTitle < 0;
        // Equal tasks keep their order, whichever the direction: the order
        // is then one and the same however the list was sorted before.
        return l.index < r.index;
    }

    // Ordinal, as the title keys (titleKey()) and then the titles order.
    template <typename Entry> static int compareTitles(const Entry &l, const Entry &r)
    {
        if (l.titleKey != r.titleKey)
            return l.titleKey < r.titleKey ? -1 : 1;
        // The title keys were equal: the first four units are the same.
        return TTitleChars::compare(l.title, l.titleSize, r.title, r.titleSize, 4);
    }

private:
    bool m_byTitle;
    bool m_ascending;

public:
    bool byTitle() const { return m_byTitle; }
    bool ascending() const { return m_ascending; }
    bool titlesDescending() const { return m_byTitle && !m_ascending; }
    bool sameKeys(const TSortEntry &l, const TSortEntry &r) const
    {
        return (m_byTitle || l.date == r.date) && l.titleKey == r.titleKey;
    }
};

// TEntryLess of a sort by title over title entries: the title, in the
// direction of the sort, then the index.
class TTitleLess
{
public:
    explicit TTitleLess(bool ascending) : m_ascending(ascending) {}

    bool operator()(const TTitleEntry &l, const TTitleEntry &r) const
    {
        const int byTitle = TEntryLess::compareTitles(l, r);
        if (byTitle != 0)
            return m_ascending ? byTitle < 0 : byTitle > 0;
        return l.index < r.index;
    }
    bool byTitle() const { return true; }
    bool ascending() const { return m_ascending; }
    bool titlesDescending() const { return !m_ascending; }
    bool sameKeys(const TTitleEntry &l, const TTitleEntry &r) const
    {
        return l.titleKey == r.titleKey;
    }

private:
    bool m_ascending;
};

// The order of TEntryLess on the date and the title key alone: entries it
// finds equal (TEntryLess::sameKeys) are ordered by their whole titles only.
template <bool ByTitle, bool Ascending> struct TKeysLess
{
    template <typename Entry> bool operator()(const Entry &l, const Entry &r) const
    {
        if constexpr (!ByTitle) {
            if (l.date != r.date)
                return Ascending ? l.date < r.date : l.date > r.date;
        }
        return (ByTitle && !Ascending) ? r.titleKey < l.titleKey : l.titleKey < r.titleKey;
    }
};

// TEntryLess of a date column in a direction known when compiled, for the
// few tasks of one day: their many small sorts then test neither.
template <bool Ascending> struct TDateLess
{
    bool operator()(const TSortEntry &l, const TSortEntry &r) const
    {
        if (l.date != r.date)
            return Ascending ? l.date < r.date : l.date > r.date;
        const int byTitle = TEntryLess::compareTitles(l, r);
        return byTitle != 0 ? byTitle < 0 : l.index < r.index;
    }
};

// The indexes of `rest`, in their order, with those of the sorted entries
// `placed` each put right after the last of `rest` that goes before it:
// a binary search each, as `placed` are few. entryOf(i) is index i's entry.
template <typename Entry, typename Less, typename EntryOf>
TTaskList::TArrangement PlacedAmong(const std::vector<Entry> &placed,
                                    const TTaskList::TArrangement &rest, const Less &less,
                                    EntryOf entryOf)
{
    TTaskList::TArrangement order;
    order.reserve(rest.size() + placed.size());
    auto from = rest.cbegin();
    for (const Entry &entry : placed) {
        const auto at =
            std::upper_bound(from, rest.cend(), entry,
                             [&](const Entry &value, qint32 i) { return less(value, entryOf(i)); });
        order.insert(order.end(), from, at);
        order.push_back(entry.index);
        from = at;
    }
    order.insert(order.end(), from, rest.cend());
    return order;
}

// Orders a few entries with none of a general sort's set-up.
template <typename T, typename Less> void insertionSort(T *first, T *last, const Less &less)
{
    for (T *at = first + 1; at < last; ++at) {
        T moving = *at;
        T *hole = at;
        for (; hole > first && less(moving, hole[-1]); --hole)
            *hole = hole[-1];
        *hole = moving;
    }
}

} // namespace kelvra::sorting
