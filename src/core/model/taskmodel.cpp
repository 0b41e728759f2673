#include "core/model/taskmodel.h"

#include "core/app/session.h"
#include "core/model/largememory.h"
#include "core/model/prefetch.h"
#include "core/model/twoatatime.h"

#include <atomic>
#include <type_traits>

namespace kelvra {

namespace {

// More tasks stored since the last sort than this, and the next sort is a
// whole one: placing each would cost more.
constexpr size_t MaxUnordered = 64;

} // namespace

quint64 TTaskList::NewContentStamp()
{
    // Stamps only tell lists apart, so one counter serves every list and
    // session of the process. Each thread takes them a thousand at a time:
    // every task appended takes one, and two threads reading a file at once
    // would otherwise fight over the counter's cache line at every task.
    constexpr quint64 Batch = 1024;
    static std::atomic<quint64> taken{0};
    thread_local quint64 next = 0;
    thread_local quint64 end = 0;
    if (next == end) {
        next = taken.fetch_add(Batch, std::memory_order_relaxed) + 1;
        end = next + Batch;
    }
    return next++;
}

size_t TTaskList::blockOf(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < count());
    return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
}

std::pair<TTaskList::Block *, size_t> TTaskList::locateForChange(qsizetype i)
{
    locate(i); // leaves the cursor on i's block
    const size_t b = m_cursor.block.load(std::memory_order_relaxed);
    m_blocks[b].detach();
    return {m_blocks[b].data(), size_t(i - m_starts[b])};
}

void TTaskList::appendEntry(Ptr record, quint64 key, quint32 generation)
{
    if (m_blocks.empty() || m_blocks.back()->records.size() >= MaxBlock) {
        m_blocks.emplace_back(new Block);
        m_starts.push_back(m_count);
    }
    BlockPtr &last = m_blocks.back();
    last.detach();
    // The kept days of one block belong to one generation: a task with days
    // of another one joins with none.
    if (last->records.empty() || last->generation == 0)
        last->startGeneration(generation);
    if (last->generation != generation)
        key = withoutDays(key);
    last->records.push_back(std::move(record));
    last->keys.push_back(key);
    if (!last->titleRanks.empty())
        last->titleRanks.push_back(Unranked);
    ++m_count;
}

void TTaskList::append(TTaskItem item)
{
    contentChanged();
    Ptr record(new Node(std::move(item)));
    const quint64 key = keyOf(*record);
    appendEntry(std::move(record), key, 0);
    unordered(count() - 1);
}

void TTaskList::appendParsed(TTaskItem item, const TDateDaysParser &parse,
                             std::optional<qint64> dueDay, std::optional<qint64> startDay)
{
    contentChanged();
    Ptr record(new Node(std::move(item)));
    quint64 key = keyOf(*record);
    const auto keptDay = [](const std::optional<qint64> &day) { return !day || keepable(*day); };
    quint32 generation = 0;
    if (keptDay(dueDay) && keptDay(startDay)) {
        generation = parse.generation();
        key = withDay(key, true, dueDay ? qint32(*dueDay) : NoDay);
        key = withDay(key, false, startDay ? qint32(*startDay) : NoDay);
    }
    appendEntry(std::move(record), key, generation);
    unordered(count() - 1);
}

void TTaskList::insert(qsizetype i, TTaskItem item)
{
    contentChanged();
    Q_ASSERT(i >= 0 && i <= count());
    Ptr record(new Node(std::move(item)));
    const quint64 key = keyOf(*record);
    // The tasks after it move up one; seldom used, so not worth following.
    forgetOrder();
    if (i == count()) {
        appendEntry(std::move(record), key, 0);
        return;
    }
    const size_t b = blockOf(i);
    m_blocks[b].detach();
    Block &block = *m_blocks[b];
    const size_t at = size_t(i - m_starts[b]);
    block.records.insert(block.records.begin() + qsizetype(at), std::move(record));
    block.keys.insert(block.keys.begin() + qsizetype(at), key);
    if (!block.titleRanks.empty())
        block.titleRanks.insert(block.titleRanks.begin() + qsizetype(at), Unranked);
    ++m_count;
    for (size_t next = b + 1; next < m_starts.size(); ++next)
        ++m_starts[next];
    if (block.records.size() <= MaxBlock)
        return;
    // A full block splits in two halves, each with room to grow.
    const qsizetype half = qsizetype(block.records.size() / 2);
    BlockPtr second(new Block);
    second->generation = block.generation;
    second->records.assign(std::make_move_iterator(block.records.begin() + half),
                           std::make_move_iterator(block.records.end()));
    second->keys.assign(block.keys.begin() + half, block.keys.end());
    block.records.erase(block.records.begin() + half, block.records.end());
    block.keys.erase(block.keys.begin() + half, block.keys.end());
    second->titleRanking = block.titleRanking;
    if (!block.titleRanks.empty()) {
        second->titleRanks.assign(block.titleRanks.begin() + half, block.titleRanks.end());
        block.titleRanks.erase(block.titleRanks.begin() + half, block.titleRanks.end());
    }
    m_blocks.insert(m_blocks.begin() + qsizetype(b) + 1, std::move(second));
    m_starts.insert(m_starts.begin() + qsizetype(b) + 1, m_starts[b] + half);
}

void TTaskList::replace(qsizetype i, TTaskItem item)
{
    contentChanged();
    Q_ASSERT(i >= 0 && i < count());
    Ptr record(new Node(std::move(item)));
    const auto [block, at] = locateForChange(i);
    block->keys[at] = keyOf(*record);
    block->records[at] = std::move(record);
    if (!block->titleRanks.empty())
        block->titleRanks[at] = Unranked;
    unordered(i);
}

void TTaskList::removeAt(qsizetype i)
{
    contentChanged();
    Q_ASSERT(i >= 0 && i < count());
    size_t b = blockOf(i);
    const size_t at = size_t(i - m_starts[b]);
    if (m_blocks[b]->records.size() == 1) {
        m_blocks.erase(m_blocks.begin() + qsizetype(b));
        m_starts.erase(m_starts.begin() + qsizetype(b));
    } else {
        m_blocks[b].detach();
        Block &block = *m_blocks[b];
        block.records.erase(block.records.begin() + qsizetype(at));
        block.keys.erase(block.keys.begin() + qsizetype(at));
        if (!block.titleRanks.empty())
            block.titleRanks.erase(block.titleRanks.begin() + qsizetype(at));
        ++b;
    }
    --m_count;
    for (; b < m_starts.size(); ++b)
        --m_starts[b];
    // The others keep their order; the stored ones after it move down one.
    if (!m_order)
        return;
    const auto found = std::lower_bound(m_unordered.begin(), m_unordered.end(), i);
    auto next = found != m_unordered.end() && *found == i ? m_unordered.erase(found) : found;
    for (; next != m_unordered.end(); ++next)
        --*next;
}

void TTaskList::clear()
{
    contentChanged();
    m_blocks.clear();
    m_starts.clear();
    m_count = 0;
    m_titleRanking = 0;
    forgetOrder();
}

void TTaskList::truncate(qsizetype n)
{
    if (n >= count())
        return;
    contentChanged();
    if (n <= 0) {
        m_blocks.clear();
        m_starts.clear();
    } else {
        const size_t b = blockOf(n - 1);
        m_blocks.erase(m_blocks.begin() + qsizetype(b) + 1, m_blocks.end());
        m_starts.erase(m_starts.begin() + qsizetype(b) + 1, m_starts.end());
        const size_t keep = size_t(n - m_starts[b]);
        if (keep < m_blocks[b]->records.size()) {
            m_blocks[b].detach();
            m_blocks[b]->records.resize(keep);
            m_blocks[b]->keys.resize(keep);
            if (!m_blocks[b]->titleRanks.empty())
                m_blocks[b]->titleRanks.resize(keep);
        }
    }
    m_count = std::max<qsizetype>(n, 0);
    m_unordered.erase(std::lower_bound(m_unordered.begin(), m_unordered.end(), n),
                      m_unordered.end());
}

void TTaskList::shareAt(qsizetype i, const TTaskList &other, qsizetype j)
{
    Q_ASSERT(i >= 0 && i <= count() && j >= 0 && j < other.count());
    const auto [from, k] = other.locate(j);
    const Ptr &record = from->records[k];
    if (i == count()) {
        appendEntry(record, from->keys[k], from->generation);
        forgetOrder();
        contentChanged();
        return;
    }
    const auto [block, at] = locate(i);
    if (block->records[at] == record)
        return;
    contentChanged();
    const auto [changed, place] = locateForChange(i);
    changed->records[place] = record;
    changed->keys[place] =
        changed->generation == from->generation ? from->keys[k] : withoutDays(from->keys[k]);
    if (!changed->titleRanks.empty())
        changed->titleRanks[place] = Unranked;
    forgetOrder();
}

qsizetype TTaskList::indexOfID(qint64 id, qsizetype from) const
{
    if (from < 0 || from >= count())
        return -1;
    const quint64 bits = idBits(id);
    for (size_t b = blockOf(from); b < m_blocks.size(); ++b) {
        const Block &block = *m_blocks[b];
        const size_t first = from > m_starts[b] ? size_t(from - m_starts[b]) : 0;
        for (size_t k = first; k < block.keys.size(); ++k) {
            if ((block.keys[k] >> IDShift) << IDShift == bits && block.records[k]->InternalID == id)
                return m_starts[b] + qsizetype(k);
        }
    }
    return -1;
}

qsizetype TTaskList::sharedPrefix(const TTaskList &other) const
{
    const qsizetype common = std::min(count(), other.count());
    qsizetype i = 0;
    while (i < common) {
        const auto [mine, at] = locate(i);
        const auto [theirs, place] = other.locate(i);
        if (mine == theirs && at == place)
            i += qsizetype(mine->records.size() - at);
        else if (mine->records[at] == theirs->records[place])
            ++i;
        else
            break;
    }
    return std::min(i, common);
}

qsizetype TTaskList::sharedSuffix(const TTaskList &other, qsizetype limit) const
{
    limit = std::min({limit, count(), other.count()});
    qsizetype n = 0;
    while (n < limit) {
        const auto [mine, at] = locate(count() - 1 - n);
        const auto [theirs, place] = other.locate(other.count() - 1 - n);
        if (mine == theirs && at == place)
            n += qsizetype(at) + 1;
        else if (mine->records[at] == theirs->records[place])
            ++n;
        else
            break;
    }
    return std::min(n, limit);
}

qsizetype TTaskList::ownBytes() const
{
    qsizetype bytes =
        qsizetype(m_blocks.capacity() * sizeof(BlockPtr) + m_starts.capacity() * sizeof(qsizetype));
    for (const BlockPtr &block : m_blocks)
        bytes += qsizetype(sizeof(Block) + block->records.capacity() * sizeof(Ptr) +
                           block->keys.capacity() * sizeof(quint64) +
                           block->titleRanks.capacity() * sizeof(quint32));
    return bytes;
}

quint32 TTaskList::takeEntries(std::vector<TEntry> &entries)
{
    entries.clear();
    entries.reserve(size_t(m_count));
    // The days of the first block's generation travel along; others are
    // parsed again when asked for.
    const quint32 generation = m_blocks.empty() ? 0 : m_blocks.front()->generation;
    for (BlockPtr &block : m_blocks) {
        // A block no copy shares gives its records up without counting.
        const bool own = block->ref.loadRelaxed() == 1;
        const bool sameDays = block->generation == generation;
        for (size_t k = 0; k < block->records.size(); ++k) {
            const quint64 key = sameDays ? block->keys[k] : withoutDays(block->keys[k]);
            entries.push_back({own ? std::move(block->records[k]) : block->records[k], key});
        }
    }
    m_blocks.clear();
    m_starts.clear();
    m_count = 0;
    return generation;
}

void TTaskList::putEntries(std::vector<TEntry> entries, quint32 generation)
{
    Q_ASSERT(m_blocks.empty());
    reserve(qsizetype(entries.size()));
    for (size_t first = 0; first < entries.size(); first += MaxBlock) {
        const size_t last = std::min(entries.size(), first + MaxBlock);
        BlockPtr block(new Block);
        block->generation = generation;
        block->records.reserve(last - first);
        block->keys.reserve(last - first);
        for (size_t k = first; k < last; ++k) {
            block->records.push_back(std::move(entries[k].record));
            block->keys.push_back(entries[k].key);
        }
        m_starts.push_back(qsizetype(first));
        m_blocks.push_back(std::move(block));
    }
    m_count = qsizetype(entries.size());
}

void TTaskList::unordered(qsizetype i)
{
    if (!m_order)
        return;
    if (m_unordered.size() >= MaxUnordered) {
        forgetOrder();
        return;
    }
    const auto at = std::lower_bound(m_unordered.begin(), m_unordered.end(), i);
    if (at == m_unordered.end() || *at != i)
        m_unordered.insert(at, i);
}

TTaskList &TaskList()
{
    return TSession::current().tasks();
}

TRowMap &RowMap()
{
    return TSession::current().rows();
}

bool TTaskList::sameTasks(const TTaskList &other) const
{
    if (count() != other.count())
        return false;
    // What both share, blocks or records, is the same task without a look
    // at its texts.
    for (qsizetype i = sharedPrefix(other); i < count(); ++i) {
        const auto [mine, at] = locate(i);
        const auto [theirs, place] = other.locate(i);
        const Ptr &left = mine->records[at];
        const Ptr &right = theirs->records[place];
        if (left != right &&
            !(static_cast<const TTaskItem &>(*left) == static_cast<const TTaskItem &>(*right)))
            return false;
    }
    return true;
}

void TTaskList::reorder(const TArrangement &order)
{
    Q_ASSERT(order.size() == size_t(m_count));
    // A block whose tasks all stay where they are is kept as it is, still
    // shared with the copies (a sort after a command moves a few tasks
    // only); each run of other blocks is laid out anew in full blocks.
    std::vector<bool> stays(m_blocks.size(), true);
    for (size_t b = 0; b < m_blocks.size(); ++b)
        for (qsizetype i = m_starts[b]; i < blockEnd(b) && stays[b]; ++i)
            stays[b] = order[size_t(i)] == i;
    if (m_blocks.size() == 1 && !stays.front() && m_blocks.front()->ref.loadRelaxed() > 1) {
        reorderSharedBlock(order);
        return;
    }
    const quint32 generation = m_blocks.empty() ? 0 : m_blocks.front()->generation;
    // The title ranks travel with their tasks, for the next sort by title.
    const quint32 ranking = m_titleRanking;
    const bool carryRanks =
        std::any_of(m_blocks.begin(), m_blocks.end(),
                    [ranking](const BlockPtr &b) { return b->ranked(ranking); });
    // Told before any block is taken into the new arrangement, which shares it.
    std::vector<bool> own(m_blocks.size());
    for (size_t b = 0; b < m_blocks.size(); ++b)
        own[b] = !stays[b] && m_blocks[b]->ref.loadRelaxed() == 1;
    // The new arrangement. A block no copy shares is filled anew in place of
    // its old tasks, so a sort of a list of its own takes no second set of
    // blocks; any other is new. Every block has its room before any record
    // moves, so that running out of memory leaves the list as it was.
    std::vector<BlockPtr> blocks;
    std::vector<qsizetype> starts;
    std::vector<bool> fresh;
    for (size_t b = 0; b < m_blocks.size();) {
        if (stays[b]) {
            starts.push_back(m_starts[b]);
            blocks.push_back(m_blocks[b]);
            fresh.push_back(false);
            ++b;
            continue;
        }
        size_t runEnd = b + 1;
        while (runEnd < m_blocks.size() && !stays[runEnd])
            ++runEnd;
        size_t reused = b; // the next block of the run to fill again
        const qsizetype last = blockEnd(runEnd - 1);
        for (qsizetype first = m_starts[b]; first < last; first += qsizetype(MaxBlock)) {
            const qsizetype end = std::min(last, first + qsizetype(MaxBlock));
            while (reused < runEnd && !own[reused])
                ++reused;
            BlockPtr block = reused < runEnd ? m_blocks[reused++] : BlockPtr(new Block);
            block->records.reserve(size_t(end - first));
            block->keys.reserve(size_t(end - first));
            if (carryRanks)
                block->titleRanks.reserve(size_t(end - first));
            starts.push_back(first);
            blocks.push_back(std::move(block));
            fresh.push_back(true);
        }
        b = runEnd;
    }
    // Each task's record and key, found in one walk: the order then reaches
    // any task with one look-up, without a search of the block starts. A
    // record of a block no copy shares is taken over as it is; one of a
    // shared block that moves is counted once more, as the copies keep
    // theirs (a block that stays keeps its records where they are). The
    // counting is done here, record after record of the old blocks (the way
    // a loaded list's records lie in memory), so that the walk in the new
    // order below moves pointers only and never reads a record: after a
    // sort, that order goes all over memory.
    struct TPlace
    {
        TPlace() {}         // left as it is: each place is written once below
        const Node *record; // counted for the new arrangement if it moves
        quint64 key;
    };
    // Read in the new order, all over: in huge pages.
    std::vector<TPlace, TLargeAllocator<TPlace>> places(static_cast<size_t>(m_count));
    std::vector<quint32> ranks(carryRanks ? size_t(m_count) : 0);
    // Nothing throws from here on: every vector filled below has its room,
    // and two at a time falls back to one thread rather than throw.
    const auto placeBlocks = [&](size_t fromBlock, size_t toBlock) {
        for (size_t b = fromBlock; b < toBlock; ++b) {
            Block &block = *m_blocks[b];
            const bool takeOver = own[b];
            const bool count = !own[b] && !stays[b];
            const bool sameDays = block.generation == generation;
            if (carryRanks) {
                quint32 *rank = ranks.data() + m_starts[b];
                if (block.ranked(ranking))
                    std::copy(block.titleRanks.begin(), block.titleRanks.end(), rank);
                else
                    std::fill_n(rank, block.records.size(), Unranked);
            }
            TPlace *place = places.data() + m_starts[b];
            for (size_t at = 0; at < block.records.size(); ++at, ++place) {
                place->key = sameDays ? block.keys[at] : withoutDays(block.keys[at]);
                if (takeOver) {
                    place->record = block.records[at].take();
                    continue;
                }
                place->record = block.records[at].data();
                // A count waits for its record's line: ask for it ahead,
                // ready to be written.
                if (count && at + 16 < block.records.size())
                    PrefetchForWrite(&block.records[at + 16]->ref);
                if (count)
                    place->record->ref.ref();
            }
        }
    };
    // A loop of its own with the ranks and one without, as tight as it
    // was before there were ranks: it runs a million times.
    const auto fillBlock = [&](auto carry, Block &block, qsizetype first, qsizetype end) {
        constexpr bool carried = decltype(carry)::value;
        for (qsizetype i = first; i < end; ++i) {
            if (i + 32 < m_count) {
                PrefetchForRead(&places[size_t(order[size_t(i + 32)])]);
                if constexpr (carried)
                    PrefetchForRead(&ranks[size_t(order[size_t(i + 32)])]);
            }
            const TPlace &from = places[size_t(order[size_t(i)])];
            block.records.emplace_back(from.record, QAdoptSharedDataTag{});
            block.keys.push_back(from.key);
            if constexpr (carried)
                block.titleRanks.push_back(ranks[size_t(order[size_t(i)])]);
        }
    };
    const auto fillBlocks = [&](size_t fromBlock, size_t toBlock) {
        for (size_t b = fromBlock; b < toBlock; ++b) {
            if (!fresh[b])
                continue;
            const qsizetype end = b + 1 < starts.size() ? starts[b + 1] : m_count;
            if (carryRanks)
                fillBlock(std::true_type(), *blocks[b], starts[b], end);
            else
                fillBlock(std::false_type(), *blocks[b], starts[b], end);
        }
    };
    // The blocks filled anew are emptied only once every record is placed:
    // some are old blocks of this list, whose records were just taken.
    const auto emptyFreshBlocks = [&] {
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (fresh[b]) {
                blocks[b]->records.clear();
                blocks[b]->keys.clear();
                blocks[b]->titleRanks.clear();
                blocks[b]->generation = generation;
                blocks[b]->titleRanking = carryRanks ? ranking : 0;
            }
        }
    };
    // A long list's blocks are placed and filled two at a time: each block
    // is on its own, and the counts are atomic.
    if (TTwoAtATime::worthIt(size_t(m_count))) {
        const size_t oldHalf = m_blocks.size() / 2;
        TTwoAtATime::run([&] { placeBlocks(0, oldHalf); },
                         [&] { placeBlocks(oldHalf, m_blocks.size()); });
        emptyFreshBlocks();
        const size_t newHalf = blocks.size() / 2;
        TTwoAtATime::run([&] { fillBlocks(0, newHalf); },
                         [&] { fillBlocks(newHalf, blocks.size()); });
    } else {
        placeBlocks(0, m_blocks.size());
        emptyFreshBlocks();
        fillBlocks(0, blocks.size());
    }
    m_blocks = std::move(blocks);
    m_starts = std::move(starts);
    forgetOrder();
}

void TTaskList::reorderSharedBlock(const TArrangement &order)
{
    // A list of one block that a copy shares, as a list of a few hundred
    // tasks is after any command (the rows and the undo history keep
    // copies): the new block is filled from the old one directly. Its
    // records are counted once more in the old block's order, then only
    // their pointers move.
    const Block &old = *m_blocks.front();
    BlockPtr block(new Block);
    block->records.reserve(old.records.size());
    block->keys.reserve(old.keys.size());
    block->generation = old.generation;
    const bool carryRanks = old.ranked(m_titleRanking);
    if (carryRanks) {
        block->titleRanks.reserve(old.records.size());
        block->titleRanking = m_titleRanking;
    }
    // Nothing throws from here on.
    for (size_t at = 0; at < old.records.size(); ++at) {
        if (at + 16 < old.records.size())
            PrefetchForWrite(&old.records[at + 16]->ref);
        old.records[at]->ref.ref();
    }
    for (const qint32 from : order) {
        block->records.emplace_back(old.records[size_t(from)].data(), QAdoptSharedDataTag{});
        block->keys.push_back(old.keys[size_t(from)]);
        if (carryRanks)
            block->titleRanks.push_back(old.titleRanks[size_t(from)]);
    }
    m_blocks.front() = std::move(block);
    forgetOrder();
}

quint32 TTaskList::NewTitleRanking()
{
    // Rankings only tell apart the numberings of different sorts, so one
    // counter serves every list; 0 stands for none.
    static std::atomic<quint32> taken{0};
    quint32 ranking = taken.fetch_add(1, std::memory_order_relaxed) + 1;
    while (ranking == 0)
        ranking = taken.fetch_add(1, std::memory_order_relaxed) + 1;
    return ranking;
}

std::vector<quint32> TTaskList::titleRanks() const
{
    std::vector<quint32> ranks;
    if (m_titleRanking == 0)
        return ranks;
    ranks.reserve(size_t(m_count));
    for (const BlockPtr &block : m_blocks) {
        if (block->ranked(m_titleRanking))
            ranks.insert(ranks.end(), block->titleRanks.begin(), block->titleRanks.end());
        else
            ranks.insert(ranks.end(), block->records.size(), Unranked);
    }
    return ranks;
}

void TTaskList::setTitleRanks(quint32 ranking, const std::vector<quint32> &ranks)
{
    Q_ASSERT(ranking != 0 && ranks.size() == size_t(m_count));
    // Written without a copy of a block that copies share: the ranks of a
    // record are the same in any list that trusts this ranking.
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        Block &block = *m_blocks[b].data();
        const auto first = ranks.begin() + m_starts[b];
        block.titleRanks.assign(first, first + qsizetype(block.records.size()));
        block.titleRanking = ranking;
    }
    m_titleRanking = ranking;
}

TTaskList::TFingerprint TTaskList::fingerprint() const
{
    // The same records (one content stamp) in the same order are the same
    // list; the order is told by the records' addresses, which the records
    // keep while the list holds them.
    quint64 order = 0x9e3779b97f4a7c15ULL ^ quint64(m_count);
    for (const BlockPtr &block : m_blocks) {
        for (const Ptr &record : block->records) {
            order = (order ^ quint64(quintptr(record.data()))) * 0xff51afd7ed558ccdULL;
            order ^= order >> 32;
        }
    }
    return {m_content, order};
}

qint64 NextTaskID()
{
    return TSession::current().takeTaskID();
}

qint64 NextTaskIDs(qint64 count)
{
    return TSession::current().takeTaskIDs(count);
}

void TTaskList::append(TTaskList &&other)
{
    if (other.isEmpty())
        return;
    for (size_t b = 0; b < other.m_blocks.size(); ++b) {
        m_starts.push_back(m_count + other.m_starts[b]);
        m_blocks.push_back(std::move(other.m_blocks[b]));
    }
    m_count += other.m_count;
    other.clear();
    forgetOrder();
    contentChanged();
}

TTaskItem NewTaskItem(qint32 status, const QString &title, const QString &recurring,
                      TDateTime dueDate, TDateTime startDate)
{
    TTaskItem item;
    item.InternalID = NextTaskID();
    item.ImageIndex = status;
    item.Title = title;
    item.DueDate = DateText(dueDate);
    if (startDate > NoDate)
        item.StartDate = DateText(startDate);
    item.Recurring = recurring;
    return item;
}

QString TaskItemToLine(const TTaskItem &item)
{
    QString line;
    ForEachLineField(item, [&line](const TTaskField &field, auto text) {
        if (&field != &TaskFields.front())
            line += u'\t';
        const qsizetype start = line.size();
        line += text;
        for (auto c = line.begin() + start; c != line.end(); ++c) {
            if (*c == u'\t' || *c == u'\r' || *c == u'\n')
                *c = u' ';
        }
    });
    return line;
}

TTaskItem TaskItemFromLine(QStringView line)
{
    TTaskItem item;
    item.InternalID = NextTaskID();

    // The fields of the table; a further one is ignored.
    QStringView fields[TaskFieldCount];
    qsizetype found = 0;
    qsizetype start = 0;
    while (found < TaskFieldCount) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) {
            fields[found++] = line.mid(start);
            break;
        }
        fields[found++] = line.mid(start, tab - start);
        start = tab + 1;
    }
    // A line short of a required field describes no task.
    for (qsizetype k = found; k < TaskFieldCount; ++k) {
        if (TaskFields[size_t(k)].required)
            return item;
    }
    for (qsizetype k = 0; k < found; ++k)
        SetTaskFieldText(item, TaskFields[size_t(k)], fields[k].toString());
    return item;
}

bool IsTaskItemValid(const TTaskItem &item)
{
    return HasRequiredFields(item);
}

TDateTime TaskDateOrNow(const QString &text)
{
    return DateTimeOrNow(text);
}

qsizetype FindTaskIndexByID(const TTaskList &list, qint64 id)
{
    return list.indexOfID(id);
}

} // namespace kelvra
