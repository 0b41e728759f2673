#include "core/dates/recurrencehelper.h"

#include "core/app/loghelper.h"

#include <algorithm>

namespace kelvra {

namespace {

enum class TStepUnit { None, Day, Week, Month, Year };

// The unit letters in either case; ASCII only, so that no other character
// whose case folds to one of them counts as a unit.
TStepUnit stepUnit(const QString &unit)
{
    if (unit.size() != 1)
        return TStepUnit::None;
    switch (unit.front().unicode() | 0x20) {
    case u'd':
    case u'g':
        return TStepUnit::Day;
    case u'w':
    case u's':
        return TStepUnit::Week;
    case u'm':
        return TStepUnit::Month;
    case u'y':
    case u'a':
        return TStepUnit::Year;
    default:
        return TStepUnit::None;
    }
}

[[noreturn]] void throwOutOfYears(qint32 amount, const QString &unit, TDateTime date)
{
    throw TConversionError(QStringLiteral("Moving %1 by %2%3 leaves the years 1 to 9999")
                               .arg(DateText(date))
                               .arg(amount)
                               .arg(unit)
                               .toStdString());
}

TDateTime addMonths(TDateTime date, qint64 months, qint32 amount, const QString &unit)
{
    const QDate from = date.date();
    const qint64 index = qint64(from.year()) * 12 + (from.month() - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    if (year < 1 || year > 9999)
        throwOutOfYears(amount, unit, date);
    const int month = int(index - year * 12) + 1;
    const QDate first(int(year), month, 1);
    const QDate to(int(year), month, std::min(from.day(), first.daysInMonth()));
    return TDateTime::fromDate(to, date.time());
}

void checkIndex(const TTaskList &list, qsizetype index)
{
    if (index < 0 || index >= list.count())
        throw std::out_of_range(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

TDateTime parseStrictly(const QString &text)
{
    qint64 days = 0;
    if (!ParseDateDays(text, days))
        throw TConversionError(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
    return TDateTime::fromDays(days);
}

// The task with every date stepped; an empty date stays empty. The dates are
// stepped on a copy, so a failure leaves the task alone.
TTaskItem withDatesStepped(TTaskItem task, qint32 amount, const QString &unit)
{
    for (const TTaskField &field : TaskFields) {
        if (field.kind != TTaskFieldKind::Date || field.text.isEmptyIn(task))
            continue;
        field.text.set(task, DateText(StepDate(amount, unit, parseStrictly(field.text.of(task)))));
    }
    return task;
}

} // namespace

TRecurrenceText ReadRecurrence(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    TRecurrenceText read;
    read.amountText = text.left(digits);
    bool ok = false;
    const qint32 amount = read.amountText.toInt(&ok, 10);
    if (ok)
        read.amount = amount;
    if (digits < text.size())
        read.unit = text[digits];
    return read;
}

void ThrowBadRecurrenceAmount(const QString &text, const QString &amountText)
{
    throw TConversionError(QStringLiteral("Recurrence '%1': '%2' is not a valid integer value")
                               .arg(text, amountText)
                               .toStdString());
}

TDateTime StepDate(qint32 amount, const QString &unit, TDateTime date)
{
    static const TDateTime first = TDateTime::fromDate(QDate(1, 1, 1));
    static const TDateTime pastLast = TDateTime::fromDate(QDate(9999, 12, 31)).addDays(1);

    qint64 days = 0;
    switch (stepUnit(unit)) {
    case TStepUnit::None:
        return date;
    case TStepUnit::Month:
        return addMonths(date, amount, amount, unit);
    case TStepUnit::Year:
        return addMonths(date, qint64(amount) * 12, amount, unit);
    case TStepUnit::Day:
        days = amount;
        break;
    case TStepUnit::Week:
        days = qint64(amount) * 7;
        break;
    }
    // 64-bit: even the largest amount of weeks stays far from overflowing.
    const TDateTime moved = date.addDays(days);
    if (moved < first || moved >= pastLast)
        throwOutOfYears(amount, unit, date);
    return moved;
}

void AdvanceStatus(TTaskList &list, qsizetype index, TTaskListHistory &history)
{
    if (index < 0)
        return;
    TakeUndoSnapshot(list, history);
    checkIndex(list, index);
    TTaskItem task = list.at(index);
    task.ImageIndex =
        task.ImageIndex < TaskStatus::Red ? task.ImageIndex + 1 : TaskStatus::Completed;
    list.replace(index, std::move(task));
}

void AdvanceRecurrence(TTaskList &list, qsizetype index, TTaskListHistory &history)
{
    TakeUndoSnapshot(list, history);
    checkIndex(list, index);
    const TTaskItem &task = list.ref(index);
    const TRecurrenceText recurrence = ReadRecurrence(task.Recurring);
    if (recurrence.unit.isNull())
        return; // no unit: nothing to step by
    if (!recurrence.amount)
        ThrowBadRecurrenceAmount(task.Recurring, recurrence.amountText);
    list.replace(index, withDatesStepped(task, *recurrence.amount, QString(recurrence.unit)));
}

void PostponeTask(TTaskList &list, qsizetype index, qint32 amount, const QString &unit,
                  TTaskListHistory &history)
{
    TakeUndoSnapshot(list, history);
    checkIndex(list, index);
    list.replace(index, withDatesStepped(list.at(index), amount, unit));
}

void RemoveCompletedTasks(TTaskList &list, TTaskListHistory &history)
{
    TakeUndoSnapshot(list, history);
    for (qsizetype i = list.count() - 1; i >= 0; --i) {
        if (list.ref(i).ImageIndex == TaskStatus::Completed)
            list.removeAt(i);
    }
    WriteLog(QStringLiteral("Kelvra... ") + QString::number(list.count()) +
                 QStringLiteral(" tasks"),
             TLogLevel::INFO);
}

TClickAction ClickActionForStatus(qint32 status)
{
    return status >= TaskStatus::Recurring ? TClickAction::AdvanceRecurrence
                                           : TClickAction::AdvanceStatus;
}

bool ClickOnTask(TTaskList &list, qsizetype index, TTaskListHistory &history)
{
    if (index < 0 || index >= list.count())
        return false;
    switch (ClickActionForStatus(list.ref(index).ImageIndex)) {
    case TClickAction::AdvanceStatus:
        AdvanceStatus(list, index, history);
        break;
    case TClickAction::AdvanceRecurrence:
        AdvanceRecurrence(list, index, history);
        break;
    }
    return true;
}

bool ClickOnTaskSquare(TTaskList &list, qsizetype index, TTaskListHistory &history)
{
    if (index < 0 || index >= list.count())
        return false;
    if (ClickActionForStatus(list.ref(index).ImageIndex) != TClickAction::AdvanceStatus)
        return false;
    AdvanceStatus(list, index, history);
    return true;
}

} // namespace kelvra
