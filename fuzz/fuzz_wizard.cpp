// A wizard template line of any text: every task it makes has due and start
// dates that the program reads back as dates of years 1 to 9999.
#include "core/dates/datehelper.h"
#include "core/dates/termrule.h"
#include "core/wizard/wizardexpansion.h"
#include "core/wizard/wizardtemplates.h"
#include "fuzzsupport.h"

using namespace kelvra;
using namespace kelvra::fuzz;

namespace {

bool readsBack(const QString &text)
{
    QDate day;
    return TryParseDate(text, day) && day.year() >= 1 && day.year() <= 9999 &&
           DateText(day) == text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // The first two bytes choose the base date, within a few centuries of now;
    // the third the rule of terms and whether the matter is exempt.
    const QDate base = QDate(2026, 1, 1).addDays(qint64(data[0] << 8 | data[1]) * 4 - 131072);
    const TTermRule &rule = (data[2] & 1) ? SimpleTermRule() : LegalTermRule();
    const bool exempt = (data[2] & 2) != 0;
    const QString line = QString::fromUtf8(Bytes(data + 3, size - 3));
    SplitWizardLine(line);
    TTaskList list;
    TTaskListHistory history;
    const qsizetype made =
        ExpandWizardTemplate(list, QStringLiteral("P"), line, base, rule, exempt, history);
    Check(made == list.count(), "the count returned is the tasks made");
    for (const TTaskItem &task : list) {
        Check(readsBack(task.DueDate), "a due date reads back");
        Check(task.StartDate.isEmpty() || readsBack(task.StartDate), "a start date reads back");
    }
    return 0;
}
