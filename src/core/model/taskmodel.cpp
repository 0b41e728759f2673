#include "core/model/taskmodel.h"

#include "core/app/session.h"

namespace kelvra {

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
    const auto keepable = [](const std::optional<qint64> &day) {
        return !day || (*day > NoDay && *day <= LastDay);
    };
    if (parse.generation() <= LastKeptGeneration && keepable(dueDay) && keepable(startDay)) {
        node->startGeneration(parse.generation());
        node->setDay(true, dueDay ? qint32(*dueDay) : NoDay);
        node->setDay(false, startDay ? qint32(*startDay) : NoDay);
    }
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
    return TSession::current().tasks();
}

TRowMap &RowMap()
{
    return TSession::current().rows();
}

bool TTaskList::sharesAllRecordsWith(const TTaskList &other) const
{
    if (m_tasks.size() != other.m_tasks.size())
        return false;
    const auto records = [](const std::vector<Ptr> &tasks) {
        std::vector<const Node *> sorted;
        sorted.reserve(tasks.size());
        for (const Ptr &task : tasks)
            sorted.push_back(task.data());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    return records(m_tasks) == records(other.m_tasks);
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
    return TSession::current().takeTaskID();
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
    ForEachLineField(item, [&line](const TTaskField &field, QStringView text) {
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
    for (qsizetype i = 0; i < list.count(); ++i) {
        if (list.ref(i).InternalID == id)
            return i;
    }
    return -1;
}

} // namespace kelvra
