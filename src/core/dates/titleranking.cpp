#include "core/dates/titleranking.h"

#include <algorithm>

namespace kelvra::sorting {

std::optional<TTaskList::TArrangement> TTitleRanking::order(const TTaskList &list,
                                                            const TEntries &keys, bool ascending,
                                                            std::vector<quint32> &ranks)
{
    ranks.clear();
    const size_t n = size_t(list.count());
    const std::vector<quint32> rankOf = list.titleRanks();
    if (rankOf.empty() || n < 2)
        return std::nullopt;
    constexpr quint32 Unranked = TTaskList::Unranked;
    std::vector<qint32> unranked;
    quint32 most = 0;
    for (size_t i = 0; i < n; ++i) {
        if (rankOf[i] == Unranked)
            unranked.push_back(qint32(i));
        else
            most = std::max(most, rankOf[i]);
    }
    // Each task without a rank costs a binary search among the others, a
    // title read at each step: beyond a few hundredths of the list, a whole
    // sort is quicker. Ranks left from a much longer list would make the
    // counts below longer than the list.
    const size_t mostUnranked = std::max<size_t>(64, n / 256);
    if (unranked.size() > mostUnranked || unranked.size() == n || size_t(most) > 2 * n + 1024)
        return std::nullopt;

    // The ranked tasks counted into their ranks' places: equal titles keep
    // the order of their indexes, as a stable sort keeps them.
    const auto keyOf = [&](quint32 rank) { return size_t(ascending ? rank : most - rank); };
    std::vector<quint32> next(size_t(most) + 2, 0);
    for (const quint32 rank : rankOf) {
        if (rank != Unranked)
            ++next[keyOf(rank) + 1];
    }
    for (size_t k = 1; k < next.size(); ++k)
        next[k] += next[k - 1];
    TTaskList::TArrangement ranked(n - unranked.size());
    for (size_t i = 0; i < n; ++i) {
        if (rankOf[i] != Unranked)
            ranked[next[keyOf(rankOf[i])]++] = qint32(i);
    }
    if (unranked.empty())
        return ranked;

    // The others, sorted by their titles, each placed after the ranked
    // tasks that go before it.
    const TTitleLess less(ascending);
    std::vector<TTitleEntry> placed;
    placed.reserve(unranked.size());
    for (const qint32 i : unranked)
        placed.push_back(keys.titleEntry(i));
    std::sort(placed.begin(), placed.end(), less);
    const TTaskList::TArrangement order =
        PlacedAmong(placed, ranked, less, [&keys](qint32 i) { return keys.titleEntry(i); });
    // New ranks, the placed tasks counted in: two ranked neighbours share a
    // title exactly when they share a rank.
    ranks = ranksAlong(n, ascending, [&](size_t p) {
        const size_t before = size_t(order[p - 1]);
        const size_t at = size_t(order[p]);
        if (rankOf[before] != Unranked && rankOf[at] != Unranked)
            return rankOf[before] == rankOf[at];
        return list.ref(qsizetype(before)).Title == list.ref(qsizetype(at)).Title;
    });
    return order;
}

} // namespace kelvra::sorting
