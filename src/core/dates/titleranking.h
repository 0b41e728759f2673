#pragma once

#include "core/dates/sortentries.h"
#include "core/dates/sortentry.h"
#include "core/model/prefetch.h"
#include "core/model/taskmodel.h"

#include <optional>
#include <vector>

namespace kelvra::sorting {

// A sort by title from the title ranks the list keeps (TTaskList::
// titleRanking()). A list sorted by title once and by another column since
// holds the same records, or nearly: the tasks that kept their ranks are
// put in order by them, as integers, with no title read, and only the few
// stored since are placed among them by their titles.
class TTitleRanking
{
public:
    // The order of a sort by title, or nullopt when too many tasks have no
    // rank for it to pay. `ranks` is left empty when every task had one, as
    // the ranks then stay right through the reorder; otherwise it holds the
    // ranks of the new order, the stored tasks counted in.
    static std::optional<TTaskList::TArrangement>
    order(const TTaskList &list, const TEntries &keys, bool ascending, std::vector<quint32> &ranks);

    // The ranks of n titles in the order of a sort by title in that
    // direction: sameAsBefore(p) says whether the title at place p is the
    // one at place p - 1. Equal titles take one rank, and a rank grows with
    // the title whichever the direction.
    template <typename SameAsBefore>
    static std::vector<quint32> ranksAlong(size_t n, bool ascending, SameAsBefore sameAsBefore)
    {
        std::vector<quint32> ranks(n);
        quint32 rank = 0;
        for (size_t p = 0; p < n; ++p) {
            if (p > 0 && !sameAsBefore(p))
                ++rank;
            ranks[p] = rank;
        }
        if (!ascending) {
            for (quint32 &r : ranks)
                r = rank - r;
        }
        return ranks;
    }

    // The ranks of title entries sorted in that direction; entryAt(p) is
    // the entry at place p.
    template <typename EntryAt>
    static std::vector<quint32> ranksOfEntries(size_t n, bool ascending, EntryAt entryAt)
    {
        return ranksAlong(n, ascending, [&](size_t p) {
            // Titles lie all over memory: those a few places on are asked
            // for meanwhile.
            if (p + 16 < n)
                PrefetchForRead(entryAt(p + 16).title.bytes());
            return sameTitle(entryAt(p - 1), entryAt(p));
        });
    }

    // Sets the title key of each of the sorted entries [first, last) to
    // whether its title is the one before it (1) or not (0); the first
    // one's is 0. The keys are spent once the entries are in order.
    static void markSameTitles(TTitleEntry *first, TTitleEntry *last)
    {
        if (first == last)
            return;
        for (TTitleEntry *at = last - 1; at != first; --at)
            at->titleKey = sameTitle(at[-1], *at) ? 1 : 0;
        first->titleKey = 0;
    }

private:
    static bool sameTitle(const TTitleEntry &l, const TTitleEntry &r)
    {
        // Only titles of one length are read.
        return l.titleSize == r.titleSize &&
               (l.title.bytes() == r.title.bytes() ||
                TTitleChars::compare(l.title, l.titleSize, r.title, r.titleSize, 0) == 0);
    }
};

} // namespace kelvra::sorting
