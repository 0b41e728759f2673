/*
 * Previews the dated steps that a wizard line produces and explains each date before the user
 * confirms. Changing the base date or the exemption runs refresh(), which plans the line again and
 * refills the table, with TermReasonText wording the last column. After the dialog closes, the
 * caller can read the chosen date and exemption from baseDate() and exempt().
 */
#include "ui/dialogs/wizardpreviewdialog.h"

#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "ui/widgets/termcalendarmarks.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvra {

namespace {

QString signedDays(int days)
{
    // The number brings its own minus, so only the plus is added: 5 gives "+5", -3 gives "-3" and
    // 0 gives "0", each followed by the days text.
    return (days > 0 ? QStringLiteral("+") : QString()) + QString::number(days) + msgTermDays;
}

QString dayAndMonth(QDate date)
{
    return date.toString(QStringLiteral("dd/MM"));
}

} // namespace

// Joins up to three parts with "; ": the offset, the days skipped, and the move from the counted
// day to the due day. An offset of 10 with 31 skipped gives "+10" and "+31" parts. If the count
// ends on 15/08 and the due day is 17/08, a third part names both days.
QString TermReasonText(const TWizardStep &step, bool chained, const TTermRule &rule)
{
    // A step on the base day gets this text alone, without the skipped or holiday parts.
    if (step.offset == 0)
        return msgTermBaseDay;
    QStringList parts{signedDays(step.offset) + (chained ? msgTermFromPrevious : QString())};
    if (step.term.skipped > 0) {
        // The skipped days are a plain count and take the direction of the offset: an offset of
        // -15 with 4 skipped shows -4.
        const int moved = step.offset > 0 ? step.term.skipped : -step.term.skipped;
        const QString what =
            rule.kind() == TTermRuleKind::Legal ? msgTermAugustSuspended : msgTermInAugust;
        parts << what + signedDays(moved);
    }
    if (step.term.due != step.term.counted)
        parts << dayAndMonth(step.term.counted) + msgTermHoliday + dayAndMonth(step.term.due);
    return parts.join(QStringLiteral("; "));
}

TWizardPreviewDialog::TWizardPreviewDialog(const QString &line, QDate baseDate,
                                           const TTermRule &rule, const QLocale &language,
                                           QWidget *parent)
    : QDialog(parent), m_line(line), m_rule(rule), m_language(language)
{
    setObjectName(QStringLiteral("WizardPreviewDialog"));
    setWindowTitle(msgTermPreview);
    auto *layout = new QVBoxLayout(this);

    lblTemplate = new QLabel(this);
    lblTemplate->setObjectName(QStringLiteral("lblTemplate"));
    lblTemplate->setWordWrap(true);
    layout->addWidget(lblTemplate);

    auto *form = new QFormLayout;
    edtBaseDate = new QDateEdit(baseDate, this);
    edtBaseDate->setObjectName(QStringLiteral("edtBaseDate"));
    edtBaseDate->setDisplayFormat(ShortDatePattern());
    edtBaseDate->setCalendarPopup(true);
    MarkTermDays(edtBaseDate->calendarWidget(), rule);
    form->addRow(msgTermBaseDate, edtBaseDate);
    layout->addLayout(form);

    chkExempt = new QCheckBox(msgTermExempt, this);
    chkExempt->setObjectName(QStringLiteral("chkExempt"));
    // Only the legal rule knows the suspension a matter can be exempt from.
    chkExempt->setEnabled(rule.kind() == TTermRuleKind::Legal);
    layout->addWidget(chkExempt);

    lblTermRule = new QLabel(
        rule.kind() == TTermRuleKind::Legal ? msgTermRuleLegal : msgTermRuleSimple, this);
    lblTermRule->setObjectName(QStringLiteral("lblTermRule"));
    layout->addWidget(lblTermRule);

    tblSteps = new QTableWidget(0, 3, this);
    tblSteps->setObjectName(QStringLiteral("tblSteps"));
    tblSteps->setHorizontalHeaderLabels({msgTermStep, msgTermDate, msgTermWhy});
    tblSteps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblSteps->setSelectionMode(QAbstractItemView::NoSelection);
    tblSteps->verticalHeader()->hide();
    tblSteps->horizontalHeader()->setStretchLastSection(true);
    tblSteps->setMinimumWidth(560);
    layout->addWidget(tblSteps, 1);

    auto *buttons = new QDialogButtonBox(this);
    btnConfirm = buttons->addButton(msgTermConfirm, QDialogButtonBox::AcceptRole);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnCancel = buttons->addButton(msgTermCancel, QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the fields have their first values, so the table is filled once by the
    // direct call below. That call needs the label, the table and both inputs to exist.
    connect(edtBaseDate, &QDateEdit::dateChanged, this, &TWizardPreviewDialog::refresh);
    connect(chkExempt, &QCheckBox::toggled, this, &TWizardPreviewDialog::refresh);
    refresh();
    // Return confirms the plan straight away, without a detour through the date field.
    btnConfirm->setDefault(true);
    btnConfirm->setFocus();
}

QDate TWizardPreviewDialog::baseDate() const
{
    return edtBaseDate->date();
}

bool TWizardPreviewDialog::exempt() const
{
    // Under a rule that is not legal the box is disabled, so the user cannot tick it.
    return chkExempt->isChecked();
}

void TWizardPreviewDialog::refresh()
{
    // The whole plan is made anew from the current inputs, so no date from an earlier base day can
    // remain.
    m_plan = PlanWizardTemplate(m_line, baseDate(), m_rule, exempt());
    lblTemplate->setText(msgTermTemplate + m_plan.name);
    // Shrinking the count drops the rows a longer plan left behind.
    tblSteps->setRowCount(int(m_plan.steps.size()));
    for (int row = 0; row < m_plan.steps.size(); ++row) {
        const TWizardStep &step = m_plan.steps[row];
        // The first row has no step before it. For the others the first offset decides: with 0,
        // 10, 20 the second and third rows are worded as counted from the previous step, with -20,
        // -10 none is. Calling first() is fine here because the loop runs only when there are
        // steps.
        const bool chained = row > 0 && m_plan.steps.first().offset >= 0;
        const QString date = m_language.dayName(step.term.due.dayOfWeek(), QLocale::ShortFormat) +
                             u' ' + DateText(step.term.due);
        const QString cells[] = {step.label, date, TermReasonText(step, chained, m_rule)};
        // The table owns its items and deletes the old one when a cell is set again, so refreshing
        // leaks nothing.
        for (int column = 0; column < 3; ++column)
            tblSteps->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Done after the cells are filled, since the widths come from their texts.
    tblSteps->resizeColumnsToContents();
    tblSteps->horizontalHeader()->setStretchLastSection(true);
}

} // namespace kelvra
