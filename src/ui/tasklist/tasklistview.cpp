// The task list's rows: building them with their filters and colours, the
// colour filter, and the selection operations that lead from a row to its
// task and back.
#include "ui/tasklist/tasklistview.h"

#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "ui/options/optionspage.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tasklist/filternotice.h"
#include "ui/tasklist/listviewhelper.h"
#include "ui/tasklist/taskrowdelegate.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <algorithm>
#include <utility>

namespace kelvra {

TTaskListView::TTaskListView(QObject *owner, QListView *list, QLineEdit *search,
                             TColorFilterRect *colorFilter, TOptionsPage *options, QWidget *page,
                             TTaskListHost host)
    : QObject(owner), m_list(list), m_search(search), m_colorFilter(colorFilter),
      m_options(options), m_host(std::move(host)), m_rows(new TTaskListModel(this)),
      m_filter(new TTaskSearchFilter(this)), m_painter(new TTaskRowDelegate(this)),
      m_notice(new TFilterNotice(page))
{
    m_filter->setRowsModel(m_rows);
    m_list->setModel(m_filter);
    m_list->setItemDelegate(m_painter);
    m_list->setSpacing(0);
    // Rows are exactly as wide as the list; nothing scrolls sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_painter->watchList(m_list);
    connect(m_painter, &TTaskRowDelegate::listResized, this, &TTaskListView::ResizeText2Width);

    connect(m_options, &TOptionsPage::showCompletedToggled, this,
            &TTaskListView::ShowCompletedChanged);
    connect(m_options, &TOptionsPage::showNotStartedToggled, this,
            &TTaskListView::ShowNotStartedChanged);
    connect(m_search, &QLineEdit::textChanged, this, &TTaskListView::SearchTextChanged);

    // The notice about a saved task that the filters hide sits right over
    // the rows it speaks of.
    if (auto *layout = qobject_cast<QBoxLayout *>(page->layout()))
        layout->insertWidget(layout->indexOf(m_list), m_notice);
    connect(m_notice, &TFilterNotice::showRequested, this, [this](const QList<qint64> &ids) {
        m_host.runCommand(QStringLiteral("Show"), [&] { ShowHiddenTasks(ids); });
    });

    connect(m_colorFilter, &TColorFilterRect::clicked, this, &TTaskListView::CycleColorFilter);
    // The button's hint promises that a long click resets the filter.
    connect(m_colorFilter, &TColorFilterRect::longClicked, this, [this] {
        ResetColorFilter();
        RebuildListViewFromData();
    });
    PaintColorFilter();
}

QColor TTaskListView::ListDefaultTextColor() const
{
    const QColor text = m_list->palette().color(QPalette::Text);
    return text.isValid() ? text : QColor::fromRgba(DefaultRowTextColor);
}

void TTaskListView::RebuildListViewFromData()
{
    // The task the user sees stays current whatever the rebuild does to the
    // rows; when it is gone (deleted), the row that took its place, or the
    // last row when it was the last.
    const qint64 current = CurrentTaskID();
    const int currentRow = m_list->currentIndex().row();
    const qint64 wanted = std::exchange(m_preferredTaskID, 0);
    m_rows->KeepRowOf(wanted != 0 ? wanted : current);
    FillTaskRows(*m_rows, TaskList(), ListDefaultTextColor().rgba(), m_showCompleted,
                 m_showNotStarted, m_colorFilterIndex);
    m_host.rowsRebuilt();
    // Behind another page the list takes no keys: the focus stays where the
    // user is (a show box on the options page rebuilds the rows too).
    if (m_list->isVisible())
        m_list->setFocus();
    const int rows = m_filter->rowCount();
    if (rows == 0)
        return;
    int row = -1;
    if (m_rows->keptRow() >= 0)
        row = m_filter->mapFromSource(m_rows->index(m_rows->keptRow(), 0)).row();
    if (row < 0)
        row = std::clamp(currentRow, 0, rows - 1);
    MakeRowCurrent(row);
}

void TTaskListView::MakeRowCurrent(int row)
{
    const QModelIndex item = m_filter->index(row, 0);
    if (!item.isValid())
        return;
    m_list->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(item);
}

void TTaskListView::SetCurrentRow(int row)
{
    m_list->selectionModel()->setCurrentIndex(m_filter->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect);
}

void TTaskListView::SelectFirstRowIfNone()
{
    if (!m_list->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_list->setCurrentIndex(m_filter->index(0, 0));
}

qint64 TTaskListView::CurrentTaskID() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return 0;
    const int source = m_filter->mapToSource(current).row();
    return source >= 0 && source < m_rows->count() ? m_rows->taskOfRow(source).InternalID : 0;
}

void TTaskListView::SearchTextChanged(const QString &text)
{
    // The task the user had before the search stays theirs: current while
    // the search shows it, current again once the search lets it show.
    if (const qint64 current = CurrentTaskID())
        m_searchAnchorID = current;
    const QModelIndex current = m_list->currentIndex();
    const int currentSource = current.isValid() ? m_filter->mapToSource(current).row() : -1;
    m_filter->SetSearchText(text);
    const int rows = m_filter->rowCount();
    if (rows == 0)
        return;
    const int anchor = m_rows->rowOfTaskID(m_searchAnchorID);
    const int row = anchor >= 0 ? m_filter->mapFromSource(m_rows->index(anchor, 0)).row() : -1;
    if (row >= 0) {
        MakeRowCurrent(row);
    } else if (currentSource < 0) {
        MakeRowCurrent(0);
    } else {
        // The current row was hidden: the nearest shown row above it (else
        // below) becomes current, unselected, as when its row goes away.
        const QModelIndex nearest = m_filter->index(m_filter->nearestShownRow(currentSource), 0);
        m_list->selectionModel()->setCurrentIndex(nearest, QItemSelectionModel::NoUpdate);
        m_list->scrollTo(nearest);
    }
}

void TTaskListView::ResizeText2Width()
{
    m_painter->ResizeText2Width(m_list->width(), m_list->font());
    m_list->viewport()->update();
}

void TTaskListView::SetShowFilters(bool completed, bool notStarted)
{
    m_showCompleted = completed;
    m_showNotStarted = notStarted;
}

void TTaskListView::ShowCompletedChanged()
{
    m_showCompleted = m_options->ShowCompleted();
    RebuildListViewFromData();
}

void TTaskListView::ShowNotStartedChanged()
{
    m_showNotStarted = m_options->ShowNotStarted();
    RebuildListViewFromData();
}

void TTaskListView::PaintColorFilter()
{
    if (m_colorFilterIndex < 0) {
        m_colorFilter->SetFilterColor(QColor());
        m_colorFilter->SetStrokeColor(QColor::fromRgba(ColorFilterStrokeOff));
    } else {
        m_colorFilter->SetFilterColor(StatusColor(m_colorFilterIndex));
        m_colorFilter->SetStrokeColor(QColor::fromRgba(ColorFilterStrokeOn));
    }
}

void TTaskListView::ResetColorFilter()
{
    m_colorFilterIndex = -1;
    PaintColorFilter();
}

void TTaskListView::CycleColorFilter()
{
    ++m_colorFilterIndex;
    if (m_colorFilterIndex > TaskStatus::Recurring)
        m_colorFilterIndex = -1;
    PaintColorFilter();
    RebuildListViewFromData();
}

int TTaskListView::ShownRowCount() const
{
    return m_filter->rowCount();
}

qint32 TTaskListView::TaskIndexOfRow(int row) const
{
    if (row < 0 || row >= m_filter->rowCount())
        return -1;
    const int source = m_filter->mapToSource(m_filter->index(row, 0)).row();
    if (source < 0 || source >= m_rows->count())
        return -1;
    return m_rows->taskIndexOfRow(source);
}

qint32 TTaskListView::SelectedTaskIndex() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? TaskIndexOfRow(current.row()) : -1;
}

qint32 TTaskListView::RowOfTask(qint32 index) const
{
    if (index < 0)
        return -1;
    const int source = m_rows->rowOfTaskIndex(index);
    if (source < 0)
        return -1;
    // A row the search box hides is no row of the list.
    const QModelIndex shown = m_filter->mapFromSource(m_rows->index(source, 0));
    return shown.isValid() ? shown.row() : -1;
}

void TTaskListView::SelectTaskRow(qint32 index)
{
    const int row = RowOfTask(index);
    if (row >= 0)
        MakeRowCurrent(row);
}

void TTaskListView::KeepCurrentTaskByContent()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    const int source = m_filter->mapToSource(current).row();
    if (source < 0 || source >= m_rows->count())
        return;
    // The rows still hold the records they were built from.
    const TTaskItem &seen = m_rows->taskOfRow(source);
    if (FindTaskIndexByID(TaskList(), seen.InternalID) >= 0)
        return;
    for (const TTaskItem &task : TaskList())
        if (task.Title == seen.Title && task.DueDate == seen.DueDate) {
            m_preferredTaskID = task.InternalID;
            return;
        }
}

void TTaskListView::SelectTaskByID(qint64 id)
{
    if (id != 0)
        SelectTaskRow(qint32(FindTaskIndexByID(TaskList(), id)));
}

TRowHit TTaskListView::hitTestRow(QPoint viewportPoint) const
{
    TRowHit hit;
    // Rows scrolled out of sight are not under any point of the window.
    if (!m_list->viewport()->rect().contains(viewportPoint))
        return hit;
    const QModelIndex item = m_list->indexAt(viewportPoint);
    if (!item.isValid())
        return hit;
    hit.row = item.row();
    hit.task = TaskIndexOfRow(hit.row);
    hit.part =
        m_painter->partAt(m_list->visualRect(item), viewportPoint,
                          item.data(TTaskListModel::RecurringRole).toString(), m_list->font());
    return hit;
}

QRect TTaskListView::squareRect(int row) const
{
    const QRect rect = m_list->visualRect(m_filter->index(row, 0));
    return rect.isValid() ? m_painter->squareRect(rect) : QRect();
}

QRect TTaskListView::buttonRect(int row) const
{
    const QRect rect = m_list->visualRect(m_filter->index(row, 0));
    return rect.isValid() ? m_painter->buttonRect(rect) : QRect();
}

QList<TTaskItem> TTaskListView::VisibleTasks() const
{
    QList<TTaskItem> tasks;
    tasks.reserve(m_filter->rowCount());
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const int source = m_filter->mapToSource(m_filter->index(row, 0)).row();
        tasks << m_rows->taskOfRow(source);
    }
    return tasks;
}

QString TTaskListView::FilterDescription(const TLanguage &language) const
{
    QStringList parts;
    if (!m_showCompleted)
        parts << language.text("completati nascosti");
    if (!m_showNotStarted)
        parts << language.text("non iniziati nascosti");
    if (m_colorFilterIndex >= 0) {
        static const char *const colours[] = {"grigio",    "blu",   "giallo",
                                              "arancione", "rosso", "verde"};
        parts << language.text("solo colore ") + language.text(colours[m_colorFilterIndex]);
    }
    if (const QString search = m_filter->searchText(); !search.isEmpty())
        parts << language.text("ricerca \"%1\"").arg(search);
    return parts.join(QStringLiteral(", "));
}

void TTaskListView::NoticeIfHidden(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // Saving one task makes it current when it has a row: asking for the
    // current row's task costs nothing, whatever the list's length.
    QList<qint64> hidden;
    if (ids.size() == 1) {
        if (CurrentTaskID() != ids.first())
            hidden = ids;
    } else {
        QSet<qint64> shown;
        for (int row = 0; row < m_filter->rowCount(); ++row)
            shown.insert(
                m_rows->taskOfRow(m_filter->mapToSource(m_filter->index(row, 0)).row()).InternalID);
        for (qint64 id : ids)
            if (!shown.contains(id))
                hidden << id;
    }
    // A task that is gone is not hidden.
    hidden.removeIf([](qint64 id) { return FindTaskIndexByID(TaskList(), id) < 0; });
    if (hidden.isEmpty())
        return;
    const QString text =
        hidden.size() == 1
            ? msgHiddenTask.arg(TaskList().ref(FindTaskIndexByID(TaskList(), hidden.first())).Title)
            : msgHiddenTasks.arg(hidden.size());
    m_notice->Announce(text, msgShowHidden, hidden);
}

void TTaskListView::ShowHiddenTasks(const QList<qint64> &ids)
{
    // Only what hides these tasks is turned off; the rest of the user's
    // filtering stays.
    bool completed = false;
    bool notStarted = false;
    bool colour = false;
    const QDate today = Today();
    for (qint64 id : ids) {
        const qsizetype index = FindTaskIndexByID(TaskList(), id);
        if (index < 0)
            continue;
        const TTaskItem &task = TaskList().ref(index);
        completed |= task.ImageIndex == TaskStatus::Completed;
        TDateTime start;
        notStarted |= !task.StartDate.isEmpty() && TryParseDateTime(task.StartDate, start) &&
                      today < start.date();
        colour |= m_colorFilterIndex >= 0 && m_colorFilterIndex != task.ImageIndex;
    }
    if (colour)
        ResetColorFilter();
    if (!m_search->text().isEmpty())
        m_search->clear();
    // Quietly: the one rebuild below follows both boxes.
    if (completed) {
        m_options->SetShowCompleted(true, true);
        m_showCompleted = true;
    }
    if (notStarted) {
        m_options->SetShowNotStarted(true, true);
        m_showNotStarted = true;
    }
    for (qint64 id : ids)
        if (FindTaskIndexByID(TaskList(), id) >= 0) {
            m_preferredTaskID = id;
            break;
        }
    RebuildListViewFromData();
}

} // namespace kelvra
