#include "formbuild.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kelvra {

namespace {

class TLeaveOnReturn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // A Tab press takes the widget's own way to the next control.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void LeaveFieldOnReturn(QWidget *field)
{
    field->installEventFilter(new TLeaveOnReturn(field));
}

} // namespace kelvra
