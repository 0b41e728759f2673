#include "core/dates/sorthelper.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kelvra {

namespace {

int sign(qint64 left, qint64 right)
{
    return (left > right) - (left < right);
}

// Ordinal by UTF-16 code unit, a proper prefix first.
int compareTitles(const QString &left, const QString &right)
{
    return QStringView(left).compare(QStringView(right), Qt::CaseSensitive);
}

int compareDates(QString TTaskItem::*field, const TTaskItem &left, const TTaskItem &right,
                 bool ascending)
{
    const qint64 l = TaskDateOrNow(left.*field).msecs;
    const qint64 r = TaskDateOrNow(right.*field).msecs;
    const int byDate = ascending ? sign(l, r) : sign(r, l);
    return byDate != 0 ? byDate : compareTitles(left.Title, right.Title);
}

// The first four UTF-16 code units of a title, the first in the highest
// bits, a shorter title padded with zeros: titles whose keys differ compare
// as their keys do, so most ties on the date are broken without reading the
// titles themselves. Equal keys say nothing; the titles then decide.
quint64 titleKey(const QString &title)
{
    quint64 key = 0;
    const qsizetype n = std::min<qsizetype>(title.size(), 4);
    const auto *units = title.utf16();
    for (qsizetype k = 0; k < 4; ++k)
        key = (key << 16) | (k < n ? units[k] : 0);
    return key;
}

// One task's sort keys, computed once per sort.
struct TSortEntry
{
    qint64 date;
    quint64 titleKey;
    // The title's characters, not its record: comparing two titles then
    // reads only the characters, wherever the records lie.
    const QChar *title;
    qint32 titleSize;
    qint32 index;
};

// The date of task i's date text as TaskDateOrNow gives it, with "now" read
// at most once per sort so that every empty or invalid date gets the same
// moment. A date alone, by far the most common text, comes from the day the
// task's record keeps, so a task is parsed once and not at every sort.
class TDateKeys
{
public:
    TDateKeys(const TTaskList &list, QString TTaskItem::*field)
        : m_list(list), m_start(field == &TTaskItem::StartDate), m_field(field)
    {}

    qint64 key(qsizetype i)
    {
        qint64 day = 0;
        if (m_start ? m_list.startDay(i, m_parse, day) : m_list.dueDay(i, m_parse, day))
            return TDateTime::fromDays(day).msecs;
        return keyOfText(m_list.ref(i).*m_field);
    }
    // The same for the task a walk of the whole list is at.
    qint64 key(const TTaskList::TKeyView &task)
    {
        qint64 day = 0;
        if (m_start ? task.startDay(day) : task.dueDay(day))
            return TDateTime::fromDays(day).msecs;
        return keyOfText(task.task().*m_field);
    }
    const TDateDaysParser &parser() const { return m_parse; }

private:
    qint64 keyOfText(const QString &text)
    {
        // Not a date alone: a date with a time of day, or no date at all.
        TDateTime value;
        if (!text.isEmpty() && TryParseDateTime(text, value))
            return value.msecs;
        if (!m_now)
            m_now = NowDateTime().msecs;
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
    QString TTaskItem::*const m_field;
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
        if (m_byTitle)
            return m_ascending ? titleLess(l, r) : titleLess(r, l);
        if (l.date != r.date)
            return m_ascending ? l.date < r.date : l.date > r.date;
        // The title breaks date ties from A to Z in both directions.
        return titleLess(l, r);
    }

private:
    static bool titleLess(const TSortEntry &l, const TSortEntry &r)
    {
        if (l.titleKey != r.titleKey)
            return l.titleKey < r.titleKey;
        return QStringView(l.title, l.titleSize).compare(QStringView(r.title, r.titleSize)) < 0;
    }

    bool m_byTitle;
    bool m_ascending;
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
        const QString &title = m_list.ref(i).Title;
        return {m_byTitle ? 0 : m_keys.key(i), titleKey(title), title.constData(),
                qint32(title.size()), qint32(i)};
    }
    // The entries of every task, in order, from one walk of the list.
    std::vector<TSortEntry> all()
    {
        std::vector<TSortEntry> entries;
        entries.reserve(size_t(m_list.count()));
        m_list.forEachKey(m_keys.parser(), [&](qsizetype i, const TTaskList::TKeyView &task) {
            // The records of a large list lie all over memory, and each
            // entry needs its record and its title's characters: asking for
            // those of a few tasks ahead lets the memory work meanwhile.
            if (const TTaskItem *ahead = task.taskAhead(16)) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char *>(ahead) + sizeof(TTaskItem));
            }
            if (const TTaskItem *ahead = task.taskAhead(8))
                __builtin_prefetch(ahead->Title.constData());
            const QString &title = task.task().Title;
            entries.push_back({m_byTitle ? 0 : m_keys.key(task), titleKey(title), title.constData(),
                               qint32(title.size()), qint32(i)});
        });
        return entries;
    }
    TDateKeys &keys() { return m_keys; }

private:
    const TTaskList &m_list;
    const bool m_byTitle;
    TDateKeys m_keys;
};

// A whole sort. A list already in order, as after a command that only
// changed a status, is left as it is. A list nearly in order is split into
// the entries in order and the few out of place, which are sorted and
// merged back; anything else is sorted whole.
std::vector<qsizetype> sortedOrder(std::vector<TSortEntry> &entries, const TEntryLess &less)
{
    std::vector<qsizetype> order;
    if (std::is_sorted(entries.begin(), entries.end(), less))
        return order;
    order.reserve(entries.size());
    // A list far from its order (a new column) shows it within its first
    // entries: more steps back than the split below would take, and it is
    // sorted whole without copying entries aside first.
    const size_t mostStepsBack = entries.size() / 16;
    size_t stepsBack = 0;
    for (size_t i = 1; i < entries.size() && stepsBack <= mostStepsBack; ++i)
        stepsBack += less(entries[i], entries[i - 1]) ? 1 : 0;
    if (stepsBack > mostStepsBack) {
        std::sort(entries.begin(), entries.end(), less);
        for (const TSortEntry &entry : entries)
            order.push_back(entry.index);
        return order;
    }
    std::vector<TSortEntry> inOrder;
    std::vector<TSortEntry> outOfPlace;
    inOrder.reserve(entries.size());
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
    if (outOfPlace.size() > mostOutOfPlace) {
        std::sort(entries.begin(), entries.end(), less);
        for (const TSortEntry &entry : entries)
            order.push_back(entry.index);
        return order;
    }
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

// The sort of a list in a known order whose only tasks out of place are
// its unordered indexes: each of those is placed by a binary search among
// the others, which need no keys but the few the searches look at.
std::vector<qsizetype> placedOrder(const TTaskList &list, TEntries &keys, const TEntryLess &less)
{
    const std::vector<qsizetype> &unordered = list.unorderedIndexes();
    std::vector<TSortEntry> placed;
    placed.reserve(unordered.size());
    for (const qsizetype i : unordered)
        placed.push_back(keys.entry(i));
    std::sort(placed.begin(), placed.end(), less);

    std::vector<qsizetype> rest;
    rest.reserve(size_t(list.count()) - unordered.size());
    auto skip = unordered.cbegin();
    for (qsizetype i = 0; i < list.count(); ++i) {
        if (skip != unordered.cend() && *skip == i)
            ++skip;
        else
            rest.push_back(i);
    }

    std::vector<qsizetype> order;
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
std::vector<qsizetype> flippedOrder(const TTaskList &list, TEntries &keys, bool byTitle)
{
    const qsizetype n = list.count();
    std::vector<qsizetype> runStarts;
    qint64 lastDate = 0;
    const QString *lastTitle = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        bool newRun = i == 0;
        if (byTitle) {
            const QString &title = list.ref(i).Title;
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
    std::vector<qsizetype> order;
    order.reserve(size_t(n));
    qsizetype end = n;
    for (auto run = runStarts.rbegin(); run != runStarts.rend(); ++run) {
        for (qsizetype i = *run; i < end; ++i)
            order.push_back(i);
        end = *run;
    }
    return order;
}

bool isIdentity(const std::vector<qsizetype> &order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != qsizetype(i))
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

QString TTaskItem::*SortedField(qint32 column)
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

    std::vector<qsizetype> order;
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
        std::vector<TSortEntry> entries = keys.all();
        order = sortedOrder(entries, less);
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
