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
