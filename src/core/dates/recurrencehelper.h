#pragma once

#include "core/dates/datehelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace kelvra {

// A text that should hold a number or a date and does not, or a date step
// that would leave the years 1 to 9999. It ends the operation and reaches the
// user through the application's error report; the task stays as it was.
class TConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A recurrence text ("3m", "15g") read once for every user of it, so the
// list's step and the edit popup never disagree about a text: its leading
// decimal digits are the amount, the character after them the unit.
struct TRecurrenceText
{
    QString amountText;           // the leading digits; empty when there are none
    std::optional<qint32> amount; // none: no digits, or more than an integer holds
    QChar unit;                   // null: the text ends after the digits (or is empty)
};
TRecurrenceText ReadRecurrence(const QString &text);

// The error of a recurrence text whose amount is not an integer.
[[noreturn]] void ThrowBadRecurrenceAmount(const QString &text, const QString &amountText);

// The date moved by `amount` units: "d" or "g" days, "w" or "s" weeks, "m"
// months, "y" or "a" years, in either case. A month or year step keeps the
// day of the month, or takes the target month's last day when it is shorter.
// The time of day stays. Any other unit text returns the date unchanged.
// Throws TConversionError when the result would leave the years 1 to 9999.
TDateTime StepDate(qint32 amount, const QString &unit, TDateTime date);

// Every operation below that changes the list takes an undo snapshot into
// `history` first. An index outside the list throws std::out_of_range after
// the snapshot.

// Moves the task at `index` one step along the status cycle blue, yellow,
// orange, red, completed, blue (any status of 4 or more becomes completed).
// A negative index does nothing.
void AdvanceStatus(TTaskList &list, qsizetype index, TTaskListHistory &history = UndoHistory());

// Moves the due and start dates of the task at `index` by its recurrence
// text (digits, then a unit letter; anything after it is ignored). Without a
// unit letter nothing moves. A recurrence that does not begin with a digit or
// a date text that is not a date throws TConversionError and leaves the task
// unchanged. An empty date stays empty; the dates are rewritten as date text
// even when the unit is unknown.
void AdvanceRecurrence(TTaskList &list, qsizetype index, TTaskListHistory &history = UndoHistory());

// Moves the due and start dates of the task at `index` by `amount` units, as
// StepDate. A date text that is not a date throws TConversionError and leaves
// the task unchanged.
void PostponeTask(TTaskList &list, qsizetype index, qint32 amount, const QString &unit,
                  TTaskListHistory &history = UndoHistory());

// Removes every completed task, keeping the others in their order, and logs
// how many are left.
void RemoveCompletedTasks(TTaskList &list, TTaskListHistory &history = UndoHistory());

// What a click on a task does for its status: an ordinary task moves along
// the status cycle, a recurring one (status 5 or more) to its next occurrence.
enum class TClickAction { AdvanceStatus, AdvanceRecurrence };
TClickAction ClickActionForStatus(qint32 status);

// A click on the task at `index` (the Return key, the popup's click button):
// AdvanceStatus or AdvanceRecurrence as its status says. An index outside the
// list does nothing. True when the list was changed, so a refresh is due; a
// failure throws as the operation does.
bool ClickOnTask(TTaskList &list, qsizetype index, TTaskListHistory &history = UndoHistory());

// A click on the coloured square of the task at `index`: an ordinary task
// moves along the status cycle; a recurring task, or an index outside the
// list, is left alone without a snapshot. True when the list was changed.
bool ClickOnTaskSquare(TTaskList &list, qsizetype index, TTaskListHistory &history = UndoHistory());

} // namespace kelvra
