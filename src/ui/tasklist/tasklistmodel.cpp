#include "ui/tasklist/tasklistmodel.h"

#include "core/lang/langhelper.h"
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
    const TTaskRow &r = row(index.row());
    const TTaskItem &task = m_tasks.ref(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return task.Title;
    case StatusRole:
        return task.ImageIndex;
    case DueDateRole:
        return task.DueDate;
    case StartDateRole:
        return task.StartDate;
    case RecurringRole:
        return task.Recurring;
    case TagRole:
        return r.tag;
    case StyleRole:
        return int(r.style);
    case Qt::ForegroundRole:
        return QColor::fromRgba(r.color);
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

void TTaskListModel::BeginRebuild(const TTaskList &list)
{
    Q_ASSERT(!m_rebuilding);
    beginResetModel();
    m_rebuilding = true;
    m_rows.clear();
    m_rows.reserve(size_t(list.count()));
    m_source = &list;
    m_keptRow = -1;
}

TTaskRow &TTaskListModel::AppendRow(qint32 task)
{
    Q_ASSERT(m_rebuilding && task >= 0 && task < m_source->count());
    // Taken while the loop over the list has the record at hand; a row that
    // shows the same record as before costs nothing.
    const qint32 r = qint32(m_rows.size());
    m_tasks.shareAt(r, *m_source, task);
    if (m_keepID != 0 && m_source->ref(task).InternalID == m_keepID)
        m_keptRow = r;
    return m_rows.emplace_back();
}

void TTaskListModel::EndRebuild()
{
    Q_ASSERT(m_rebuilding);
    m_tasks.truncate(qsizetype(m_rows.size()));
    m_source = nullptr;
    m_rebuilding = false;
    m_keepID = 0;
    endResetModel();
}

int TTaskListModel::rowOfTaskID(qint64 id) const
{
    if (id == 0)
        return -1;
    for (int r = 0; r < count(); ++r)
        if (m_tasks.ref(r).InternalID == id)
            return r;
    return -1;
}

int TTaskListModel::firstRowWithTag(qint32 tag) const
{
    for (int r = 0; r < count(); ++r) {
        if (m_rows[size_t(r)].tag == tag)
            return r;
    }
    return -1;
}

bool TTaskListModel::rowContains(int r, const QString &text) const
{
    const TTaskItem &task = taskOfRow(r);
    return std::any_of(TaskFields.begin(), TaskFields.end(), [&](const TTaskField &field) {
        return field.searched && field.text &&
               (task.*field.text).contains(text, Qt::CaseInsensitive);
    });
}

TTaskSearchFilter::TTaskSearchFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows keep the task list's order; the proxy only hides rows.
    setDynamicSortFilter(false);
}

void TTaskSearchFilter::setRowsModel(TTaskListModel *rows)
{
    m_rows = rows;
    setSourceModel(rows);
}

void TTaskSearchFilter::SetSearchText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateRowsFilter();
}

bool TTaskSearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_text.isEmpty() || sourceParent.isValid() || !m_rows)
        return true;
    return sourceRow < m_rows->count() && m_rows->rowContains(sourceRow, m_text);
}

} // namespace kelvra
