#pragma once

#include "core/wizard/wizardexpansion.h"

#include <QDialog>
#include <QLocale>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvra {

// Shows every step a wizard template will create from a base date, with its
// date, weekday and why it falls there, before anything is created. The base
// date and the exempt-matter choice can be changed right there; the steps
// follow at once. Accepted means "create these".
class TWizardPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // `language` names the weekdays.
    TWizardPreviewDialog(const QString &line, QDate baseDate, const TTermRule &rule,
                         const QLocale &language, QWidget *parent = nullptr);

    QDate baseDate() const;
    bool exempt() const;
    const TWizardPlan &plan() const { return m_plan; }

private:
    void refresh();

    QString m_line;
    const TTermRule &m_rule;
    QLocale m_language;
    TWizardPlan m_plan;

    QLabel *lblTemplate = nullptr;
    QDateEdit *edtBaseDate = nullptr;
    QCheckBox *chkExempt = nullptr;
    QLabel *lblTermRule = nullptr;
    QTableWidget *tblSteps = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Why a step falls on its date, in the current messages' language: the
// offset, the suspended days or August move, the move off a holiday.
QString TermReasonText(const TWizardStep &step, bool chained, const TTermRule &rule);

} // namespace kelvra
