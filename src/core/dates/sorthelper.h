#pragma once

#include "core/model/taskmodel.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kelvra {

// The sort keys of the task list.
enum TSortColumn : qint32 { SortByDueDate = 0, SortByStartDate = 1, SortByTitle = 2 };

// The task field a sort column orders by (see TaskFields): a date field by
// its day, a text field by its text; any other column is the due date.
TTaskText SortedField(qint32 column);

// The orders of the task list, one class each. Compare gives a negative
// number when `left` goes first, 0 when the two are equal, a positive number
// when `right` goes first.
//
// Dates are read as TaskDateOrNow reads them: a date alone is midnight, and
// an empty or invalid text is the current moment. Equal dates fall back to
// the ascending title order in all four date orders. Titles compare by
// UTF-16 code unit, case-sensitive, so "Zeta" comes before "alpha" and a
// title before a longer title it begins.
class TTaskComparer
{
public:
    virtual ~TTaskComparer() = default;
    virtual int Compare(const TTaskItem &left, const TTaskItem &right) const = 0;
};

class TTaskCompareDueDateAsc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

class TTaskCompareDueDateDesc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

class TTaskCompareStartDateAsc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

class TTaskCompareStartDateDesc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

class TTaskCompareTitleAsc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

class TTaskCompareTitleDesc : public TTaskComparer
{
public:
    int Compare(const TTaskItem &left, const TTaskItem &right) const override;
};

// The comparer of a column (any value other than 1 and 2 is the due date)
// and direction.
std::unique_ptr<TTaskComparer> NewTaskComparer(qint32 column, bool ascending);

// Sorts the list in place by `column` (any value other than 1 and 2 sorts by
// due date) in the given direction, in the order the comparer above gives.
// Each date text is parsed at most once per sort, a date alone only once per
// task record and date format (see TTaskList::dueDay), and "now" is read
// once, so 100,000 tasks sort in a blink. Tasks that compare equal may end
// in any order. UI thread only, as TTaskList::dueDay.
void SortTaskList(TTaskList &list, qint32 column, bool ascending);

// The title ranks (TTaskList::titleRanking()) of the tasks of `list`, by
// index, as a sort by title gives them; empty when `stop` was set before
// they were done. For a thread of its own while the list is in use: it
// reads nothing but the records and their titles, and works on one core.
std::vector<quint32> RankTitles(const TTaskList &list, const std::atomic<bool> &stop);

// What a click on a sort button chose.
struct TSortChoice
{
    qint32 column = SortByDueDate;
    bool ascending = true;
    friend bool operator==(const TSortChoice &, const TSortChoice &) = default;
};

// The three sort buttons' own direction toggles, all false at start. A click
// sorts by the button's column in the direction of its toggle and then inverts
// that toggle, so each button's first click sorts descending and each button
// alternates on its own, whatever the others did.
class TSortButtons
{
public:
    // The choice of a click on the button of `column` (any value other than 1
    // and 2 is the due-date button); inverts that button's toggle.
    TSortChoice click(qint32 column);
    bool toggle(qint32 column) const;

private:
    static qsizetype buttonOf(qint32 column);
    bool m_toggles[3] = {false, false, false};
};

} // namespace kelvra
