#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>
#include <QWidget>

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

// Return in `field` moves the focus to the next control instead of staying.
void LeaveFieldOnReturn(QWidget *field);

} // namespace kelvra
