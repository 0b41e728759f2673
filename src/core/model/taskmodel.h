#pragma once

#include "core/dates/datehelper.h"
#include "core/model/compacttext.h"
#include "core/model/sharedtext.h"
#include "core/model/slabs.h"
#include "core/model/taskfields.h"

#include <QAtomicInt>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <atomic>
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
    // can keep its own small fields in the 4 bytes after the status. The
    // three texts that many tasks hold the same are shared ones; the title,
    // which is each task's own, is kept compact.
    TCompactText Title;
    TSharedText DueDate;   // date text
    TSharedText StartDate; // date text, or empty
    TSharedText Recurring; // recurrence text, or empty
    qint64 InternalID = 0; // identity within one run; never stored in a file
    qint32 ImageIndex = 1; // status 0..5 (see TaskStatus)

    friend bool operator==(const TTaskItem &, const TTaskItem &) = default;
};

template <typename F> decltype(auto) TTaskText::visit(const TTaskItem &task, F &&f) const
{
    Q_ASSERT(*this);
    if (m_own)
        return (task.*m_own).visit(f);
    return f(QStringView((task.*m_shared).text()));
}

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
// count, so sorting moves pointers only and never the task texts.
//
// The pointers are kept in blocks of consecutive tasks, each block shared by
// every copy of the list until one of them changes it: copying the whole
// list (an undo snapshot) costs one count per block and not one per task,
// and a change copies only the block it touches.
//
// Next to each pointer the block keeps the task's key: its status, whether
// it has a start date, and the day numbers of its two date texts once they
// have been parsed (see dueDay()). A scan of the whole list for those reads
// the blocks alone and never the records; the key travels with the pointer
// through a sort, into an undo snapshot and back, into the rows' copy.
class TTaskList
{
    // The task and, in its tail padding, the reference count: a record is a
    // 48-byte block, carved out of the slabs (TSlabs) next to its title.
    struct Node : TTaskItem
    {
        explicit Node(TTaskItem value) : TTaskItem(std::move(value)) {}
        mutable QAtomicInt ref = 0; // for QExplicitlySharedDataPointer

        static void *operator new(size_t bytes) { return TSlabs::allocate(bytes, alignof(Node)); }
        static void operator delete(void *record) { TSlabs::release(record, sizeof(Node)); }
    };
    using Ptr = QExplicitlySharedDataPointer<const Node>;
    static_assert(sizeof(Node) == sizeof(TTaskItem),
                  "the count belongs in the task's tail padding");

    // A key, 64 bits: bits 0-2 the status (0..6; 7: another, read the
    // record), bit 3 a start date text is there, 4-26 the due day, 27-49
    // the start day, 50-63 the low bits of the task's identity (so that a
    // search by identity reads the record of one task in 16384 only). A day
    // is a day number or one of the two values below: 23 bits hold every
    // day of the years 1 to 9999.
    static constexpr int DayBits = 23;
    static constexpr qint32 UnknownDay = -(qint32(1) << (DayBits - 1)); // not parsed yet
    static constexpr qint32 NoDay = UnknownDay + 1;                     // the text is no date
    static constexpr qint64 LastDay = (qint64(1) << (DayBits - 1)) - 1;
    static constexpr int DueShift = 4;
    static constexpr int StartShift = DueShift + DayBits;
    static constexpr int IDShift = StartShift + DayBits;
    static constexpr quint64 OtherStatus = 7;
    static constexpr quint64 HasStartBit = 8;

    static quint64 idBits(qint64 id) { return quint64(id) << IDShift; }
    static quint64 keyOf(const TTaskItem &task)
    {
        const quint64 status = task.ImageIndex >= 0 && quint64(task.ImageIndex) < OtherStatus
                                   ? quint64(task.ImageIndex)
                                   : OtherStatus;
        return withoutDays(status | (task.StartDate.isEmpty() ? 0 : HasStartBit) |
                           idBits(task.InternalID));
    }
    static qint32 dayOf(quint64 key, bool due)
    {
        const int shift = due ? DueShift : StartShift;
        return qint32(qint64(key << (64 - shift - DayBits)) >> (64 - DayBits));
    }
    static quint64 withDay(quint64 key, bool due, qint32 value)
    {
        const int shift = due ? DueShift : StartShift;
        const quint64 mask = ((quint64(1) << DayBits) - 1) << shift;
        return (key & ~mask) | ((quint64(quint32(value)) << shift) & mask);
    }
    static quint64 withoutDays(quint64 key)
    {
        return withDay(withDay(key, true, UnknownDay), false, UnknownDay);
    }
    static bool keepable(qint64 day) { return day > NoDay && day <= LastDay; }

    // At most this many tasks in one block: a change copies up to this many
    // pointers and keys, a copy of the list counts one per this many tasks.
    static constexpr size_t MaxBlock = 1024;

    // A run of consecutive tasks: their records and keys.
    struct Block : QSharedData
    {
        std::vector<Ptr> records;
        // Written through a const list: the kept days (UI thread only).
        mutable std::vector<quint64> keys;
        // The TDateDaysParser::generation() the kept days were parsed under
        // (0: none yet).
        mutable quint32 generation = 0;
        // Each task's title rank (titleRanking()) of the ranking
        // `titleRanking`, Unranked for a task stored since; empty when the
        // block has none. A rank belongs to its record, which never
        // changes, so the ranks may be written into a block that copies
        // share: a copy of another ranking does not trust them.
        std::vector<quint32> titleRanks;
        quint32 titleRanking = 0;

        bool ranked(quint32 ranking) const
        {
            return ranking != 0 && titleRanking == ranking && !titleRanks.empty();
        }

        // Forgets every kept day and keeps days for `next` from now on.
        void startGeneration(quint32 next) const
        {
            for (quint64 &key : keys)
                key = withoutDays(key);
            generation = next;
        }
    };
    using BlockPtr = QExplicitlySharedDataPointer<Block>;

    // A task on its way from one arrangement of blocks to another.
    struct TEntry
    {
        Ptr record;
        quint64 key;
    };

    // The block of the last look-up, so that a walk in index order finds
    // each task's block at once. Shared by threads reading one const list
    // at the same time, hence atomic; a copy of the list starts afresh.
    struct TCursor
    {
        TCursor() = default;
        TCursor(const TCursor &) {}
        TCursor &operator=(const TCursor &) { return *this; }
        mutable std::atomic<size_t> block{0};
    };

public:
    // Title ranks: the place of each task's title among the distinct
    // titles of the list at a sort by title, equal titles one rank. Records
    // never change, so the next sort by title orders the tasks kept since
    // by their ranks, as integers, and compares titles only for the tasks
    // stored after it. A ranking is one such numbering; every sort by title
    // that gives ranks starts a new one.
    static constexpr quint32 Unranked = ~quint32(0);
    static quint32 NewTitleRanking();
    // The ranking this list's ranks belong to; 0 when it has none.
    quint32 titleRanking() const { return m_titleRanking; }
    // Every task's rank in titleRanking(), or Unranked, by index; empty
    // when the list has no ranking.
    std::vector<quint32> titleRanks() const;
    // Gives every task its rank in `ranking` (a NewTitleRanking()):
    // ranks[i] is task i's.
    void setTitleRanks(quint32 ranking, const std::vector<quint32> &ranks);
    // Trusts no rank from now on, as before a sort by title that gives new
    // ones: a reorder then carries none along.
    void forgetTitleRanks() { m_titleRanking = 0; }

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
        reference operator*() const { return *(*m_block)->records[m_at]; }
        pointer operator->() const { return (*m_block)->records[m_at].data(); }
        const_iterator &operator++()
        {
            if (++m_at == (*m_block)->records.size()) {
                ++m_block;
                m_at = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        friend class TTaskList;
        explicit const_iterator(std::vector<BlockPtr>::const_iterator block) : m_block(block) {}
        std::vector<BlockPtr>::const_iterator m_block;
        size_t m_at = 0;
    };

    qsizetype count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // A copy of the task at index i (0 <= i < count()).
    TTaskItem at(qsizetype i) const { return ref(i); }
    // The task at index i without a copy; valid until the list changes.
    const TTaskItem &ref(qsizetype i) const
    {
        const auto [block, at] = locate(i);
        return *block->records[at];
    }

    // Task i's status (TaskStatus) and whether it has a start date text,
    // read from its key: a scan of the whole list with these touches no
    // record.
    qint32 status(qsizetype i) const
    {
        const auto [block, at] = locate(i);
        return statusIn(*block, at);
    }
    bool hasStart(qsizetype i) const
    {
        const auto [block, at] = locate(i);
        return (block->keys[at] & HasStartBit) != 0;
    }

    // The day number (TDateTime::day()) of task i's due or start date text
    // and true when the text is a date alone (as ParseDateDays reads it);
    // false, with `day` untouched, otherwise. Each text is parsed once per
    // record and date pattern: the day is kept in the task's key, and the
    // record's texts never change; a `parse` from another pattern (a locale
    // change) forgets the kept days and parses again.
    //
    // UI thread only: the kept days are written through a const list without
    // a lock, so no other thread may ask for the days of the same blocks.
    bool dueDay(qsizetype i, const TDateDaysParser &parse, qint64 &day) const
    {
        return keptDay(i, parse, true, day);
    }
    bool startDay(qsizetype i, const TDateDaysParser &parse, qint64 &day) const
    {
        return keptDay(i, parse, false, day);
    }

    // One task as a walk over the whole list sees it: what status(),
    // hasStart(), dueDay() and startDay() give for its index, without
    // looking its block up again for each.
    class TKeyView
    {
    public:
        qint32 status() const { return statusIn(m_block, m_at); }
        bool hasStart() const { return (m_block.keys[m_at] & HasStartBit) != 0; }
        bool dueDay(qint64 &day) const { return keptDayIn(m_block, m_at, m_parse, true, day); }
        bool startDay(qint64 &day) const { return keptDayIn(m_block, m_at, m_parse, false, day); }
        const TTaskItem &task() const { return *m_block.records[m_at]; }
        // The task `k` places further on in the same block, for a walk that
        // asks the memory for records ahead; null past the block's end.
        const TTaskItem *taskAhead(size_t k) const
        {
            return m_at + k < m_block.records.size() ? m_block.records[m_at + k].data() : nullptr;
        }

    private:
        friend class TTaskList;
        TKeyView(const Block &block, size_t at, const TDateDaysParser &parse)
            : m_block(block), m_at(at), m_parse(parse)
        {}
        const Block &m_block;
        size_t m_at;
        const TDateDaysParser &m_parse;
    };
    // Calls visit(index, view) for every task in order: the scans of the
    // whole list after each command (the rows, the due-today look) walk the
    // keys block by block. UI thread only, as dueDay() is.
    template <typename Visit> void forEachKey(const TDateDaysParser &parse, Visit &&visit) const
    {
        forEachKeyFrom(parse, 0, count(), visit);
    }
    // The same for the tasks from `from` to `to`, which begin and end a
    // block (halfWay()): two threads may walk two such parts side by side.
    template <typename Visit>
    void forEachKeyFrom(const TDateDaysParser &parse, qsizetype from, qsizetype to,
                        Visit &&visit) const
    {
        if (from >= to)
            return;
        qsizetype i = from;
        for (size_t b = blockOf(from); i < to; ++b) {
            const Block &block = *m_blocks[b];
            Q_ASSERT(m_starts[b] == i);
            if (block.generation != parse.generation())
                block.startGeneration(parse.generation());
            for (size_t at = 0; at < block.records.size(); ++at, ++i)
                visit(i, TKeyView(block, at, parse));
        }
    }
    // The index of the first task of the block nearest the middle of the
    // list: where a walk in two parts splits.
    qsizetype halfWay() const { return m_blocks.empty() ? 0 : m_starts[blockOf(count() / 2)]; }

    void append(TTaskItem item);
    // Appends every task of `other`, which is left empty: its blocks move
    // over as they are, so joining lists read in parts costs nothing per task.
    void append(TTaskList &&other);
    // Appends a task whose date texts were parsed already by `parse` (a
    // day, or nullopt for a text that is no date alone), as a reader that
    // meets the same date texts again and again parses each only once.
    void appendParsed(TTaskItem item, const TDateDaysParser &parse, std::optional<qint64> dueDay,
                      std::optional<qint64> startDay);
    void insert(qsizetype i, TTaskItem item);
    void replace(qsizetype i, TTaskItem item);
    void removeAt(qsizetype i);
    void clear();
    void reserve(qsizetype n)
    {
        m_blocks.reserve(size_t(n) / MaxBlock + 1);
        m_starts.reserve(size_t(n) / MaxBlock + 1);
    }

    // Sorts with a comparer that takes two `const TTaskItem &` and says whether
    // the first goes before the second. Stable: equal tasks keep their order.
    template <typename Less> void sort(Less less)
    {
        forgetOrder();
        std::vector<TEntry> entries;
        const quint32 generation = takeEntries(entries);
        std::stable_sort(entries.begin(), entries.end(), [&less](const TEntry &a, const TEntry &b) {
            return less(*a.record, *b.record);
        });
        putEntries(std::move(entries), generation);
    }

    // An arrangement of the tasks: the index each place's task comes from.
    // Four bytes an index, as a sort of a million tasks holds one beside
    // its own keys.
    using TArrangement = std::vector<qint32>;

    // Puts the tasks in the given order: the task at index order[i] moves to
    // index i. `order` holds each index of the list exactly once. For sorts
    // that compute their keys up front and order the indexes themselves.
    // The list's known order is forgotten.
    void reorder(const TArrangement &order);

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

    const_iterator begin() const { return const_iterator(m_blocks.cbegin()); }
    const_iterator end() const { return const_iterator(m_blocks.cend()); }

    // Same tasks, same values, same order. A record shared by both lists is
    // the same task without a look at its texts, so comparing a list with a
    // copy of itself made before a few changes costs little.
    friend bool operator==(const TTaskList &a, const TTaskList &b) { return a.sameTasks(b); }

    // Whether both lists hold the very same task records, perhaps in another
    // order, because one is a copy of the other and since then each was at
    // most sorted or reordered (a list and its copy sorted another way).
    // Records never change, so such lists hold the same tasks. Answered in
    // one step from the content stamp both carry; false proves nothing.
    bool sharesAllRecordsWith(const TTaskList &other) const { return m_content == other.m_content; }

    // Which records a list holds and in which order, in 16 bytes: enough to
    // tell later whether a list is that one, perhaps sorted since, without
    // keeping it and its million records alive.
    struct TFingerprint
    {
        quint64 content = 0; // the content stamp (sharesAllRecordsWith)
        quint64 order = 0;   // a hash of the records' order
        friend bool operator==(const TFingerprint &, const TFingerprint &) = default;
    };
    // A walk of the block pointers; no record is read.
    TFingerprint fingerprint() const;
    // sharesAllRecordsWith() for the list a fingerprint was taken of.
    bool holdsRecordsOf(const TFingerprint &print) const { return m_content == print.content; }

    // Bytes of the blocks this list holds (some perhaps shared with its
    // copies), beyond the records: the pointers and the keys.
    qsizetype ownBytes() const;

    // Makes entry i hold the very record that entry j of `other` holds (the
    // task is shared, not copied); i == count() appends it. An entry that
    // already holds that record is not touched, so bringing a copy up to
    // date again costs no reference counting for the tasks that stayed.
    void shareAt(qsizetype i, const TTaskList &other, qsizetype j);
    // Drops the tasks from index n on.
    void truncate(qsizetype n);

    // How many leading tasks this list and `other` hold as the very same
    // records (a copy and its original, for one); a stretch of a block both
    // share is passed over whole.
    qsizetype sharedPrefix(const TTaskList &other) const;
    // The same for the trailing tasks, at most `limit` of them.
    qsizetype sharedSuffix(const TTaskList &other, qsizetype limit) const;

    // The index of the first task from index `from` on with that identity,
    // or -1; the keys lead to the few records worth reading.
    qsizetype indexOfID(qint64 id, qsizetype from = 0) const;

private:
    // The block holding task i and i's place in it.
    std::pair<const Block *, size_t> locate(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < count());
        size_t b = m_cursor.block.load(std::memory_order_relaxed);
        if (b >= m_blocks.size() || i < m_starts[b] || i >= blockEnd(b)) {
            b = (b + 1 < m_blocks.size() && i >= m_starts[b + 1] && i < blockEnd(b + 1))
                    ? b + 1
                    : blockOf(i);
            m_cursor.block.store(b, std::memory_order_relaxed);
        }
        return {m_blocks[b].data(), size_t(i - m_starts[b])};
    }
    qsizetype blockEnd(size_t b) const
    {
        return b + 1 < m_starts.size() ? m_starts[b + 1] : m_count;
    }
    // The block holding task i, by a search of the block starts.
    size_t blockOf(qsizetype i) const;
    // The block holding task i for a change, copied first when it is shared.
    std::pair<Block *, size_t> locateForChange(qsizetype i);
    // Appends a task to the last block, or to a new one.
    void appendEntry(Ptr record, quint64 key, quint32 generation);
    // reorder() of a list of one block that a copy shares.
    void reorderSharedBlock(const TArrangement &order);

    bool keptDay(qsizetype i, const TDateDaysParser &parse, bool due, qint64 &day) const
    {
        const auto [block, at] = locate(i);
        if (block->generation != parse.generation())
            block->startGeneration(parse.generation());
        return keptDayIn(*block, at, parse, due, day);
    }
    // The same for the task at `at` of a block whose days are `parse`'s.
    static bool keptDayIn(const Block &block, size_t at, const TDateDaysParser &parse, bool due,
                          qint64 &day)
    {
        quint64 &key = block.keys[at];
        qint32 value = dayOf(key, due);
        if (value == UnknownDay) {
            const Node &node = *block.records[at];
            qint64 parsed = 0;
            if (!parse((due ? node.DueDate : node.StartDate).text(), parsed)) {
                value = NoDay;
            } else if (!keepable(parsed)) {
                day = parsed; // out of the kept range: parsed every time
                return true;
            } else {
                value = qint32(parsed);
            }
            key = withDay(key, due, value);
        }
        if (value == NoDay)
            return false;
        day = value;
        return true;
    }
    static qint32 statusIn(const Block &block, size_t at)
    {
        const quint64 status = block.keys[at] & OtherStatus;
        return status == OtherStatus ? block.records[at]->ImageIndex : qint32(status);
    }

    // Moves every task out into `entries`, in order, and leaves the list
    // empty; gives the generation the entries' kept days belong to.
    quint32 takeEntries(std::vector<TEntry> &entries);
    // Fills the empty list with `entries`, in order, in full blocks.
    void putEntries(std::vector<TEntry> entries, quint32 generation);

    // A task was stored at index i (appended or replaced).
    void unordered(qsizetype i);
    // Same tasks, same values, same order (operator==).
    bool sameTasks(const TTaskList &other) const;
    // The tasks changed (not only their order): a new content stamp.
    void contentChanged() { m_content = NewContentStamp(); }
    static quint64 NewContentStamp();

    std::vector<BlockPtr> m_blocks;  // none empty
    std::vector<qsizetype> m_starts; // the index of each block's first task
    qsizetype m_count = 0;
    TCursor m_cursor;
    std::optional<TOrder> m_order;
    std::vector<qsizetype> m_unordered;
    // Which tasks the list holds, whatever their order: every change of the
    // tasks takes a new stamp, a sort keeps it, and a copy carries it.
    quint64 m_content = NewContentStamp();
    quint32 m_titleRanking = 0; // titleRanking()
};

// The row map: for each shown row, in row order, the index of its task.
using TRowMap = QList<qint32>;

// The current session's task list and row map (TSession), empty when the
// session begins; every part of the program works on these two.
TTaskList &TaskList();
TRowMap &RowMap();

// The session's next task identity, then counts on (1, 2, 3 ... in every run).
qint64 NextTaskID();
// The first of the session's next `count` identities, for tasks that another
// thread makes; the counting goes on after them.
qint64 NextTaskIDs(qint64 count);

// A new task with a fresh identity. startDate later than NoDate gives its date
// text; NoDate gives an empty start date.
TTaskItem NewTaskItem(qint32 status, const QString &title, const QString &recurring,
                      TDateTime dueDate, TDateTime startDate);

// The task's line of the task file, without a line end: five tab-separated
// fields (status, title, due date, start date, recurrence).
QString TaskItemToLine(const TTaskItem &item);

// Calls field(taskField, text) with the five fields of the task's line in
// file order (TaskFields), for writers that build many lines at once; the
// text is a QStringView or, for a compact text, a QLatin1StringView. The
// texts are given as they are: the writer turns a tab, CR or LF inside a
// field into a space, or the field would split the line and the task would
// be lost on the next load.
template <typename F> void ForEachLineField(const TTaskItem &item, F &&field)
{
    for (const TTaskField &taskField : TaskFields) {
        if (taskField.text) {
            taskField.text.visit(item, [&](auto text) { field(taskField, text); });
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
