#pragma once

#include "core/dates/sortentry.h"
#include "core/model/prefetch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace kelvra::sorting {

// Moves each entry to its bucket's stretch, in place (an American flag
// sort): next[b] is where bucket b's next entry goes, ends[b] where its
// stretch ends. The entry taken out travels from bucket to bucket, each
// displacing the one where it goes, until one belongs where it was taken:
// each move reads only what the last one did not write.
template <typename Entry, typename BucketOf>
inline void moveToBuckets(Entry *entries, quint32 *next, const quint32 *ends, size_t buckets,
                          const BucketOf &bucketOf)
{
    for (size_t b = 0; b < buckets; ++b) {
        while (next[b] < ends[b]) {
            Entry moving = entries[next[b]];
            for (size_t to = bucketOf(moving); to != b; to = bucketOf(moving))
                std::swap(moving, entries[next[to]++]);
            entries[next[b]++] = moving;
        }
    }
}

// Orders runs of entries whose titles share their first units by the rest
// of their titles, a few units at a time: each step reads eight units of
// every title in the run (four where a title has characters of two bytes)
// from the first unit in which some of them differ, sorts the run on them
// as integers, byte by byte, and only the entries still equal go on to the
// next units. Titles that share a long beginning (the same kind of deed,
// the same parties) thus cost a walk or two instead of a
// character-by-character comparison for every pair the sort looks at.
//
// Wholly in this header: the sort that uses it then inlines and specialises
// its steps (out of line, a sort by title took a fifth longer). Entries are
// either kind of sort entry (TSortEntry, TTitleEntry): the refiner reads
// only their titles, title keys and indexes.
template <typename Entry> class TTitleRefinerOf
{
public:
    explicit TTitleRefinerOf(bool descending) : m_descending(descending) {}
    bool descending() const { return m_descending; }

    // [first, last) share their first `depth` units; their title keys are
    // free for this refiner's use. They come out with their title keys
    // telling which titles repeat the one before them (1) and which do not
    // (0), the first's 0: the refiner knows it without reading a title, as
    // the titles that end within the same key and have the same length are
    // the same.
    void sort(Entry *first, Entry *last, qsizetype depth)
    {
        m_pending.push_back({first, last, depth});
        while (!m_pending.empty()) {
            const TRange range = m_pending.back();
            m_pending.pop_back();
            refine(range);
        }
    }

    // Orders [first, last) by their title keys alone, as integers, in this
    // refiner's direction.
    void sortByKeys(Entry *first, Entry *last)
    {
        quint64 differs = 0;
        for (const Entry *at = first; at != last; ++at)
            differs |= at->titleKey ^ first->titleKey;
        sortByKeyBytes(first, last, differs);
    }

private:
    struct TRange
    {
        Entry *first;
        Entry *last;
        qsizetype depth;
    };

    // How many characters one step reads: a run of titles all of one byte
    // per character (nearly every run) takes eight at a time, any other
    // four, as many as a 64-bit key holds.
    static qsizetype stepOf(const Entry *first, const Entry *last)
    {
        return std::any_of(first, last, [](const Entry &e) { return e.title.wide(); }) ? 4 : 8;
    }

    static bool endsBy(const Entry &entry, qsizetype depth, qsizetype step)
    {
        return entry.titleSize <= depth + step;
    }

    void refine(TRange range)
    {
        auto [first, last, depth] = range;
        const qsizetype step = stepOf(first, last);
        // The keys start at the first unit in which some titles differ:
        // units all of the run share (a kind of deed, a party's name)
        // would only fill the keys with what decides nothing.
        quint64 differs = 0;
        while (last - first > 1) {
            differs = 0;
            qsizetype shortest = first->titleSize;
            for (Entry *at = first; at != last; ++at) {
                // The titles lie all over memory: ask for those a few
                // entries on while this one is read.
                if (last - at > 32)
                    PrefetchForRead(
                        at[32].title.addressOf(std::min<qsizetype>(depth, at[32].titleSize)));
                at->titleKey = unitsAt(*at, depth, step);
                differs |= at->titleKey ^ first->titleKey;
                shortest = std::min<qsizetype>(shortest, at->titleSize);
            }
            // Units every title has, the same in all: a title that ends
            // sooner is padded with zeros, which are no units of its own.
            const int unitBits = step == 8 ? 8 : 16;
            const qsizetype shared = std::min<qsizetype>(
                differs == 0 ? step : std::countl_zero(differs) / unitBits, shortest - depth);
            // Titles of a long run are no longer in the cache: reading them
            // all again only to shift out what the keys share costs more
            // than the keys' unused bytes.
            if (shared <= 0 || (shared < step && last - first > LongRun))
                break;
            depth += shared;
        }
        if (last - first < 2)
            return;
        // The run is put in the order of its keys byte by byte, and only the
        // entries of one key are then compared: a few walks over the run
        // instead of a comparison sort of all of it, whose every other
        // comparison the processor guesses wrong.
        sortByKeyBytes(first, last, differs);
        for (Entry *same = first; same != last;) {
            Entry *end = same + 1;
            while (end != last && end->titleKey == same->titleKey)
                ++end;
            // One alone is in its place, and marked there.
            if (end - same > 1)
                orderSameKey(same, end, depth, step);
            else if (endsBy(*same, depth, step))
                same->titleKey = 0;
            same = end;
        }
        // Entries still equal that go on past these units are ordered by the
        // units after them; one alone is a title of its own.
        for (Entry *run = first; run != last;) {
            Entry *end = run + 1;
            if (!endsBy(*run, depth, step)) {
                while (end != last && end->titleKey == run->titleKey && !endsBy(*end, depth, step))
                    ++end;
                if (end - run > 1)
                    m_pending.push_back({run, end, depth + step});
                else
                    run->titleKey = 0;
            }
            run = end;
        }
    }

    // Entries of one key: those whose titles end within its units go first
    // (last in a descending order), by their length and then their index;
    // the others, which the next units order, stay together. Those that end
    // are marked (sort()): their keys are spent.
    void orderSameKey(Entry *first, Entry *last, qsizetype depth, qsizetype step) const
    {
        const bool descending = m_descending;
        Entry *const middle = std::partition(
            first, last, [=](const Entry &e) { return endsBy(e, depth, step) != descending; });
        Entry *const from = descending ? middle : first;
        Entry *const to = descending ? last : middle;
        // Titles that end within one key differ only in their length (the
        // key pads the shorter with zeros); the same title keeps its tasks'
        // order.
        const auto byLength = [descending](const Entry &l, const Entry &r) {
            if (l.titleSize != r.titleSize)
                return descending ? l.titleSize > r.titleSize : l.titleSize < r.titleSize;
            return l.index < r.index;
        };
        // Many tasks of one title, as a list of imported reminders may hold,
        // are out of the order of their indexes after the moves: too many
        // for an insertion.
        if (to - from > 16)
            std::sort(from, to, byLength);
        else if (to - from > 1)
            insertionSort(from, to, byLength);
        for (Entry *at = from; at != to; ++at)
            at->titleKey = at != from && at[-1].titleSize == at->titleSize ? 1 : 0;
    }

    // The `step` units from `depth` on, padded with zeros. Equal keys of a
    // title that ends within them and of one that goes on make the first a
    // beginning of the second, which the ordinal order puts first.
    static quint64 unitsAt(const Entry &entry, qsizetype depth, qsizetype step)
    {
        return step == 8 ? entry.title.eightAt(depth, entry.titleSize)
                         : entry.title.fourAt(depth, entry.titleSize);
    }

    // Orders [first, last) by title key (in this refiner's direction), in
    // place: an American flag sort from the highest byte that differs within
    // a part down, each part of one byte value on to the next byte that
    // differs within it; small parts sorted as integers.
    // `differs` is the bits in which some key differs from the first.
    void sortByKeyBytes(Entry *first, Entry *last, quint64 differs)
    {
        const bool descending = m_descending;
        const auto keyLess = [descending](const Entry &l, const Entry &r) {
            return descending ? l.titleKey > r.titleKey : l.titleKey < r.titleKey;
        };
        m_parts.push_back({first, last});
        bool top = true;
        while (!m_parts.empty()) {
            const TPart part = m_parts.back();
            m_parts.pop_back();
            const size_t n = size_t(part.last - part.first);
            if (n <= SmallPart) {
                insertionSort(part.first, part.last, keyLess);
                continue;
            }
            // The highest byte in which some key differs from the first:
            // every byte above it is the same throughout the part.
            if (!top) {
                differs = 0;
                const quint64 key = part.first->titleKey;
                for (const Entry *at = part.first + 1; at != part.last; ++at)
                    differs |= at->titleKey ^ key;
            }
            top = false;
            if (differs == 0)
                continue; // one key throughout
            const int shift = (63 - std::countl_zero(differs)) & ~7;
            // That byte and the one below it together, when the values they
            // take are few enough (the digits of a number, the letters a
            // few words start with): one walk then does the work of two.
            // A zero byte, the padding of a title that has ended, has a
            // bucket of its own below the others, so that it does not
            // stretch the range of the characters.
            const bool twoBytes = shift >= 8;
            size_t lowest1 = 255, highest1 = 0, lowest2 = 255, highest2 = 0;
            for (const Entry *at = part.first; at != part.last; ++at) {
                const size_t b1 = size_t(at->titleKey >> shift) & 0xFF;
                const size_t b2 = twoBytes ? size_t(at->titleKey >> (shift - 8)) & 0xFF : 0;
                lowest1 = std::min(lowest1, b1 == 0 ? 255 : b1);
                highest1 = std::max(highest1, b1);
                lowest2 = std::min(lowest2, b2 == 0 ? 255 : b2);
                highest2 = std::max(highest2, b2);
            }
            const auto widthOf = [](size_t lowest, size_t highest) {
                return highest == 0 ? size_t(1) : highest - lowest + 2;
            };
            const size_t width1 = widthOf(lowest1, highest1);
            const bool pair = twoBytes && width1 * widthOf(lowest2, highest2) <=
                                              std::clamp<size_t>(n, 256, MaxBuckets);
            const size_t width2 = pair ? widthOf(lowest2, highest2) : 1;
            const size_t buckets = width1 * width2;
            const int below = pair ? shift - 8 : shift; // the lowest bit the digit reads
            const auto bucketOf = [=](const Entry &entry) {
                const size_t c1 = size_t(entry.titleKey >> shift) & 0xFF;
                const size_t b1 = c1 == 0 ? 0 : c1 - lowest1 + 1;
                const size_t c2 = size_t(entry.titleKey >> below) & 0xFF;
                const size_t b = pair ? b1 * width2 + (c2 == 0 ? 0 : c2 - lowest2 + 1) : b1;
                return descending ? buckets - 1 - b : b;
            };
            std::array<quint32, MaxBuckets> counts;
            std::fill_n(counts.begin(), buckets, 0);
            for (const Entry *at = part.first; at != part.last; ++at)
                ++counts[bucketOf(*at)];
            std::array<quint32, MaxBuckets> next;
            std::array<quint32, MaxBuckets> ends;
            quint32 end = 0;
            for (size_t b = 0; b < buckets; ++b) {
                next[b] = end;
                end += counts[b];
                ends[b] = end;
            }
            if (n > MostCopied) {
                // A large part (a whole list by title) is moved in place,
                // with no second copy of it in memory.
                moveToBuckets(part.first, next.data(), ends.data(), buckets, bucketOf);
            } else {
                // Copied aside to their buckets' places and back: each copy
                // is on its own, where moves in place wait one on another.
                m_scratch.resize(n);
                for (const Entry *at = part.first; at != part.last; ++at)
                    m_scratch[next[bucketOf(*at)]++] = *at;
                std::copy(m_scratch.begin(), m_scratch.end(), part.first);
            }
            if (below == 0)
                continue; // the last byte: each part holds one key
            for (size_t b = 0; b < buckets; ++b) {
                if (counts[b] > 1)
                    m_parts.push_back({part.first + (ends[b] - counts[b]), part.first + ends[b]});
            }
        }
    }

    // Up to this many entries, a part is sorted by insertion: fewer steps
    // than the walks of a radix pass.
    static constexpr size_t SmallPart = 24;
    // From this many entries on, a run's titles are read again only to go
    // on to the next units.
    static constexpr qsizetype LongRun = 4096;
    // The most buckets of one pass.
    static constexpr size_t MaxBuckets = 1024;
    // The most entries of a part copied aside for a pass.
    static constexpr size_t MostCopied = size_t(1) << 16;
    struct TPart
    {
        Entry *first;
        Entry *last;
    };

    const bool m_descending;
    std::vector<TRange> m_pending;
    std::vector<TPart> m_parts;
    std::vector<Entry> m_scratch;
};

// The refiner of the entries of a sort by a date, and of a sort by title.
using TTitleRefiner = TTitleRefinerOf<TSortEntry>;
using TTitleEntryRefiner = TTitleRefinerOf<TTitleEntry>;

} // namespace kelvra::sorting
