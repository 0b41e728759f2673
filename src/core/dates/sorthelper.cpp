#include "dates/sorthelper.h"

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

int compareDates(const QString &leftDate, const QString &rightDate, const TTaskItem &left,
                 const TTaskItem &right, bool ascending)
{
    const qint64 l = TaskDateOrNow(leftDate).msecs;
    const qint64 r = TaskDateOrNow(rightDate).msecs;
    const int byDate = ascending ? sign(l, r) : sign(r, l);
    return byDate != 0 ? byDate : compareTitles(left.Title, right.Title);
}

// One task's sort keys, computed once per sort.
struct TSortEntry
{
    qint64 date;
    const QString *title;
    qsizetype index;
};

// The date of task i's date text as TaskDateOrNow gives it, with "now" read
// at most once per sort so that every empty or invalid date gets the same
// moment. A date alone, by far the most common text, comes from the day the
// task's record keeps, so a task is parsed once and not at every sort.
class TDateKeys
{
public:
    explicit TDateKeys(const TTaskList &list, bool start) : m_list(list), m_start(start) {}

    qint64 key(qsizetype i)
    {
        qint64 day = 0;
        if (m_start ? m_list.startDay(i, m_parse, day) : m_list.dueDay(i, m_parse, day))
            return TDateTime::fromDays(day).msecs;
        const TTaskItem &task = m_list.ref(i);
        const QString &text = m_start ? task.StartDate : task.DueDate;
        // Not a date alone: a date with a time of day, or no date at all.
        TDateTime value;
        if (!text.isEmpty() && TryParseDateTime(text, value))
            return value.msecs;
        if (!m_now)
            m_now = NowDateTime().msecs;
        return *m_now;
    }

private:
    const TTaskList &m_list;
    const bool m_start;
    const TDateDaysParser m_parse;
    std::optional<qint64> m_now;
};

template <typename Less>
void sortEntries(TTaskList &list, std::vector<TSortEntry> &entries, Less less)
{
    std::sort(entries.begin(), entries.end(), less);
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const TSortEntry &entry : entries)
        order.push_back(entry.index);
    list.reorder(order);
}

} // namespace

int TTaskCompareDueDateAsc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(left.DueDate, right.DueDate, left, right, true);
}

int TTaskCompareDueDateDesc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(left.DueDate, right.DueDate, left, right, false);
}

int TTaskCompareStartDateAsc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(left.StartDate, right.StartDate, left, right, true);
}

int TTaskCompareStartDateDesc::Compare(const TTaskItem &left, const TTaskItem &right) const
{
    return compareDates(left.StartDate, right.StartDate, left, right, false);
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

void SortTaskList(TTaskList &list, qint32 column, bool ascending)
{
    std::vector<TSortEntry> entries;
    entries.reserve(size_t(list.count()));

    if (column == SortByTitle) {
        for (qsizetype i = 0; i < list.count(); ++i)
            entries.push_back({0, &list.ref(i).Title, i});
        if (ascending) {
            sortEntries(list, entries, [](const TSortEntry &l, const TSortEntry &r) {
                return compareTitles(*l.title, *r.title) < 0;
            });
        } else {
            sortEntries(list, entries, [](const TSortEntry &l, const TSortEntry &r) {
                return compareTitles(*r.title, *l.title) < 0;
            });
        }
        return;
    }

    TDateKeys keys(list, column == SortByStartDate);
    for (qsizetype i = 0; i < list.count(); ++i)
        entries.push_back({keys.key(i), &list.ref(i).Title, i});
    // The title breaks date ties from A to Z in both directions.
    if (ascending) {
        sortEntries(list, entries, [](const TSortEntry &l, const TSortEntry &r) {
            return l.date != r.date ? l.date < r.date : compareTitles(*l.title, *r.title) < 0;
        });
    } else {
        sortEntries(list, entries, [](const TSortEntry &l, const TSortEntry &r) {
            return l.date != r.date ? l.date > r.date : compareTitles(*l.title, *r.title) < 0;
        });
    }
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
