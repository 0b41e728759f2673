#include "core/dates/sortentries.h"

#include "core/app/clock.h"

namespace kelvra::sorting {

qint64 TDateKeys::keyOfText(const QString &text)
{
    // Not a date alone: a date with a time of day, or no date at all.
    TDateTime value;
    if (!text.isEmpty() && TryParseDateTime(text, value))
        return MomentKey::of(value);
    return nowKey();
}

qint64 TDateKeys::nowKey()
{
    if (!m_now)
        m_now = MomentKey::of(NowDateTime());
    return *m_now;
}

TSortEntry TEntries::entry(qsizetype i)
{
    TSortEntry entry{m_byTitle ? 0 : m_keys.key(i), 0, {}, 0, qint32(i)};
    addTitle(entry, m_list.ref(i));
    return entry;
}

std::vector<TSortEntry> TEntries::all()
{
    std::vector<TSortEntry> entries;
    entries.reserve(size_t(m_list.count()));
    walk([&](qsizetype i, const TTaskList::TKeyView &task) {
        entries.push_back({m_byTitle ? 0 : m_keys.key(task), 0, {}, 0, qint32(i)});
        addTitle(entries.back(), task.task());
    });
    return entries;
}

TDatedTasks TEntries::dated(TDates &dates)
{
    TDatedTasks entries;
    entries.reserve(size_t(m_list.count()));
    dates = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    m_list.forEachKey(m_keys.parser(), [&](qsizetype, const TTaskList::TKeyView &task) {
        const qint64 date = m_keys.key(task);
        dates.least = std::min(dates.least, date);
        dates.most = std::max(dates.most, date);
        entries.push_back({date, &task.task()});
    });
    return entries;
}

} // namespace kelvra::sorting
