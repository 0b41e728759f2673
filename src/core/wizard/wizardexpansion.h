#pragma once

#include "core/dates/termrule.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kelvra {

// One step of a template as it will be created.
struct TWizardStep
{
    QString label;     // trimmed
    int offset = 0;    // days, as the template gives them
    QDate from;        // the date the offset counts from
    TTermOutcome term; // term.due is the step's due date
};

// What a template line gives from a base date, without creating anything.
struct TWizardPlan
{
    QString name;
    bool readable = false; // the line has a name and at least one step pair
    // The label of the step the plan stopped at because its date falls
    // outside the years 1 to 9999; empty when none did.
    QString outOfYears;
    QList<TWizardStep> steps;
};

// Reads a wizard template line (name; label; offset; label; offset ...) and
// computes each step's date under `rule`. When the first offset is negative,
// every offset counts from `baseDate` (the steps around a hearing);
// otherwise each later offset counts from the previous step's date (a chain
// of terms). An empty label, an offset that is not a whole number or a date
// outside the years 1 to 9999 ends the steps there. Logs nothing.
TWizardPlan PlanWizardTemplate(const QString &line, QDate baseDate, const TTermRule &rule,
                               bool exempt);

// Appends the template's tasks to the list, after one undo snapshot: a blue
// task per step, titled `prefix` + " " + the label, due on the step's date
// and, from the second step on, starting on the previous step's date. A line
// with fewer than three fields makes nothing, and a step outside the years 1
// to 9999 ends the tasks; both are logged at ERROR. Returns the number of
// tasks appended.
qsizetype ExpandWizardTemplate(TTaskList &list, const QString &prefix, const QString &line,
                               QDate baseDate, const TTermRule &rule, bool exempt = false,
                               TTaskListHistory &history = UndoHistory());

} // namespace kelvra
