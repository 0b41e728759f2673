/*
 * Builds a dialog with one label and text field per prompt and hands the texts back in the same
 * order. The fields are filled from the defaults at construction, and values() reads them at any
 * time, so the caller must look at the dialog's result to tell OK from Cancel.
 */
#include "ui/dialogs/inputquerydialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

TInputQueryDialog::TInputQueryDialog(const QString &caption, const QStringList &prompts,
                                     const QStringList &defaults, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputQuery"));
    setWindowTitle(caption);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        auto *label = new QLabel(prompts[i], this);
        // Prompts are the program's own texts, but shown as they are.
        label->setTextFormat(Qt::PlainText);
        // With fewer defaults than prompts, value(i) gives an empty text instead of reading past
        // the end. Defaults beyond the last prompt are ignored.
        auto *field = new QLineEdit(defaults.value(i), this);
        field->setObjectName(QStringLiteral("InputQueryField%1").arg(i));
        label->setBuddy(field);
        column->addWidget(label);
        column->addWidget(field);
        m_fields << field;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(300);
    // The prompts may be empty, and first() must not be called on an empty list. Selecting the
    // text lets typing replace the default at once.
    if (!m_fields.isEmpty()) {
        m_fields.first()->setFocus();
        m_fields.first()->selectAll();
    }
}

QStringList TInputQueryDialog::values() const
{
    QStringList texts;
    for (const QLineEdit *field : m_fields)
        texts << field->text();
    return texts;
}

} // namespace kelvra
