#include "core/dates/sortentries.h"

#include "core/app/clock.h"
#include "core/model/twoatatime.h"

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

std::vector<TTitleEntry> TEntries::titles()
{
    std::vector<TTitleEntry> entries;
    const qsizetype n = m_list.count();
    entries.reserve(size_t(n));
    const auto into = [](std::vector<TTitleEntry> &to) {
        return [&to](qsizetype i, const TTaskList::TKeyView &task) {
            to.push_back({0, {}, 0, qint32(i)});
            addTitle(to.back(), task.task());
        };
    };
    // A long list's records and titles are read in two halves on two
    // cores: the reads wait on memory apart.
    if (!TTwoAtATime::worthIt(size_t(n))) {
        walk(0, n, into(entries));
        return entries;
    }
    const qsizetype half = m_list.halfWay();
    std::vector<TTitleEntry> second;
    second.reserve(size_t(n - half));
    TTwoAtATime::run([&] { walk(0, half, into(entries)); }, [&] { walk(half, n, into(second)); });
    entries.insert(entries.end(), second.begin(), second.end());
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
