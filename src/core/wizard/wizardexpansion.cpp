#include "wizard/wizardexpansion.h"

#include "app/loghelper.h"
#include "dates/datehelper.h"
#include "lang/langhelper.h"
#include "wizard/wizardtemplates.h"

namespace kelvra {

qsizetype ExpandWizardTemplate(TTaskList &list, const QString &prefix, const QString &line,
                               QDate baseDate, TTaskListHistory &history)
{
    TakeUndoSnapshot(list, history);

    const QStringList fields = SplitWizardLine(line);
    if (fields.size() < 3) {
        WriteLog(fields.value(0) + msgWizardRowSkipped, TLogLevel::ERROR);
        return 0;
    }

    const TDateTime base = TDateTime::fromDate(baseDate);
    TDateTime previous = base;
    bool chained = false;
    qsizetype added = 0;
    for (qsizetype k = 1; k + 1 < fields.size(); k += 2) {
        const QString label = fields[k].trimmed();
        if (label.isEmpty())
            break;
        bool ok = false;
        const int offset = fields[k + 1].trimmed().toInt(&ok, 10);
        if (!ok)
            break;

        const bool first = k == 1;
        const TDateTime due = AddDaysAvoidingHolidays(offset, chained ? previous : base);
        // A date past the years a date text can hold could never be read
        // back: the step and the ones chained after it are not made.
        const QDate dueDay = due.date();
        if (!dueDay.isValid() || dueDay.year() < 1 || dueDay.year() > 9999) {
            WriteLog(fields[0] + msgWizardStepOutOfYears.arg(label), TLogLevel::ERROR);
            break;
        }
        list.append(NewTaskItem(TaskStatus::Blue, prefix + u' ' + label, QString(), due,
                                first ? NoDate : previous));
        ++added;
        if (first && offset >= 0)
            chained = true;
        previous = due;
    }
    return added;
}

} // namespace kelvra
