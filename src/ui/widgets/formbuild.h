#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace kelvra {

// A new control of type T with its form name as objectName.
template <typename T> T *Make(QWidget *parent, const char *name)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A flat tool button that shows only a picture, with its hint.
inline QToolButton *MakeIconButton(QWidget *parent, const char *name, const QString &hint,
                                   const QIcon &icon, QSize size = QSize(36, 32))
{
    auto *button = Make<QToolButton>(parent, name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(size);
    button->setAutoRaise(true);
    return button;
}

// A label and a check box with their design captions, which the language
// switch translates.
QLabel *DesignLabel(QWidget *parent, const char *name, const char *caption);
QCheckBox *DesignCheckBox(QWidget *parent, const char *name, const char *caption);

// Return in `field` moves the focus to the next control instead of staying.
void LeaveFieldOnReturn(QWidget *field);

} // namespace kelvra
