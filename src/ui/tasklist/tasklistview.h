#pragma once

#include "core/model/taskmodel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QLineEdit;
class QListView;
class QWidget;

namespace kelvra {

class TColorFilterRect;
class TFilterNotice;
class TOptionsPage;
class TTaskListModel;
class TTaskRowDelegate;
class TTaskSearchFilter;
struct TLanguage;
struct TRowHit;

// What the task list asks of the window it sits on.
struct TTaskListHost
{
    // Runs a command so that a failure is reported and the list kept.
    std::function<void(const QString &name, const std::function<void()> &action)> runCommand;
    // The rows were rebuilt: every change of the list shows through there.
    std::function<void()> rowsRebuilt;
};

// The task page's list: its rows built from the task list through the show
// filters, the colour filter and the search box, the notice about a saved
// task those filters hide, and the selection, which follows the user's task
// by its identity whatever a rebuild does to the rows.
class TTaskListView : public QObject
{
    Q_OBJECT
public:
    // The controls are the task page's; the show filters follow the boxes
    // of `options`. The filter notice goes over the list on `page`. Owned
    // by `owner`, the window, so the rows outlive the controls' teardown.
    TTaskListView(QObject *owner, QListView *list, QLineEdit *search, TColorFilterRect *colorFilter,
                  TOptionsPage *options, QWidget *page, TTaskListHost host);

    // Rebuilds every row from the task list, focuses the list and makes the
    // user's task current (or the row that took its place).
    void RebuildListViewFromData();
    // Fits the rows' parts to the list's current width.
    void ResizeText2Width();
    // The rows' default text colour: the list palette's text colour.
    QColor ListDefaultTextColor() const;

    // Rows below are the shown rows (after the search box's filter).
    int ShownRowCount() const;
    // The task-list index of the task on shown row `row`, or -1.
    qint32 TaskIndexOfRow(int row) const;
    qint32 SelectedTaskIndex() const;
    // The identity of the task on the current row, or 0.
    qint64 CurrentTaskID() const;
    // The first row showing task `index`, or -1.
    qint32 RowOfTask(qint32 index) const;
    // Makes `row` current and selected, and scrolls to it.
    void MakeRowCurrent(int row);
    // The same without scrolling, for a row the user has just clicked.
    void SetCurrentRow(int row);
    // Makes the first row current when no row is, as a key on the list does.
    void SelectFirstRowIfNone();
    void SelectTaskRow(qint32 index);
    void SelectTaskByID(qint64 id);
    // The next rebuild makes task `id` current (a command's new or restored
    // task); 0 for none.
    void PreferTask(qint64 id) { m_preferredTaskID = id; }
    // A list loaded anew holds new identities: the next rebuild makes
    // current the task with the current row's title and due date.
    void KeepCurrentTaskByContent();

    // For clicks on the rows: points and rectangles in the list's viewport.
    TRowHit hitTestRow(QPoint viewportPoint) const;
    QRect squareRect(int row) const;
    QRect buttonRect(int row) const;

    // The show filters as last read from the options page's boxes.
    void SetShowFilters(bool completed, bool notStarted);
    void ShowCompletedChanged();
    void ShowNotStartedChanged();
    // The colour filter: -1 for none, else the one status shown.
    qint32 ColorFilterIndex() const { return m_colorFilterIndex; }
    void ResetColorFilter();

    // The tasks the list shows, in row order.
    QList<TTaskItem> VisibleTasks() const;
    // The filters in force, in words of `language`; empty: none.
    QString FilterDescription(const TLanguage &language) const;

    // Tasks the user has just made or saved: say so when the filters hide
    // them.
    void NoticeIfHidden(const QList<qint64> &ids);
    // Turns off what hides those tasks and makes the first one current.
    void ShowHiddenTasks(const QList<qint64> &ids);
    TFilterNotice *FilterNotice() const { return m_notice; }

private:
    void PaintColorFilter();
    void CycleColorFilter();
    // The search box's text changed: filter, keeping the user's task.
    void SearchTextChanged(const QString &text);

    QListView *m_list;
    QLineEdit *m_search;
    TColorFilterRect *m_colorFilter;
    TOptionsPage *m_options;
    TTaskListHost m_host;
    TTaskListModel *m_rows;      // one row per entry of the row map
    TTaskSearchFilter *m_filter; // the search box's filter; the list's model
    TTaskRowDelegate *m_painter; // paints the rows
    TFilterNotice *m_notice;

    qint32 m_colorFilterIndex = -1;
    // Mirrors of the two show boxes, read at every rebuild.
    bool m_showCompleted = false;
    bool m_showNotStarted = false;
    // The task the next rebuild makes current; 0 for none.
    qint64 m_preferredTaskID = 0;
    // The task the user had before the search, current again once shown.
    qint64 m_searchAnchorID = 0;
};

} // namespace kelvra
