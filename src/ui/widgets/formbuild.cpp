/*
 * Builds named, captioned controls for forms and lets Return leave a field by way of an event
 * filter that turns it into Tab.
 */
#include "ui/widgets/formbuild.h"

#include "ui/lang/captions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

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
                // The Tab passes through this same filter, which lets it by because it is neither
                // Return nor Enter.
                QCoreApplication::sendEvent(watched, &tab);
                // The Return is consumed here, so it does not reach a dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void LeaveFieldOnReturn(QWidget *field)
{
    // The field is the filter's parent and deletes it.
    field->installEventFilter(new TLeaveOnReturn(field));
}

QLabel *DesignLabel(QWidget *parent, const char *name, const char *caption)
{
    auto *label = Make<QLabel>(parent, name);
    SetDesignCaption(label, QString::fromUtf8(caption));
    return label;
}

QCheckBox *DesignCheckBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = Make<QCheckBox>(parent, name);
    SetDesignCaption(box, QString::fromUtf8(caption));
    return box;
}

} // namespace kelvra
