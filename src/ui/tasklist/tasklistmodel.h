#pragma once

#include "core/model/taskmodel.h"
#include "ui/tasklist/searchmatcher.h"
#include "ui/tasklist/taskrowstyle.h"

#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QRgb>
#include <vector>

namespace kelvra {

// The rows of the task list: one per entry of the row map, rebuilt whole.
// A rebuild that keeps the number of rows (a sort, a status changed) says
// once that every row changed, so the view only repaints; one that changes
// it resets the model once, and the view lays out its rows again. Either
// way no widget is touched per row.
//
// A row is its task's index alone. Its texts are those of the task record
// it was built from, which the model keeps, and its look is worked out from
// that task and the day and colour of the rebuild whenever it is asked for,
// so a row never changes until the next rebuild, whatever happens to the
// live list in between, and a million rows cost no more than their map.
class TTaskListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum TRole {
        StatusRole = Qt::UserRole + 1, // int 0..5
        TitleRole,                     // QString
        DueDateRole,                   // QString, as stored
        StartDateRole,                 // QString, as stored
        RecurringRole,                 // QString, empty when the task does not recur
        TagRole,                       // int, task index + 1
        StyleRole,                     // int, TRowFontStyle bits
    };

    explicit TTaskListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A rebuild: BeginRebuild starts new rows aside and keeps a copy of
    // `list` (its blocks shared, not copied), with the day
    // (TDateTime::day()) and the default text colour the rows' looks follow;
    // AppendRow adds a row showing task `task` of it; EndRebuild shows the
    // new rows in place of the old. Tasks are appended in ascending index
    // order. Until EndRebuild the model shows the old rows.
    void BeginRebuild(const TTaskList &list, qint64 today, QRgb defaultColor);
    void AppendRow(qint32 task)
    {
        Q_ASSERT(m_rebuilding && task >= 0 && task < m_next.tasks.count());
        Q_ASSERT(m_next.taskOfRow.isEmpty() || m_next.taskOfRow.back() < task);
        m_next.taskOfRow.append(task);
    }
    void EndRebuild();
    // The next rebuild notes the row of the task with that identity as it
    // ends, from a walk of the list's keys (TTaskList::indexOfID), before
    // the view is told of the new rows.
    void KeepRowOf(qint64 id) { m_keepID = id; }
    // The row the last rebuild gave that task, or -1.
    int keptRow() const { return m_keptRow; }

    int count() const { return int(m_rows.taskOfRow.size()); }
    // For each row, its task's index in the list of the last rebuild.
    const TRowMap &rowMap() const { return m_rows.taskOfRow; }
    // Row r's look. UI thread only: it reads the days the list keeps.
    TTaskRow row(int r) const;
    qint32 taskIndexOfRow(int r) const { return m_rows.taskOfRow[r]; }
    // The task whose texts row r shows.
    const TTaskItem &taskOfRow(int r) const { return m_rows.tasks.ref(m_rows.taskOfRow[r]); }
    // The first row showing the task with that identity, or -1.
    int rowOfTaskID(qint64 id) const;
    // The row showing the task at that index of the rebuilt list, or -1.
    int rowOfTaskIndex(qsizetype task) const;
    // The rows whose title, dates or recurrence contain the search text,
    // ascending; only those of `among` (ascending) when given.
    std::vector<int> rowsFound(const TSearchMatcher &search,
                               const std::vector<int> *among = nullptr) const;

private:
    // What one rebuild made.
    struct TRows
    {
        TTaskList tasks;   // the list as it was at the rebuild: the rows' tasks
        TRowMap taskOfRow; // for each row, its task's index in `tasks`; ascending
        qint64 today = 0;  // the day of the rebuild
        QRgb defaultColor = DefaultRowTextColor;
    };
    TRows m_rows; // shown
    TRows m_next; // being rebuilt
    bool m_rebuilding = false;
    qint64 m_keepID = 0;
    int m_keptRow = -1;
};

// The search box's filter over the rows: a row shows when its title, due
// date, start date or recurrence contains the search text, ignoring case.
// Rows keep their order. Without a search text every row shows as it is,
// with no mapping to build; a new text or a rebuild of the rows resets
// the model once, so the view lays out once whatever the number of rows,
// or, when as many rows show as before, says once that all changed.
class TTaskSearchFilter : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TTaskSearchFilter(QObject *parent = nullptr);

    // The rows model only ever resets or changes all its rows at once (see
    // TTaskListModel), so those are the only changes followed.
    void setRowsModel(TTaskListModel *rows);
    TTaskListModel *rowsModel() const { return m_rows; }

    // A text that holds the one before (the user typed on) looks again only
    // among the rows shown for that one.
    void SetSearchText(const QString &text);
    QString searchText() const { return m_text; }

    // The shown row nearest to source row `source` (shown or not): the last
    // one before it, else the first after it; -1 when no row shows.
    int nearestShownRow(int source) const;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    // Finds the shown rows again for the current text and rows; with
    // `narrowing`, among the rows shown now.
    void refilter(bool narrowing = false);
    // The source rows that refilter() would show, leaving the shown ones be.
    std::vector<int> shownRows(bool narrowing = false) const;
    // Follows a rebuild of the rows that kept their number.
    void rowsChanged();
    bool filtering() const { return !m_text.isEmpty(); }

    TTaskListModel *m_rows = nullptr;
    QString m_text;
    std::vector<int> m_shown; // with a search text: the source rows shown, ascending
};

} // namespace kelvra
