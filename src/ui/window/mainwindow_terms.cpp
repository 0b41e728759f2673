// The rule of judicial terms in the window: its choice on the options page,
// the marks it puts on the date pickers and the wizard's preview of steps.
#include "core/dates/termrule.h"
#include "core/lang/language.h"
#include "ui/dialogs/wizardpreviewdialog.h"
#include "ui/options/optionspage.h"
#include "ui/widgets/termcalendarmarks.h"
#include "ui/window/mainwindow.h"

#include <QDateEdit>

namespace kelvra {

const TTermRule &TForm1::TermRuleInForce() const
{
    return FOptionsPage->TermRuleInForce();
}

void TForm1::cmbTermRuleChange()
{
    MarkTermDays(FPage.DateEdit1->calendarWidget(), TermRuleInForce());
}

bool TForm1::ConfirmWizardSteps(const QString &line, QDate &baseDate, bool &exempt)
{
    // A line that makes no step goes straight on, to be logged and skipped as
    // before: there is nothing to confirm.
    const TTermRule &rule = TermRuleInForce();
    if (PlanWizardTemplate(line, baseDate, rule, false).steps.isEmpty())
        return true;
    TWizardPreviewDialog dialog(line, baseDate, rule, QLocale(WindowLanguage().locale), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    baseDate = dialog.baseDate();
    exempt = dialog.exempt();
    return true;
}

} // namespace kelvra
