#include "core/wizard/wizardexpansion.h"

#include "core/app/loghelper.h"
#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "core/wizard/wizardtemplates.h"

namespace kelvra {

TWizardPlan PlanWizardTemplate(const QString &line, QDate baseDate, const TTermRule &rule,
                               bool exempt)
{
    const QStringList fields = SplitWizardLine(line);
    TWizardPlan plan;
    plan.name = fields.value(0);
    plan.readable = fields.size() >= 3;
    if (!plan.readable)
        return plan;

    QDate previous = baseDate;
    bool chained = false;
    for (qsizetype k = 1; k + 1 < fields.size(); k += 2) {
        TWizardStep step;
        step.label = fields[k].trimmed();
        if (step.label.isEmpty())
            break;
        bool ok = false;
        step.offset = fields[k + 1].trimmed().toInt(&ok, 10);
        if (!ok)
            break;
        step.from = chained ? previous : baseDate;
        step.term = rule.compute(step.offset, step.from, exempt);
        // A date past the years a date text can hold could never be read
        // back: the step and the ones after it are not made.
        const QDate due = step.term.due;
        if (!due.isValid() || due.year() < 1 || due.year() > 9999) {
            plan.outOfYears = step.label;
            break;
        }
        if (k == 1 && step.offset >= 0)
            chained = true;
        previous = step.term.due;
        plan.steps.append(step);
    }
    return plan;
}

qsizetype ExpandWizardTemplate(TTaskList &list, const QString &prefix, const QString &line,
                               QDate baseDate, const TTermRule &rule, bool exempt,
                               TTaskListHistory &history)
{
    TakeUndoSnapshot(list, history);

    const TWizardPlan plan = PlanWizardTemplate(line, baseDate, rule, exempt);
    if (!plan.readable) {
        WriteLog(plan.name + msgWizardRowSkipped, TLogLevel::ERROR);
        return 0;
    }
    TDateTime previous = NoDate;
    for (const TWizardStep &step : plan.steps) {
        // The logging computation gives the same day as the plan; it leaves
        // in the log how each date came about.
        const TDateTime due =
            AddDaysAvoidingHolidays(step.offset, TDateTime::fromDate(step.from), rule, exempt);
        list.append(
            NewTaskItem(TaskStatus::Blue, prefix + u' ' + step.label, QString(), due, previous));
        previous = due;
    }
    if (!plan.outOfYears.isEmpty())
        WriteLog(plan.name + msgWizardStepOutOfYears.arg(plan.outOfYears), TLogLevel::ERROR);
    return plan.steps.size();
}

} // namespace kelvra
