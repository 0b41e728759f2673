#include "ui/tasklist/tasklistmodel.h"

#include "core/lang/langhelper.h"
#include "core/model/prefetch.h"
#include "core/model/twoatatime.h"
#include "ui/lang/accessibletexts.h"

#include <QColor>
#include <QStringList>
#include <algorithm>

namespace kelvra {

TTaskListModel::TTaskListModel(QObject *parent) : QAbstractListModel(parent) {}

int TTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

namespace {

// The row's other texts: the start date and the recurrence, where set.
QString RowDescription(const TTaskItem &task)
{
    QStringList parts;
    if (!task.StartDate.isEmpty())
        parts << msgRowStarts + QLatin1Char(' ') + task.StartDate;
    if (!task.Recurring.isEmpty())
        parts << msgRowRecurs + QLatin1Char(' ') + task.Recurring;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QVariant TTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TTaskItem &task = taskOfRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return task.Title.toString();
    case StatusRole:
        return task.ImageIndex;
    case DueDateRole:
        return task.DueDate.text();
    case StartDateRole:
        return task.StartDate.text();
    case RecurringRole:
        return task.Recurring.text();
    case TagRole:
        return taskIndexOfRow(index.row()) + 1;
    case StyleRole:
        return int(row(index.row()).style);
    case Qt::ForegroundRole:
        return QColor::fromRgba(row(index.row()).color);
    case Qt::AccessibleTextRole:
        // What a screen reader says of the row: title, due date, status.
        return task.Title + QStringLiteral(", ") + task.DueDate + QStringLiteral(", ") +
               StatusName(task.ImageIndex);
    case Qt::AccessibleDescriptionRole:
        return RowDescription(task);
    default:
        return {};
    }
}

QHash<int, QByteArray> TTaskListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(StatusRole, "status");
    names.insert(TitleRole, "title");
    names.insert(DueDateRole, "dueDate");
    names.insert(StartDateRole, "startDate");
    names.insert(RecurringRole, "recurring");
    names.insert(TagRole, "tag");
    names.insert(StyleRole, "style");
    return names;
}

void TTaskListModel::BeginRebuild(const TTaskList &list, qint64 today, QRgb defaultColor)
{
    Q_ASSERT(!m_rebuilding);
    m_rebuilding = true;
    // The new rows are built beside the shown ones: whether the view is
    // told of a reset or only of changed rows depends on how many there
    // turn out to be, and a reset must be announced before any row goes.
    m_next.taskOfRow = TRowMap();
    m_next.taskOfRow.reserve(list.count());
    // A copy costs a count per block: the rows' texts stay those of this
    // moment whatever happens to the live list until the next rebuild.
    m_next.tasks = list;
    m_next.today = today;
    m_next.defaultColor = defaultColor;
    m_keptRow = -1;
}

void TTaskListModel::EndRebuild()
{
    Q_ASSERT(m_rebuilding);
    m_rebuilding = false;
    const int rows = int(m_next.taskOfRow.size());
    // As many rows as before (a sort, a status changed): every row may show
    // another task, but the rows stay where they are, so the view repaints
    // and lays nothing out; a million rows laid out again cost a frame's
    // time several times over.
    const bool sameRows = rows > 0 && rows == count();
    if (!sameRows)
        beginResetModel();
    std::swap(m_rows, m_next);
    // The old rows' list and map go now: only one of each outlives a rebuild.
    m_next = TRows();
    m_keptRow = m_keepID != 0 ? rowOfTaskID(m_keepID) : -1;
    m_keepID = 0;
    if (sameRows)
        emit dataChanged(index(0), index(rows - 1));
    else
        endResetModel();
}

namespace {

// Task `at` of a list as TTaskList::TKeyView shows a task of a walk, for a
// look-up of one row.
class TKeyAt
{
public:
    TKeyAt(const TTaskList &list, qsizetype at, const TDateDaysParser &parse)
        : m_list(list), m_at(at), m_parse(parse)
    {}
    qint32 status() const { return m_list.status(m_at); }
    bool hasStart() const { return m_list.hasStart(m_at); }
    bool dueDay(qint64 &day) const { return m_list.dueDay(m_at, m_parse, day); }
    bool startDay(qint64 &day) const { return m_list.startDay(m_at, m_parse, day); }
    const TTaskItem &task() const { return m_list.ref(m_at); }

private:
    const TTaskList &m_list;
    qsizetype m_at;
    const TDateDaysParser &m_parse;
};

} // namespace

TTaskRow TTaskListModel::row(int r) const
{
    const qint32 index = m_rows.taskOfRow[r];
    const TDateDaysParser parse;
    const TKeyAt task(m_rows.tasks, index, parse);
    TTaskRow row;
    row.tag = index + 1;
    StyleTaskRow(row, m_rows.defaultColor, task.status() == TaskStatus::Completed,
                 RowDueDay(task, m_rows.today), RowStartDay(task, m_rows.today), m_rows.today);
    return row;
}

int TTaskListModel::rowOfTaskIndex(qsizetype task) const
{
    const auto found = std::lower_bound(m_rows.taskOfRow.begin(), m_rows.taskOfRow.end(), task);
    return found != m_rows.taskOfRow.end() && *found == task ? int(found - m_rows.taskOfRow.begin())
                                                             : -1;
}

int TTaskListModel::rowOfTaskID(qint64 id) const
{
    if (id == 0)
        return -1;
    // The first task with the identity that has a row; nearly always the
    // only one with it.
    for (qsizetype task = m_rows.tasks.indexOfID(id); task >= 0;
         task = m_rows.tasks.indexOfID(id, task + 1))
        if (const int row = rowOfTaskIndex(task); row >= 0)
            return row;
    return -1;
}

namespace {

// A walk through a list in index order, to ascending indexes.
class TTaskWalk
{
public:
    explicit TTaskWalk(const TTaskList &list) : m_task(list.begin()) {}
    const TTaskItem &to(qsizetype index)
    {
        for (; m_at < index; ++m_at)
            ++m_task;
        return *m_task;
    }

private:
    TTaskList::const_iterator m_task;
    qsizetype m_at = 0;
};

// The text fields the search box looks in.
std::vector<TTaskText> SearchedFields()
{
    std::vector<TTaskText> fields;
    for (const TTaskField &field : TaskFields)
        if (field.searched && field.text)
            fields.push_back(field.text);
    return fields;
}

} // namespace

std::vector<int> TTaskListModel::rowsFound(const TSearchMatcher &search,
                                           const std::vector<int> *among) const
{
    const int rows = among ? int(among->size()) : count();
    const auto rowOf = [among](int k) { return among ? (*among)[size_t(k)] : k; };
    const std::vector<TTaskText> fields = SearchedFields();
    // Appends the rows rowOf(from) to rowOf(to - 1) that the search finds. The
    // records and their titles lie all over the memory: two walks ahead of
    // the one that reads ask for the records, then for the titles, of the
    // rows a little further on, so that the reads seldom wait.
    const auto findAmong = [&](int from, int to, std::vector<int> &found) {
        constexpr int RecordsAhead = 16, TitlesAhead = 8;
        TTaskWalk records(m_rows.tasks), titles(m_rows.tasks), tasks(m_rows.tasks);
        for (int k = from; k < to; ++k) {
            if (k + RecordsAhead < to)
                PrefetchForRead(&records.to(m_rows.taskOfRow[rowOf(k + RecordsAhead)]));
            if (k + TitlesAhead < to)
                PrefetchForRead(titles.to(m_rows.taskOfRow[rowOf(k + TitlesAhead)]).Title.data());
            const TTaskItem &task = tasks.to(m_rows.taskOfRow[rowOf(k)]);
            if (std::any_of(fields.begin(), fields.end(), [&](const TTaskText &field) {
                    return field.visit(task, [&](auto text) { return search.foundIn(text); });
                }))
                found.push_back(rowOf(k));
        }
    };
    // Even so the reads wait on the memory most of the time, and two cores
    // wait side by side: past a few thousand rows the second half is read
    // on a thread of its own. Only reads, of records that never change.
    constexpr int OneThreadRows = 20000;
    std::vector<int> found;
    if (rows < OneThreadRows) {
        findAmong(0, rows, found);
        return found;
    }
    const int middle = rows / 2;
    std::vector<int> second;
    // Room for every row up front: the helper never allocates (so never
    // throws), the halves join without a copy of the first, and only the
    // pages that the rows found fill are ever touched.
    found.reserve(size_t(rows));
    second.reserve(size_t(rows - middle));
    TTwoAtATime::run([&] { findAmong(0, middle, found); },
                     [&] { findAmong(middle, rows, second); });
    found.insert(found.end(), second.begin(), second.end());
    return found;
}

TTaskSearchFilter::TTaskSearchFilter(QObject *parent) : QAbstractProxyModel(parent) {}

void TTaskSearchFilter::setRowsModel(TTaskListModel *rows)
{
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = rows;
    setSourceModel(rows);
    beginResetModel();
    if (rows) {
        connect(rows, &QAbstractItemModel::modelAboutToBeReset, this,
                &TTaskSearchFilter::beginResetModel);
        connect(rows, &QAbstractItemModel::modelReset, this, [this] {
            refilter();
            endResetModel();
        });
        connect(rows, &QAbstractItemModel::dataChanged, this, &TTaskSearchFilter::rowsChanged);
    }
    refilter();
    endResetModel();
}

void TTaskSearchFilter::SetSearchText(const QString &text)
{
    if (text == m_text)
        return;
    const bool narrowing =
        filtering() && !text.isEmpty() && TSearchMatcher(text).narrows(TSearchMatcher(m_text));
    beginResetModel();
    m_text = text;
    refilter(narrowing);
    endResetModel();
}

void TTaskSearchFilter::refilter(bool narrowing)
{
    m_shown = shownRows(narrowing);
}

std::vector<int> TTaskSearchFilter::shownRows(bool narrowing) const
{
    if (!filtering() || !m_rows)
        return {};
    const TSearchMatcher search(m_text);
    return narrowing ? m_rows->rowsFound(search, &m_shown) : m_rows->rowsFound(search);
}

void TTaskSearchFilter::rowsChanged()
{
    if (!filtering()) {
        if (const int rows = rowCount(); rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, 0));
        return;
    }
    // The rows' texts changed: the search looks again. When as many rows
    // show as before, the view only repaints, as it does for the rows.
    std::vector<int> shown = shownRows();
    if (shown.size() != m_shown.size() || shown.empty()) {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
        return;
    }
    m_shown = std::move(shown);
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

int TTaskSearchFilter::nearestShownRow(int source) const
{
    const int rows = rowCount();
    if (rows == 0)
        return -1;
    if (!filtering())
        return std::clamp(source, 0, rows - 1);
    const auto after = std::lower_bound(m_shown.begin(), m_shown.end(), source);
    if (after != m_shown.end() && *after == source)
        return int(after - m_shown.begin());
    return after == m_shown.begin() ? 0 : int(after - m_shown.begin()) - 1;
}

QModelIndex TTaskSearchFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column != 0)
        return {};
    return createIndex(row, column);
}

QModelIndex TTaskSearchFilter::parent(const QModelIndex &) const
{
    return {};
}

int TTaskSearchFilter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return filtering() ? int(m_shown.size()) : m_rows->count();
}

int TTaskSearchFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : 1;
}

bool TTaskSearchFilter::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex TTaskSearchFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !m_rows || proxyIndex.model() != this ||
        proxyIndex.row() >= rowCount())
        return {};
    const int row = filtering() ? m_shown[size_t(proxyIndex.row())] : proxyIndex.row();
    return m_rows->index(row, proxyIndex.column());
}

QModelIndex TTaskSearchFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || !m_rows || sourceIndex.model() != m_rows)
        return {};
    const int source = sourceIndex.row();
    if (!filtering())
        return index(source, sourceIndex.column());
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), source);
    if (found == m_shown.end() || *found != source)
        return {};
    return index(int(found - m_shown.begin()), sourceIndex.column());
}

} // namespace kelvra
