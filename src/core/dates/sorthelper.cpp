#include "core/dates/sorthelper.h"

#include "core/dates/sortentries.h"
#include "core/dates/sortentry.h"
#include "core/dates/titleranking.h"
#include "core/dates/titlerefiner.h"
#include "core/model/prefetch.h"
#include "core/model/twoatatime.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <type_traits>
#include <vector>

namespace kelvra {

namespace {

using namespace sorting;

int sign(qint64 left, qint64 right)
{
    return (left > right) - (left < right);
}

// Ordinal by UTF-16 code unit, a proper prefix first.
int compareTitles(const TCompactText &left, const TCompactText &right)
{
    return left.compare(right);
}

int compareDates(TTaskText field, const TTaskItem &left, const TTaskItem &right, bool ascending)
{
    const qint64 l = TaskDateOrNow(field.of(left)).msecs;
    const qint64 r = TaskDateOrNow(field.of(right)).msecs;
    const int byDate = ascending ? sign(l, r) : sign(r, l);
    return byDate != 0 ? byDate : compareTitles(left.Title, right.Title);
}

// How a sort runs: on two cores where it is worth it, or on the calling
// thread alone (a thread of its own, beside the user's work); and what
// stops such a thread's sort early, the entries then in no useful order.
struct TSortRun
{
    bool twoCores = true;
    const std::atomic<bool> *stop = nullptr;
};

// Orders [first, last) as `less` does. Comparing whole titles again and
// again reads titles all over memory: the entries are sorted on their
// integer keys first (KeysLess, with the column and the direction as
// constants, so that the comparer has no branch of its own), and each run
// of equal keys then on the rest of its titles, read run by run while the
// run's titles stay in the cache.
//
// Title entries come out with their title keys telling the title ranks
// (TTitleRanking): 1 where the title is the one before it, 0 elsewhere, as
// the refiner marks them; the titles of a run of a few, just compared, are
// compared once more while they are in the cache.
template <typename KeysLess, typename Entry, typename Less>
void sortRange(Entry *first, Entry *last, const Less &less, TTitleRefinerOf<Entry> &refiner,
               TSortRun how = {})
{
    constexpr bool marks = std::is_same_v<Entry, TTitleEntry>;
    if (last - first <= 16) {
        insertionSort(first, last, less);
        if constexpr (marks)
            TTitleRanking::markSameTitles(first, last);
        return;
    }
    // A long list by title, whose keys are a few kinds of deed over and
    // over, is put in the order of its keys byte by byte; a shorter one's
    // comparison sort stays in the cache and is quicker.
    constexpr std::ptrdiff_t LongList = 65536;
    if (less.byTitle() && last - first > LongList)
        refiner.sortByKeys(first, last);
    else
        std::sort(first, last, KeysLess());
    // Each run of equal keys is on its own: a long list's runs go two at a
    // time, split at the end of a run nearest the middle.
    const auto refineRuns = [&less, how](Entry *from, Entry *to, TTitleRefinerOf<Entry> &titles) {
        for (Entry *run = from; run != to;) {
            if (how.stop && how.stop->load(std::memory_order_relaxed))
                return;
            Entry *end = run + 1;
            while (end != to && less.sameKeys(*run, *end))
                ++end;
            // A few tasks of one day and kind, as most such runs are, are
            // compared whole; more go through the refiner.
            // Runs of other keys hold other titles: the marks of one run
            // tell all.
            if (end - run > 8) {
                titles.sort(run, end, 4);
            } else {
                insertionSort(run, end, less);
                if constexpr (marks)
                    TTitleRanking::markSameTitles(run, end);
            }
            run = end;
        }
    };
    if (!how.twoCores || !TTwoAtATime::worthIt(size_t(last - first))) {
        refineRuns(first, last, refiner);
        return;
    }
    Entry *const middle = first + (last - first) / 2;
    Entry *after = middle;
    while (after != last && less.sameKeys(after[-1], *after))
        ++after;
    Entry *before = middle;
    while (before != first && less.sameKeys(before[-1], *before))
        --before;
    Entry *const split = after - middle <= middle - before ? after : before;
    if (split == first || split == last) {
        refineRuns(first, last, refiner); // one run throughout
        return;
    }
    TTitleRefinerOf<Entry> other(refiner.descending());
    TTwoAtATime::run([&] { refineRuns(first, split, refiner); },
                     [&] { refineRuns(split, last, other); });
}

// Asks the memory, ahead of a walk of `tasks` in `order`, for what the
// walk's entries read: a large list's tasks lie all over memory, and each
// read waits on the one before it (the task, its record, its title). The
// walk reads no place of the order from `end` on, which another thread
// may be writing.
class TTaskReader
{
public:
    TTaskReader(const TDatedTasks &tasks, const TTaskList::TArrangement &order, size_t end)
        : m_tasks(tasks), m_order(order), m_end(end), m_ahead(order.size() > 8192)
    {}
    // The entry of the task at place k of the order.
    TSortEntry entryAt(size_t k) const
    {
        if (m_ahead) {
            if (k + 48 < m_end)
                PrefetchForRead(&m_tasks[size_t(m_order[k + 48])]);
            if (k + 24 < m_end)
                PrefetchForRead(&m_tasks[size_t(m_order[k + 24])].record->Title);
            if (k + 12 < m_end)
                PrefetchForRead(m_tasks[size_t(m_order[k + 12])].record->Title.data());
        }
        const qint32 index = m_order[k];
        return TEntries::entryOf(m_tasks[size_t(index)], index);
    }

private:
    const TDatedTasks &m_tasks;
    const TTaskList::TArrangement &m_order;
    const size_t m_end;
    const bool m_ahead;
};

// A task of a day as a sort by a date orders it when the task has a title
// rank: the rank stands for the title.
struct TRankedEntry
{
    qint64 date;
    quint32 rank;
    qint32 index;
};

// Orders the indexes [first, last) of tasks of one day by their dates and
// then their title ranks (titles from A to Z in both directions), equal
// tasks by index, when every one of them has a rank; false, with nothing
// moved, otherwise.
template <bool Ascending>
bool sortByRanks(const TDatedTasks &tasks, const std::vector<quint32> &ranks, qint32 *first,
                 qint32 *last, std::vector<TRankedEntry> &day)
{
    day.clear();
    for (const qint32 *at = first; at != last; ++at) {
        const quint32 rank = ranks[size_t(*at)];
        if (rank == TTaskList::Unranked)
            return false;
        day.push_back({tasks[size_t(*at)].date, rank, *at});
    }
    const auto less = [](const TRankedEntry &l, const TRankedEntry &r) {
        if (l.date != r.date)
            return Ascending ? l.date < r.date : l.date > r.date;
        return l.rank != r.rank ? l.rank < r.rank : l.index < r.index;
    };
    if (day.size() <= 16)
        insertionSort(day.data(), day.data() + day.size(), less);
    else
        std::sort(day.begin(), day.end(), less);
    for (const TRankedEntry &entry : day)
        *first++ = entry.index;
    return true;
}

// The order of the tasks by a date column, when their days span not many
// more days than there are tasks, as in any list of deadlines; empty
// otherwise. Each task's index is counted straight into its day's place in
// the order, and only the tasks of a day that has several are read and
// sorted, day by day: their titles are read once, and stay in the cache
// while the day is sorted on them. A day whose tasks all have title ranks
// (`ranks`, by index; empty when the list has none) is sorted on those,
// and its records are not read at all.
template <bool Ascending>
TTaskList::TArrangement orderByDays(const TDatedTasks &tasks, const TEntryLess &less, TDates dates,
                                    const std::vector<quint32> &ranks)
{
    const size_t n = tasks.size();
    TTaskList::TArrangement order;
    if (n < 2)
        return order;
    const qint64 first = MomentKey::dayOf(dates.least);
    const qint64 last = MomentKey::dayOf(dates.most);
    const qint64 span = last - first + 1;
    if (span > qint64(n) * 2 + 256)
        return order;
    const auto bucketOf = [first, last](const TDatedTask &task) {
        const qint64 day = MomentKey::dayOf(task.date);
        return size_t(Ascending ? day - first : last - day);
    };
    // next[b] is where day b's next task goes: the start of its stretch.
    std::vector<quint32> next(size_t(span) + 1, 0);
    for (const TDatedTask &task : tasks)
        ++next[bucketOf(task) + 1];
    // The days of several tasks, the only ones with anything to sort.
    std::vector<quint32> crowded(static_cast<size_t>(span));
    size_t crowdedDays = 0;
    for (size_t b = 0; b < size_t(span); ++b) {
        crowded[crowdedDays] = quint32(b);
        crowdedDays += next[b + 1] > 1 ? 1 : 0;
    }
    for (size_t b = 1; b < next.size(); ++b)
        next[b] += next[b - 1];
    order.resize(n);
    for (size_t k = 0; k < n; ++k)
        order[next[bucketOf(tasks[k])]++] = qint32(k);
    // next[b] is now where day b's stretch ends, and so where day b + 1's
    // starts. Within a day: the moment (a date with a time of day), then
    // the title.
    const auto endOf = [&](size_t d) { return d == 0 ? size_t(0) : size_t(next[crowded[d - 1]]); };
    const auto sortDays = [&](size_t fromDay, size_t toDay) {
        const TTaskReader reader(tasks, order, endOf(toDay));
        TTitleRefiner refiner(false);
        std::vector<TSortEntry> day;
        std::vector<TRankedEntry> rankedDay;
        for (size_t d = fromDay; d < toDay; ++d) {
            const size_t b = crowded[d];
            const size_t start = b == 0 ? 0 : next[b - 1];
            const size_t end = next[b];
            if (!ranks.empty() && sortByRanks<Ascending>(tasks, ranks, order.data() + start,
                                                         order.data() + end, rankedDay))
                continue;
            day.clear();
            bool oneMoment = true;
            for (size_t k = start; k < end; ++k) {
                day.push_back(reader.entryAt(k));
                oneMoment = oneMoment && day.back().date == day.front().date;
            }
            // Most days of a long list hold a few tasks; a day of dates
            // alone, as nearly all are, leaves only the titles to sort.
            if (day.size() <= 16)
                insertionSort(day.data(), day.data() + day.size(), TDateLess<Ascending>());
            else if (oneMoment)
                refiner.sort(day.data(), day.data() + day.size(), 0);
            else
                sortRange<TKeysLess<false, Ascending>>(day.data(), day.data() + day.size(), less,
                                                       refiner);
            for (size_t k = start; k < end; ++k)
                order[k] = day[k - start].index;
        }
    };
    // The days are sorted two at a time on a machine with a second core,
    // when they are many enough to be worth a thread: each day is on its
    // own, and half of them are read and sorted on the other core. The
    // order is the same either way.
    if (!TTwoAtATime::worthIt(n)) {
        sortDays(0, crowdedDays);
        return order;
    }
    // The day that the first half of the tasks ends in.
    size_t half = 0;
    while (half < crowdedDays && next[crowded[half]] < n / 2)
        ++half;
    TTwoAtATime::run([&] { sortDays(0, half); }, [&] { sortDays(half, crowdedDays); });
    return order;
}

// The order of the entries (entry k is task k's) as `less` orders them;
// the entries are left in that order too, or as they were.
template <typename Entry, typename Less>
TTaskList::TArrangement wholeOrder(std::vector<Entry> &entries, const Less &less)
{
    TTitleRefinerOf<Entry> refiner(less.titlesDescending());
    Entry *const first = entries.data();
    Entry *const last = first + entries.size();
    if constexpr (std::is_same_v<Entry, TTitleEntry>) {
        less.ascending() ? sortRange<TKeysLess<true, true>>(first, last, less, refiner)
                         : sortRange<TKeysLess<true, false>>(first, last, less, refiner);
    } else {
        // Entries of a date column.
        less.ascending() ? sortRange<TKeysLess<false, true>>(first, last, less, refiner)
                         : sortRange<TKeysLess<false, false>>(first, last, less, refiner);
    }
    TTaskList::TArrangement order;
    order.reserve(entries.size());
    for (const Entry &entry : entries)
        order.push_back(entry.index);
    return order;
}

// A whole sort. A list already in order, as after a command that only
// changed a status, is left as it is. A list nearly in order is split into
// the entries in order and the few out of place, which are sorted and
// merged back; anything else is sorted whole.
//
// `inPlace` is set when the entries were left in the order given.
template <typename Entry, typename Less>
TTaskList::TArrangement sortedOrder(std::vector<Entry> &entries, const Less &less,
                                    bool *inPlace = nullptr)
{
    TTaskList::TArrangement order;
    if (inPlace)
        *inPlace = false;
    if (std::is_sorted(entries.begin(), entries.end(), less))
        return order;
    // Grown as they fill, not reserved for every entry: a list far from
    // its order leaves them after a few entries.
    std::vector<Entry> inOrder;
    std::vector<Entry> outOfPlace;
    // A list far from its order shows it early on: more entries out of
    // place than an eighth of those walked so far (a few more at the start),
    // and it is sorted whole. That holds for a list in no order, and as
    // well for one sorted by a date, whose runs of one day are each in the
    // order of their titles: counting its steps back alone would take it
    // for a list nearly sorted by title, and copy and compare a good part
    // of it aside for nothing.
    const size_t mostOutOfPlace = entries.size() / 8;
    size_t walked = 0;
    for (const Entry &entry : entries) {
        ++walked;
        if (inOrder.empty() || !less(entry, inOrder.back())) {
            inOrder.push_back(entry);
            continue;
        }
        // One of the two is out of place; which, the merge finds out.
        outOfPlace.push_back(inOrder.back());
        outOfPlace.push_back(entry);
        inOrder.pop_back();
        if (outOfPlace.size() > std::min(mostOutOfPlace, walked / 8 + 1024)) {
            if (inPlace)
                *inPlace = true;
            return wholeOrder(entries, less);
        }
    }
    order.reserve(entries.size());
    std::sort(outOfPlace.begin(), outOfPlace.end(), less);
    auto in = inOrder.cbegin();
    for (const Entry &entry : outOfPlace) {
        for (; in != inOrder.cend() && !less(entry, *in); ++in)
            order.push_back(in->index);
        order.push_back(entry.index);
    }
    for (; in != inOrder.cend(); ++in)
        order.push_back(in->index);
    return order;
}

// Whether the tasks (TEntries::dated) are in the order of `less` already,
// as a list read from a file saved in that order is; only tasks of the same
// date have their titles compared.
bool inOrder(const TDatedTasks &tasks, const TEntryLess &less)
{
    for (size_t i = 1; i < tasks.size(); ++i) {
        const TDatedTask &previous = tasks[i - 1];
        const TDatedTask &next = tasks[i];
        if (previous.date != next.date) {
            if (less.ascending() ? next.date < previous.date : next.date > previous.date)
                return false;
            continue;
        }
        if (less(TEntries::entryOf(next, qint32(i)), TEntries::entryOf(previous, qint32(i - 1))))
            return false;
    }
    return true;
}

// The order of a sort by title; empty when the list is in it already.
// `ranks` is given the title ranks of the new order, or left empty when
// the list's own stay right.
TTaskList::TArrangement titleOrder(const TTaskList &list, TEntries &keys, bool ascending,
                                   std::vector<quint32> &ranks)
{
    if (std::optional<TTaskList::TArrangement> byRanks =
            TTitleRanking::order(list, keys, ascending, ranks))
        return std::move(*byRanks);
    std::vector<TTitleEntry> entries = keys.titles();
    bool inPlace = false;
    TTaskList::TArrangement order = sortedOrder(entries, TTitleLess(ascending), &inPlace);
    if (inPlace) {
        ranks = TTitleRanking::ranksAlong(entries.size(), ascending,
                                          [&](size_t p) { return entries[p].titleKey != 0; });
    } else {
        // Entry k is still task k's: the entries were not moved.
        ranks = TTitleRanking::ranksOfEntries(
            entries.size(), ascending, [&](size_t p) -> const TTitleEntry & {
                return entries[order.empty() ? p : size_t(order[p])];
            });
    }
    return order;
}

// The order of a sort by a date column; empty when the list is in it
// already. Only the tasks that share a date with others need their titles,
// so the tasks' records are read only for those.
TTaskList::TArrangement dateOrder(const TTaskList &list, TEntries &keys, const TEntryLess &less)
{
    TDates dates;
    const TDatedTasks tasks = keys.dated(dates);
    if (inOrder(tasks, less))
        return {};
    // The title ranks the list keeps from its last sort by title, by index.
    const std::vector<quint32> ranks = list.titleRanks();
    TTaskList::TArrangement order = less.ascending()
                                        ? orderByDays<true>(tasks, less, dates, ranks)
                                        : orderByDays<false>(tasks, less, dates, ranks);
    if (!order.empty())
        return order;
    // Days too far apart for a walk day by day: every task's entry, read in
    // the list's order, sorted whole.
    TTaskList::TArrangement listOrder(tasks.size());
    std::iota(listOrder.begin(), listOrder.end(), 0);
    const TTaskReader reader(tasks, listOrder, listOrder.size());
    std::vector<TSortEntry> entries;
    entries.reserve(tasks.size());
    for (size_t k = 0; k < tasks.size(); ++k)
        entries.push_back(reader.entryAt(k));
    return sortedOrder(entries, less);
}

// The sort of a list in a known order whose only tasks out of place are
// its unordered indexes: each of those is placed by a binary search among
// the others, which need no keys but the few the searches look at.
TTaskList::TArrangement placedOrder(const TTaskList &list, TEntries &keys, const TEntryLess &less)
{
    const std::vector<qsizetype> &unordered = list.unorderedIndexes();
    std::vector<TSortEntry> placed;
    placed.reserve(unordered.size());
    for (const qsizetype i : unordered)
        placed.push_back(keys.entry(i));
    std::sort(placed.begin(), placed.end(), less);

    TTaskList::TArrangement rest;
    rest.reserve(size_t(list.count()) - unordered.size());
    auto skip = unordered.cbegin();
    for (qsizetype i = 0; i < list.count(); ++i) {
        if (skip != unordered.cend() && *skip == i)
            ++skip;
        else
            rest.push_back(qint32(i));
    }
    return PlacedAmong(placed, rest, less, [&keys](qint32 i) { return keys.entry(i); });
}

// The order of a list sorted by the column in one direction, sorted the
// other way: the runs of tasks with equal keys (a due day; a title) in
// reverse, each run keeping its own order. Dates ties are broken by the
// title from A to Z in both directions, and a sort keeps equal tasks as
// they were, so this is the order a whole sort would give, found without
// comparing titles.
TTaskList::TArrangement flippedOrder(const TTaskList &list, TEntries &keys, bool byTitle)
{
    const qsizetype n = list.count();
    // Titles are told apart by their ranks where every task has one: the
    // records are then not read.
    std::vector<quint32> ranks = byTitle ? list.titleRanks() : std::vector<quint32>();
    if (std::find(ranks.begin(), ranks.end(), TTaskList::Unranked) != ranks.end())
        ranks.clear();
    const bool byRank = !ranks.empty();
    std::vector<qsizetype> runStarts;
    qint64 lastDate = 0;
    const TCompactText *lastTitle = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        bool newRun = i == 0;
        if (byRank) {
            newRun = newRun || ranks[size_t(i)] != ranks[size_t(i - 1)];
        } else if (byTitle) {
            const TCompactText &title = list.ref(i).Title;
            newRun = newRun || title != *lastTitle;
            lastTitle = &title;
        } else {
            const qint64 date = keys.keys().key(i);
            newRun = newRun || date != lastDate;
            lastDate = date;
        }
        if (newRun)
            runStarts.push_back(i);
    }
    TTaskList::TArrangement order;
    order.reserve(size_t(n));
    qsizetype end = n;
    for (auto run = runStarts.rbegin(); run != runStarts.rend(); ++run) {
        for (qsizetype i = *run; i < end; ++i)
            order.push_back(qint32(i));
        end = *run;
    }
    return order;
}

bool isIdentity(const TTaskList::TArrangement &order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != qint32(i))
            return false;
    }
    return true;
}

} // namespace

int TTaskCompareDueDateAsc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(SortedField(SortByDueDate), left, right, true);
}

int TTaskCompareDueDateDesc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(SortedField(SortByDueDate), left, right, false);
}

int TTaskCompareStartDateAsc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(SortedField(SortByStartDate), left, right, true);
}

int TTaskCompareStartDateDesc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(SortedField(SortByStartDate), left, right, false);
}

int TTaskCompareTitleAsc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareTitles(left.Title, right.Title);
}

int TTaskCompareTitleDesc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareTitles(right.Title, left.Title);
}

std::unique_ptr<TTaskComparer> NewTaskComparer(qint32 column, bool ascending)
{
    switch (column) {
    case SortByStartDate:
        if (ascending)
            return std::make_unique<TTaskCompareStartDateAsc>();
        return std::make_unique<TTaskCompareStartDateDesc>();
    case SortByTitle:
        if (ascending)
            return std::make_unique<TTaskCompareTitleAsc>();
        return std::make_unique<TTaskCompareTitleDesc>();
    default:
        if (ascending)
            return std::make_unique<TTaskCompareDueDateAsc>();
        return std::make_unique<TTaskCompareDueDateDesc>();
    }
}

TTaskText SortedField(qint32 column)
{
    switch (column) {
    case SortByStartDate:
        return &TTaskItem::StartDate;
    case SortByTitle:
        return &TTaskItem::Title;
    default:
        return &TTaskItem::DueDate;
    }
}

void SortTaskList(TTaskList &list, qint32 column, bool ascending)
{
    if (column != SortByStartDate && column != SortByTitle)
        column = SortByDueDate;
    const TEntryLess less(column, ascending);
    TEntries keys(list, column);
    const TTaskList::TOrder wanted{column, ascending, keys.keys().generation()};

    TTaskList::TArrangement order;
    std::vector<quint32> ranks; // new title ranks of the new order
    const std::optional<TTaskList::TOrder> &known = list.knownOrder();
    if (known == wanted) {
        if (list.unorderedIndexes().empty())
            return;
        order = placedOrder(list, keys, less);
    } else if (known && known->column == column && known->generation == wanted.generation &&
               list.unorderedIndexes().empty()) {
        // The same column the other way round, as a second click on its button.
        order = flippedOrder(list, keys, column == SortByTitle);
    } else {
        order = column == SortByTitle ? titleOrder(list, keys, ascending, ranks)
                                      : dateOrder(list, keys, less);
    }
    if (!ranks.empty())
        list.forgetTitleRanks(); // not carried through the reorder only to be replaced
    if (!order.empty() && !isIdentity(order))
        list.reorder(order);
    if (!ranks.empty())
        list.setTitleRanks(TTaskList::NewTitleRanking(), ranks);
    // Keys of "now" move on with the clock, so such an order is not kept.
    if (keys.keys().usedNow())
        list.forgetOrder();
    else
        list.setKnownOrder(wanted);
}

std::vector<quint32> RankTitles(const TTaskList &list, const std::atomic<bool> &stop)
{
    std::vector<TTitleEntry> entries;
    entries.reserve(size_t(list.count()));
    qint32 index = 0;
    for (const TTaskItem &task : list) {
        entries.push_back(TEntries::titleEntryOf(task, index++));
        if (index % 4096 == 0 && stop.load(std::memory_order_relaxed))
            return {};
    }
    const TTitleLess less(true);
    TTitleEntryRefiner refiner(false);
    sortRange<TKeysLess<true, true>>(entries.data(), entries.data() + entries.size(), less, refiner,
                                     {false, &stop});
    if (stop.load(std::memory_order_relaxed))
        return {};
    // The ranks in the order of the titles, then by index.
    const std::vector<quint32> along = TTitleRanking::ranksAlong(
        entries.size(), true, [&](size_t p) { return entries[p].titleKey != 0; });
    std::vector<quint32> ranks(entries.size());
    for (size_t p = 0; p < entries.size(); ++p)
        ranks[size_t(entries[p].index)] = along[p];
    return ranks;
}

qsizetype TSortButtons::buttonOf(qint32 column)
{
    return column == SortByStartDate || column == SortByTitle ? column : SortByDueDate;
}

TSortChoice TSortButtons::click(qint32 column)
{
    const qsizetype button = buttonOf(column);
    const TSortChoice choice{qint32(button), m_toggles[button]};
    m_toggles[button] = !m_toggles[button];
    return choice;
}

bool TSortButtons::toggle(qint32 column) const
{
    return m_toggles[buttonOf(column)];
}

} // namespace kelvra
