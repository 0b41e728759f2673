#include "core/dates/sorthelper.h"

#include "core/model/prefetch.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace kelvra {

namespace {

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

// The characters of a title as a sort entry keeps them: their address, the
// lowest bit set when they are UTF-16 units and clear when Latin-1 bytes.
class TTitleChars
{
public:
    TTitleChars() = default; // none: the entry has no title yet
    explicit TTitleChars(const TCompactText &title)
        : m_bits(title.isLatin1() ? reinterpret_cast<std::uintptr_t>(title.latin1())
                                  : reinterpret_cast<std::uintptr_t>(title.utf16()) | 1)
    {}

    bool isNull() const { return m_bits == 0; }
    bool wide() const { return (m_bits & 1) != 0; }
    const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(m_bits); }
    const char16_t *units() const
    {
        return reinterpret_cast<const char16_t *>(m_bits & ~std::uintptr_t(1));
    }
    char16_t at(qsizetype k) const { return wide() ? units()[k] : char16_t(bytes()[k]); }

    // The four units from `depth` on, the first in the highest bits, padded
    // with zeros past `size`.
    quint64 fourAt(qsizetype depth, qsizetype size) const
    {
        if (depth >= size)
            return 0;
        if (size < 4) {
            quint64 key = 0;
            for (qsizetype k = depth; k < depth + 4; ++k)
                key = (key << 16) | (k < size ? at(k) : 0);
            return key;
        }
        // Near the end, the last four units, those before `depth` shifted out.
        const qsizetype from = std::min(depth, size - 4);
        const int dropped = int(depth - from);
        quint64 key = 0;
        if (wide()) {
            const char16_t *u = units() + from;
            key = (quint64(u[0]) << 48) | (quint64(u[1]) << 32) | (quint64(u[2]) << 16) |
                  quint64(u[3]);
        } else {
            // The four bytes spread to a unit each.
            quint32 word = 0;
            std::memcpy(&word, bytes() + from, 4);
            key = qFromBigEndian(word);
            key = (key | (key << 16)) & 0x0000FFFF0000FFFFULL;
            key = (key | (key << 8)) & 0x00FF00FF00FF00FFULL;
        }
        return dropped == 0 ? key : key << (16 * dropped);
    }

    // Eight Latin-1 characters from `depth` on, the first in the highest
    // bits, padded with zeros past `size`: for titles of one byte per
    // character, twice the characters of fourAt() in one integer.
    quint64 eightAt(qsizetype depth, qsizetype size) const
    {
        if (depth >= size)
            return 0;
        if (size < 8) {
            quint64 key = 0;
            for (qsizetype k = depth; k < depth + 8; ++k)
                key = (key << 8) | (k < size ? bytes()[k] : 0);
            return key;
        }
        // Near the end, the last eight bytes, those before `depth` shifted out.
        const qsizetype from = std::min(depth, size - 8);
        const int dropped = int(depth - from);
        quint64 word = 0;
        std::memcpy(&word, bytes() + from, 8);
        word = qFromBigEndian(word);
        return dropped == 0 ? word : word << (8 * dropped);
    }
    // Where the character at `depth` lies, to ask the memory for it ahead.
    const void *addressOf(qsizetype depth) const
    {
        return wide() ? static_cast<const void *>(units() + depth)
                      : static_cast<const void *>(bytes() + depth);
    }

    // Ordinal by UTF-16 code unit from unit `from` on, as
    // QStringView::compare is; a proper beginning first.
    static int compare(TTitleChars left, qsizetype leftSize, TTitleChars right, qsizetype rightSize,
                       qsizetype from)
    {
        const qsizetype n = std::min(leftSize, rightSize);
        qsizetype k = std::min(from, n);
        if (!left.wide() && !right.wide()) {
            // Latin-1 bytes order as their units do.
            const int byBytes =
                n > k ? std::memcmp(left.bytes() + k, right.bytes() + k, size_t(n - k)) : 0;
            if (byBytes != 0)
                return byBytes < 0 ? -1 : 1;
        } else {
            for (; k < n; ++k) {
                const char16_t l = left.at(k);
                const char16_t r = right.at(k);
                if (l != r)
                    return l < r ? -1 : 1;
            }
        }
        return (leftSize > rightSize) - (leftSize < rightSize);
    }

private:
    std::uintptr_t m_bits = 0;
};

// The first four UTF-16 code units of a title, the first in the highest
// bits, a shorter title padded with zeros: titles whose keys differ compare
// as their keys do, so most ties on the date are broken without reading the
// titles themselves. Equal keys say nothing; the titles then decide.
quint64 titleKey(const TCompactText &title)
{
    return TTitleChars(title).fourAt(0, title.size());
}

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
        qint64 day = 0;
        if (m_start ? m_list.startDay(i, m_parse, day) : m_list.dueDay(i, m_parse, day))
            return MomentKey::ofDay(day);
        return keyOfText(m_field.of(m_list.ref(i)));
    }
    // The same for the task a walk of the whole list is at.
    qint64 key(const TTaskList::TKeyView &task)
    {
        qint64 day = 0;
        if (m_start ? task.startDay(day) : task.dueDay(day))
            return MomentKey::ofDay(day);
        return keyOfText(m_field.of(task.task()));
    }
    const TDateDaysParser &parser() const { return m_parse; }

private:
    qint64 keyOfText(const QString &text)
    {
        // Not a date alone: a date with a time of day, or no date at all.
        TDateTime value;
        if (!text.isEmpty() && TryParseDateTime(text, value))
            return MomentKey::of(value);
        if (!m_now)
            m_now = MomentKey::of(NowDateTime());
        return *m_now;
    }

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

private:
    static int compareTitles(const TSortEntry &l, const TSortEntry &r)
    {
        if (l.titleKey != r.titleKey)
            return l.titleKey < r.titleKey ? -1 : 1;
        // The title keys were equal: the first four units are the same.
        return TTitleChars::compare(l.title, l.titleSize, r.title, r.titleSize, 4);
    }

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

// Sort entries of the tasks of one list, for one column.
class TEntries
{
public:
    TEntries(const TTaskList &list, qint32 column)
        : m_list(list), m_byTitle(column == SortByTitle), m_keys(list, SortedField(column))
    {}

    TSortEntry entry(qsizetype i)
    {
        TSortEntry entry{m_byTitle ? 0 : m_keys.key(i), 0, {}, 0, qint32(i)};
        addTitle(entry, m_list.ref(i));
        return entry;
    }
    // The entries of every task, in order, from one walk of the list.
    std::vector<TSortEntry> all()
    {
        std::vector<TSortEntry> entries;
        entries.reserve(size_t(m_list.count()));
        walk([&](qsizetype i, const TTaskList::TKeyView &task) {
            entries.push_back({m_byTitle ? 0 : m_keys.key(task), 0, {}, 0, qint32(i)});
            addTitle(entries.back(), task.task());
        });
        return entries;
    }
    // The same without their titles (hasTitle() false), and the least and
    // the most of their dates: for a sort by a date, where only tasks of
    // the same date need them (addTitle()). The dates come from the days the list keeps next to its
    // records, so that this walk reads no record but those of dates never parsed before.
    std::vector<TSortEntry> dated(TDates &dates)
    {
        std::vector<TSortEntry> entries;
        entries.reserve(size_t(m_list.count()));
        dates = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        m_list.forEachKey(m_keys.parser(), [&](qsizetype i, const TTaskList::TKeyView &task) {
            const qint64 date = m_keys.key(task);
            dates.least = std::min(dates.least, date);
            dates.most = std::max(dates.most, date);
            entries.push_back({date, 0, {}, 0, qint32(i)});
        });
        return entries;
    }
    static bool hasTitle(const TSortEntry &entry) { return !entry.title.isNull(); }
    void addTitle(TSortEntry &entry) { addTitle(entry, m_list.ref(entry.index)); }
    // Adds the titles of the entries (entry k is task k's) that are
    // needed(k), in one walk of the list.
    template <typename Needed> void addTitles(std::vector<TSortEntry> &entries, Needed needed)
    {
        Q_ASSERT(entries.size() == size_t(m_list.count()));
        walk([&](qsizetype i, const TTaskList::TKeyView &task) {
            if (needed(size_t(i)))
                addTitle(entries[size_t(i)], task.task());
        });
    }
    TDateKeys &keys() { return m_keys; }

private:
    // Calls visit(index, view) for every task in order, reading the
    // records and titles of a large list ahead: they lie all over memory,
    // and asking for those of a few tasks on lets the memory work
    // meanwhile. A small list's are in the cache, where asking would only
    // cost the look-ups.
    template <typename Visit> void walk(Visit visit)
    {
        if (m_list.count() <= 8192) {
            m_list.forEachKey(m_keys.parser(), visit);
            return;
        }
        m_list.forEachKey(m_keys.parser(), [&](qsizetype i, const TTaskList::TKeyView &task) {
            if (const TTaskItem *ahead = task.taskAhead(16)) {
                PrefetchForRead(ahead);
                PrefetchForRead(reinterpret_cast<const char *>(ahead) + sizeof(TTaskItem));
            }
            if (const TTaskItem *ahead = task.taskAhead(8))
                PrefetchForRead(ahead->Title.data());
            visit(i, task);
        });
    }

    static void addTitle(TSortEntry &entry, const TTaskItem &task)
    {
        entry.titleKey = titleKey(task.Title);
        entry.title = TTitleChars(task.Title);
        entry.titleSize = qint32(task.Title.size());
    }

    const TTaskList &m_list;
    const bool m_byTitle;
    TDateKeys m_keys;
};

// The order of TEntryLess on the date and the title key alone: entries it
// finds equal (TEntryLess::sameKeys) are ordered by their whole titles only.
template <bool ByTitle, bool Ascending> struct TKeysLess
{
    bool operator()(const TSortEntry &l, const TSortEntry &r) const
    {
        if (!ByTitle && l.date != r.date)
            return Ascending ? l.date < r.date : l.date > r.date;
        return (ByTitle && !Ascending) ? r.titleKey < l.titleKey : l.titleKey < r.titleKey;
    }
};

// Moves each entry to its bucket's stretch, in place (an American flag
// sort): next[b] is where bucket b's next entry goes, ends[b] where its
// stretch ends. The entry taken out travels from bucket to bucket, each
// displacing the one where it goes, until one belongs where it was taken:
// each move reads only what the last one did not write.
template <typename BucketOf>
void moveToBuckets(TSortEntry *entries, size_t *next, const size_t *ends, size_t buckets,
                   const BucketOf &bucketOf)
{
    for (size_t b = 0; b < buckets; ++b) {
        while (next[b] < ends[b]) {
            TSortEntry moving = entries[next[b]];
            for (size_t to = bucketOf(moving); to != b; to = bucketOf(moving))
                std::swap(moving, entries[next[to]++]);
            entries[next[b]++] = moving;
        }
    }
}

// Orders runs of entries whose titles share their first units by the rest
// of their titles, a few units at a time: each step reads the next units of
// every title in the run once and sorts the run on them as integers, and
// only the entries still equal go on to the next ones. Titles that share a
// long beginning (the same kind of deed, the same parties) thus cost a pass
// per eight shared characters (four where a title has characters of two
// bytes) instead of a character-by-character comparison for every pair the
// sort looks at.
class TTitleRefiner
{
public:
    explicit TTitleRefiner(bool descending) : m_descending(descending) {}

    // [first, last) share their first `depth` units; their title keys are
    // free for this refiner's use.
    void sort(TSortEntry *first, TSortEntry *last, qsizetype depth)
    {
        m_pending.push_back({first, last, depth});
        while (!m_pending.empty()) {
            const TRange range = m_pending.back();
            m_pending.pop_back();
            refine(range);
        }
    }

private:
    struct TRange
    {
        TSortEntry *first;
        TSortEntry *last;
        qsizetype depth;
    };

    // How many characters one step reads: a run of titles all of one byte
    // per character (nearly every run) takes eight at a time, any other
    // four, as many as a 64-bit key holds.
    static qsizetype stepOf(const TSortEntry *first, const TSortEntry *last)
    {
        return std::any_of(first, last, [](const TSortEntry &e) { return e.title.wide(); }) ? 4 : 8;
    }

    static bool endsBy(const TSortEntry &entry, qsizetype depth, qsizetype step)
    {
        return entry.titleSize <= depth + step;
    }

    void refine(TRange range)
    {
        auto [first, last, depth] = range;
        const qsizetype step = stepOf(first, last);
        while (last - first > 1) {
            bool allSame = true;
            for (TSortEntry *at = first; at != last; ++at) {
                // The titles lie all over memory: ask for those a few
                // entries on while this one is read.
                if (last - at > 32)
                    PrefetchForRead(
                        at[32].title.addressOf(std::min<qsizetype>(depth, at[32].titleSize)));
                at->titleKey = unitsAt(*at, depth, step);
                allSame = allSame && at->titleKey == first->titleKey && !endsBy(*at, depth, step);
            }
            if (!allSame)
                break;
            depth += step;
        }
        if (last - first < 2)
            return;
        const auto byTitle = [this, depth, step](const TSortEntry &l, const TSortEntry &r) {
            return less(l, r, depth, step);
        };
        if (last - first < RadixRun) {
            std::sort(first, last, byTitle);
        } else {
            // A long run (many titles of one kind) is put in the order of its
            // keys byte by byte, and only the entries of one key are then
            // compared: a few walks over the run instead of a comparison
            // sort of all of it.
            sortByKeyBytes(first, last);
            for (TSortEntry *same = first; same != last;) {
                TSortEntry *end = same + 1;
                while (end != last && end->titleKey == same->titleKey)
                    ++end;
                if (end - same > 1)
                    std::sort(same, end, byTitle);
                same = end;
            }
        }
        // Entries still equal that go on past these units are ordered by the
        // units after them.
        for (TSortEntry *run = first; run != last;) {
            TSortEntry *end = run + 1;
            if (!endsBy(*run, depth, step)) {
                while (end != last && end->titleKey == run->titleKey && !endsBy(*end, depth, step))
                    ++end;
                if (end - run > 1)
                    m_pending.push_back({run, end, depth + step});
            }
            run = end;
        }
    }

    // The `step` units from `depth` on, padded with zeros. Equal keys of a
    // title that ends within them and of one that goes on make the first a
    // beginning of the second, which the ordinal order puts first.
    static quint64 unitsAt(const TSortEntry &entry, qsizetype depth, qsizetype step)
    {
        return step == 8 ? entry.title.eightAt(depth, entry.titleSize)
                         : entry.title.fourAt(depth, entry.titleSize);
    }

    bool less(const TSortEntry &l, const TSortEntry &r, qsizetype depth, qsizetype step) const
    {
        if (l.titleKey != r.titleKey)
            return m_descending ? l.titleKey > r.titleKey : l.titleKey < r.titleKey;
        const bool lEnds = endsBy(l, depth, step);
        const bool rEnds = endsBy(r, depth, step);
        if (lEnds != rEnds)
            return m_descending ? rEnds : lEnds;
        if (!lEnds)
            return false; // the units further on decide
        if (l.titleSize != r.titleSize)
            return m_descending ? l.titleSize > r.titleSize : l.titleSize < r.titleSize;
        return l.index < r.index; // the same title
    }

    // From this many entries on, a run is ordered by its keys' bytes first.
    static constexpr qsizetype RadixRun = 4096;

    // Orders [first, last) by title key (in this refiner's direction), in
    // place: an American flag sort from the highest byte down, each part
    // of one byte value on to the next byte, a byte all of a part share
    // skipped; small parts sorted as integers.
    void sortByKeyBytes(TSortEntry *first, TSortEntry *last)
    {
        const bool descending = m_descending;
        const auto keyLess = [descending](const TSortEntry &l, const TSortEntry &r) {
            return descending ? l.titleKey > r.titleKey : l.titleKey < r.titleKey;
        };
        struct TPart
        {
            TSortEntry *first;
            TSortEntry *last;
            int shift;
        };
        std::vector<TPart> parts{{first, last, 56}};
        while (!parts.empty()) {
            const TPart part = parts.back();
            parts.pop_back();
            const size_t n = size_t(part.last - part.first);
            if (n <= 64 || part.shift < 0) {
                std::sort(part.first, part.last, keyLess);
                continue;
            }
            const int shift = part.shift;
            const auto bucketOf = [shift, descending](const TSortEntry &entry) {
                const size_t byte = size_t(entry.titleKey >> shift) & 0xFF;
                return descending ? 255 - byte : byte;
            };
            std::array<size_t, 257> next{};
            for (const TSortEntry *at = part.first; at != part.last; ++at)
                ++next[bucketOf(*at) + 1];
            if (std::find(next.begin() + 1, next.end(), n) != next.end()) {
                parts.push_back({part.first, part.last, shift - 8});
                continue;
            }
            for (size_t b = 1; b < next.size(); ++b)
                next[b] += next[b - 1];
            std::array<size_t, 256> ends;
            std::copy(next.begin() + 1, next.end(), ends.begin());
            moveToBuckets(part.first, next.data(), ends.data(), ends.size(), bucketOf);
            size_t start = 0;
            for (const size_t end : ends) {
                if (end - start > 1)
                    parts.push_back({part.first + start, part.first + end, shift - 8});
                start = end;
            }
        }
    }

    const bool m_descending;
    std::vector<TRange> m_pending;
};

// Orders a few entries with none of a general sort's set-up.
template <typename Less> void insertionSort(TSortEntry *first, TSortEntry *last, const Less &less)
{
    for (TSortEntry *at = first + 1; at < last; ++at) {
        TSortEntry moving = *at;
        TSortEntry *hole = at;
        for (; hole > first && less(moving, hole[-1]); --hole)
            *hole = hole[-1];
        *hole = moving;
    }
}

// The day of an entry's date, for grouping; the moments within a day are
// sorted anyway.
qint64 dayOf(const TSortEntry &entry)
{
    return MomentKey::dayOf(entry.date);
}

// Orders [first, last) as `less` does. Comparing whole titles again and
// again reads titles all over memory: the entries are sorted on their
// integer keys first (KeysLess, with the column and the direction as
// constants, so that the comparer has no branch of its own), and each run
// of equal keys then on the rest of its titles, read run by run while the
// run's titles stay in the cache.
template <typename KeysLess>
void sortRange(TSortEntry *first, TSortEntry *last, const TEntryLess &less, TTitleRefiner &refiner)
{
    if (last - first <= 16) {
        insertionSort(first, last, less);
        return;
    }
    std::sort(first, last, KeysLess());
    for (TSortEntry *run = first; run != last;) {
        TSortEntry *end = run + 1;
        while (end != last && less.sameKeys(*run, *end))
            ++end;
        // A few tasks of one day and kind, as most such runs are, are
        // compared whole; more go through the refiner.
        if (end - run > 8)
            refiner.sort(run, end, 4);
        else if (end - run > 1)
            insertionSort(run, end, less);
        run = end;
    }
}

// The order of the entries (entry k is task k's) by a date column, when
// their days span not many more days than there are entries, as in any
// list of deadlines; empty otherwise. Each task's index is counted straight
// into its day's place in the order, and only the tasks of a day that has
// several are gathered and sorted, on their own: a few walks over the
// entries and small sorts that stay in the cache, instead of a comparison
// sort of them all, and no entry moved but those.
template <bool Ascending>
TTaskList::TArrangement orderByDays(std::vector<TSortEntry> &entries, const TEntryLess &less,
                                    TDates dates, TEntries &keys)
{
    const size_t n = entries.size();
    TTaskList::TArrangement order;
    if (n < 2)
        return order;
    const qint64 first = MomentKey::dayOf(dates.least);
    const qint64 last = MomentKey::dayOf(dates.most);
    const qint64 span = last - first + 1;
    if (span > qint64(n) * 2 + 256)
        return order;
    const auto bucketOf = [first, last](const TSortEntry &entry) {
        return size_t(Ascending ? dayOf(entry) - first : last - dayOf(entry));
    };
    // next[b] is where day b's next task goes: the start of its stretch.
    std::vector<quint32> next(size_t(span) + 1, 0);
    for (const TSortEntry &entry : entries)
        ++next[bucketOf(entry) + 1];
    // The days of several tasks, the only ones with anything to sort.
    std::vector<quint32> shared(static_cast<size_t>(span));
    size_t sharedDays = 0;
    for (size_t b = 0; b < size_t(span); ++b) {
        shared[sharedDays] = quint32(b);
        sharedDays += next[b + 1] > 1 ? 1 : 0;
    }
    // Only the tasks of a day with others are compared, by title among them.
    keys.addTitles(entries, [&](size_t k) {
        return next[bucketOf(entries[k]) + 1] > 1 && !TEntries::hasTitle(entries[k]);
    });
    for (size_t b = 1; b < next.size(); ++b)
        next[b] += next[b - 1];
    order.resize(n);
    for (size_t k = 0; k < n; ++k) {
        Q_ASSERT(entries[k].index == qint32(k));
        order[next[bucketOf(entries[k])]++] = qint32(k);
    }
    // next[b] is now where day b's stretch ends, and so where day b + 1's
    // starts. Within a day: the moment (a date with a time of day), then
    // the title.
    TTitleRefiner refiner(false);
    std::vector<TSortEntry> day;
    const auto before = [&](qint32 l, qint32 r) {
        return less(entries[size_t(l)], entries[size_t(r)]);
    };
    for (size_t d = 0; d < sharedDays; ++d) {
        const size_t b = shared[d];
        const size_t start = b == 0 ? 0 : next[b - 1];
        const size_t end = next[b];
        if (end - start <= 16) {
            // Most days hold a few tasks: their indexes are ordered where
            // they are.
            for (size_t k = start + 1; k < end; ++k) {
                const qint32 moving = order[k];
                size_t hole = k;
                for (; hole > start && before(moving, order[hole - 1]); --hole)
                    order[hole] = order[hole - 1];
                order[hole] = moving;
            }
            continue;
        }
        day.clear();
        for (size_t k = start; k < end; ++k) {
            // A large list's entries of one day lie all over them.
            if (k + 16 < end)
                PrefetchForRead(&entries[size_t(order[k + 16])]);
            day.push_back(entries[size_t(order[k])]);
        }
        sortRange<TKeysLess<false, Ascending>>(day.data(), day.data() + day.size(), less, refiner);
        for (size_t k = start; k < end; ++k)
            order[k] = day[k - start].index;
    }
    return order;
}

// The order of the entries (entry k is task k's) as `less` orders them;
// the entries are left in that order too, or as they were.
TTaskList::TArrangement wholeOrder(std::vector<TSortEntry> &entries, const TEntryLess &less)
{
    TTitleRefiner refiner(less.titlesDescending());
    TSortEntry *const first = entries.data();
    TSortEntry *const last = first + entries.size();
    if (less.byTitle())
        less.ascending() ? sortRange<TKeysLess<true, true>>(first, last, less, refiner)
                         : sortRange<TKeysLess<true, false>>(first, last, less, refiner);
    else
        less.ascending() ? sortRange<TKeysLess<false, true>>(first, last, less, refiner)
                         : sortRange<TKeysLess<false, false>>(first, last, less, refiner);
    TTaskList::TArrangement order;
    order.reserve(entries.size());
    for (const TSortEntry &entry : entries)
        order.push_back(entry.index);
    return order;
}

// A whole sort. A list already in order, as after a command that only
// changed a status, is left as it is. A list nearly in order is split into
// the entries in order and the few out of place, which are sorted and
// merged back; anything else is sorted whole.
TTaskList::TArrangement sortedOrder(std::vector<TSortEntry> &entries, const TEntryLess &less)
{
    TTaskList::TArrangement order;
    if (std::is_sorted(entries.begin(), entries.end(), less))
        return order;
    // A list far from its order (a new column) shows it within its first
    // entries: more steps back than the split below would take, and it is
    // sorted whole without copying entries aside first.
    const size_t mostStepsBack = entries.size() / 16;
    size_t stepsBack = 0;
    for (size_t i = 1; i < entries.size() && stepsBack <= mostStepsBack; ++i)
        stepsBack += less(entries[i], entries[i - 1]) ? 1 : 0;
    if (stepsBack > mostStepsBack)
        return wholeOrder(entries, less);
    std::vector<TSortEntry> inOrder;
    std::vector<TSortEntry> outOfPlace;
    inOrder.reserve(entries.size());
    order.reserve(entries.size());
    const size_t mostOutOfPlace = entries.size() / 8;
    for (const TSortEntry &entry : entries) {
        if (inOrder.empty() || !less(entry, inOrder.back())) {
            inOrder.push_back(entry);
            continue;
        }
        // One of the two is out of place; which, the merge finds out.
        outOfPlace.push_back(inOrder.back());
        outOfPlace.push_back(entry);
        inOrder.pop_back();
        if (outOfPlace.size() > mostOutOfPlace)
            break;
    }
    if (outOfPlace.size() > mostOutOfPlace)
        return wholeOrder(entries, less);
    std::sort(outOfPlace.begin(), outOfPlace.end(), less);
    auto in = inOrder.cbegin();
    for (const TSortEntry &entry : outOfPlace) {
        for (; in != inOrder.cend() && !less(entry, *in); ++in)
            order.push_back(in->index);
        order.push_back(entry.index);
    }
    for (; in != inOrder.cend(); ++in)
        order.push_back(in->index);
    return order;
}

// Whether entries without their titles (TEntries::dated) are in the
// order of `less` already, as a list read from a file saved in that order
// is; the titles of tasks of the same date are added as they are compared.
bool inOrder(std::vector<TSortEntry> &entries, const TEntryLess &less, TEntries &keys)
{
    for (size_t i = 1; i < entries.size(); ++i) {
        TSortEntry &previous = entries[i - 1];
        TSortEntry &next = entries[i];
        if (previous.date != next.date) {
            if (less.ascending() ? next.date < previous.date : next.date > previous.date)
                return false;
            continue;
        }
        if (!TEntries::hasTitle(previous))
            keys.addTitle(previous);
        if (!TEntries::hasTitle(next))
            keys.addTitle(next);
        if (less(next, previous))
            return false;
    }
    return true;
}

// The order of a sort by title; empty when the list is in it already.
TTaskList::TArrangement titleOrder(TEntries &keys, const TEntryLess &less)
{
    std::vector<TSortEntry> entries = keys.all();
    return sortedOrder(entries, less);
}

// The order of a sort by a date column; empty when the list is in it
// already. Only the tasks that share a date with others need their titles,
// so the entries start without them.
TTaskList::TArrangement dateOrder(TEntries &keys, const TEntryLess &less)
{
    TDates dates;
    std::vector<TSortEntry> entries = keys.dated(dates);
    if (inOrder(entries, less, keys))
        return {};
    TTaskList::TArrangement order = less.ascending()
                                        ? orderByDays<true>(entries, less, dates, keys)
                                        : orderByDays<false>(entries, less, dates, keys);
    if (!order.empty())
        return order;
    // Days too far apart for a walk day by day.
    keys.addTitles(entries, [&](size_t k) { return !TEntries::hasTitle(entries[k]); });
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

    TTaskList::TArrangement order;
    order.reserve(size_t(list.count()));
    auto from = rest.cbegin();
    for (const TSortEntry &entry : placed) {
        const auto at =
            std::upper_bound(from, rest.cend(), entry, [&](const TSortEntry &value, qsizetype i) {
                return less(value, keys.entry(i));
            });
        order.insert(order.end(), from, at);
        order.push_back(entry.index);
        from = at;
    }
    order.insert(order.end(), from, rest.cend());
    return order;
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
    std::vector<qsizetype> runStarts;
    qint64 lastDate = 0;
    const TCompactText *lastTitle = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        bool newRun = i == 0;
        if (byTitle) {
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
        order = column == SortByTitle ? titleOrder(keys, less) : dateOrder(keys, less);
    }
    if (!order.empty() && !isIdentity(order))
        list.reorder(order);
    // Keys of "now" move on with the clock, so such an order is not kept.
    if (keys.keys().usedNow())
        list.forgetOrder();
    else
        list.setKnownOrder(wanted);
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
