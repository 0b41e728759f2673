#pragma once

#include "core/dates/sortentry.h"
#include "core/model/prefetch.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kelvra::sorting {

// Moves each entry to its bucket's stretch, in place (an American flag
// sort): next[b] is where bucket b's next entry goes, ends[b] where its
// stretch ends. The entry taken out travels from bucket to bucket, each
// displacing the one where it goes, until one belongs where it was taken:
// each move reads only what the last one did not write.
template <typename BucketOf>
inline void moveToBuckets(TSortEntry *entries, size_t *next, const size_t *ends, size_t buckets,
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
//
// Wholly in this header: the sort that uses it then inlines and specialises
// its steps (out of line, a sort by title took a fifth longer).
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

} // namespace kelvra::sorting
