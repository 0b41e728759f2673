#include "model/taskmodel.h"

namespace kelvra {

namespace {

qint64 g_nextTaskID = 1;

} // namespace

namespace {

// More tasks stored since the last sort than this, and the next sort is a
// whole one: placing each would cost more.
constexpr size_t MaxUnordered = 64;

} // namespace

void TTaskList::append(TTaskItem item)
{
    m_tasks.emplace_back(new Node(std::move(item)));
    unordered(count() - 1);
}

void TTaskList::appendParsed(TTaskItem item, const TDateDaysParser &parse,
                             std::optional<qint64> dueDay, std::optional<qint64> startDay)
{
    auto *node = new Node(std::move(item));
    node->daysGeneration = parse.generation();
    node->dueDay = dueDay ? qint32(*dueDay) : NoDay;
    node->startDay = startDay ? qint32(*startDay) : NoDay;
    m_tasks.emplace_back(node);
    unordered(count() - 1);
}

void TTaskList::insert(qsizetype i, TTaskItem item)
{
    Q_ASSERT(i >= 0 && i <= count());
    m_tasks.emplace(m_tasks.begin() + i, new Node(std::move(item)));
    // The tasks after it move up one; seldom used, so not worth following.
    forgetOrder();
}

void TTaskList::replace(qsizetype i, TTaskItem item)
{
    Q_ASSERT(i >= 0 && i < count());
    m_tasks[size_t(i)] = Ptr(new Node(std::move(item)));
    unordered(i);
}

void TTaskList::removeAt(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < count());
    m_tasks.erase(m_tasks.begin() + i);
    // The others keep their order; the stored ones after it move down one.
    if (!m_order)
        return;
    const auto at = std::lower_bound(m_unordered.begin(), m_unordered.end(), i);
    auto next = at != m_unordered.end() && *at == i ? m_unordered.erase(at) : at;
    for (; next != m_unordered.end(); ++next)
        --*next;
}

void TTaskList::clear()
{
    m_tasks.clear();
    forgetOrder();
}

void TTaskList::truncate(qsizetype n)
{
    if (n >= count())
        return;
    m_tasks.erase(m_tasks.begin() + n, m_tasks.end());
    m_unordered.erase(std::lower_bound(m_unordered.begin(), m_unordered.end(), n),
                      m_unordered.end());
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
    static TTaskList list;
    return list;
}

TRowMap &RowMap()
{
    static TRowMap map;
    return map;
}

qint32 TTaskList::parseDay(const QString &text, const TDateDaysParser &parse)
{
    qint64 day = 0;
    return parse(text, day) ? qint32(day) : NoDay;
}

void TTaskList::reorder(const std::vector<qsizetype> &order)
{
    Q_ASSERT(order.size() == m_tasks.size());
    std::vector<Ptr> sorted;
    sorted.reserve(m_tasks.size());
    for (const qsizetype i : order)
        sorted.push_back(std::move(m_tasks[size_t(i)]));
    m_tasks = std::move(sorted);
    forgetOrder();
}

qint64 NextTaskID()
{
    return g_nextTaskID++;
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
    ForEachLineField(item, [&line](QStringView field, bool first) {
        if (!first)
            line += u'\t';
        const qsizetype start = line.size();
        line += field;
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

    // The first five fields; a sixth or later one is ignored.
    QStringView fields[5];
    qsizetype found = 0;
    qsizetype start = 0;
    while (found < 5) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) {
            fields[found++] = line.mid(start);
            break;
        }
        fields[found++] = line.mid(start, tab - start);
        start = tab + 1;
    }
    if (found < 3)
        return item;

    bool ok = false;
    const int status = fields[0].toInt(&ok);
    item.ImageIndex = ok ? status : TaskStatus::Blue;
    item.Title = fields[1].toString();
    item.DueDate = fields[2].toString();
    if (found >= 4)
        item.StartDate = fields[3].toString();
    if (found >= 5)
        item.Recurring = fields[4].toString();
    return item;
}

bool IsTaskItemValid(const TTaskItem &item)
{
    return !item.Title.isEmpty() && !item.DueDate.isEmpty();
}

TDateTime TaskDateOrNow(const QString &text)
{
    return DateTimeOrNow(text);
}

qsizetype FindTaskIndexByID(const TTaskList &list, qint64 id)
{
    for (qsizetype i = 0; i < list.count(); ++i) {
        if (list.ref(i).InternalID == id)
            return i;
    }
    return -1;
}

} // namespace kelvra
