#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;

namespace kelvra {

// A small modal dialog that asks for a few texts: one labelled field per
// prompt, filled with its default, and OK and Cancel. Return is OK.
class TInputQueryDialog : public QDialog
{
    Q_OBJECT
public:
    TInputQueryDialog(const QString &caption, const QStringList &prompts,
                      const QStringList &defaults, QWidget *parent = nullptr);

    // What the fields hold, in the order of the prompts.
    QStringList values() const;
    QLineEdit *field(int i) const { return m_fields.value(i); }

private:
    QList<QLineEdit *> m_fields;
};

} // namespace kelvra
