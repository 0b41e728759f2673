/*
 * Builds the task editor's dialog at fixed positions and keeps its controls in step with each
 * other. The constructor places the controls on the background widget, which also serves as the
 * drag handle because the window has no frame. The status is held by which of six buttons is
 * pressed; their clicks go through SelectPopupColourButton, which also enables or disables the
 * recurrence fields. Popup centres the dialog, lets listeners fill it through aboutToPopup and
 * then blocks until it is closed. Apart from the status buttons, the constructor connects no
 * button's click.
 */
#include "ui/editor/popupeditor.h"

#include "ui/editor/popuphelper.h"
#include "ui/lang/captions.h"
#include "ui/style/icons.h"
#include "ui/widgets/formbuild.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// Returns the control in its own type, so it can be created, named, placed and assigned to its
// member in one expression. The geometry is in the parent's pixels, and no layout moves these
// controls afterwards.
template <typename T> T *Place(T *control, const char *name, QRect geometry)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

QToolButton *IconButton(QWidget *parent, const char *name, QRect geometry, const QString &hint,
                        const QIcon &icon)
{
    auto *button = MakeIconButton(parent, name, hint, icon, geometry.size());
    button->move(geometry.topLeft());
    return button;
}

QLabel *CentredLabel(QWidget *parent, const char *name, QRect geometry, const QString &caption)
{
    auto *label = Place(new QLabel(parent), name, geometry);
    label->setAlignment(Qt::AlignCenter);
    SetDesignCaption(label, caption);
    return label;
}

QLineEdit *TextField(QWidget *parent, const char *name, QRect geometry, const QString &text,
                     const QString &prompt)
{
    auto *field = Place(new QLineEdit(parent), name, geometry);
    field->setText(text);
    field->setPlaceholderText(prompt);
    return field;
}

} // namespace

TPopupBackground::TPopupBackground(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Rectangle1"));
    // The background has no touch gestures: a press on it always starts a drag.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
}

void TPopupBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The points are fractions of the widget, so the blend runs from the right edge just below
    // mid-height to the left edge just above it, darker on the right.
    QLinearGradient gradient(QPointF(1, 0.5437), QPointF(0, 0.4563));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor::fromRgba(0xFF28425C));
    gradient.setColorAt(1, QColor::fromRgba(0xFF376482));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(0x1A, 0x2C, 0x3E));
    // drawRect reaches one pixel past the width and height it is given. At 288 by 235 the frame is
    // drawn as 287 by 234, so its right and bottom lines stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TPopupBackground::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FPopupDragging = true;
    FPopupDragStart = event->position();
}

void TPopupBackground::mouseMoveEvent(QMouseEvent *event)
{
    if (!FPopupDragging)
        return;
    // The start point stays: the popup moves under the mouse, so the mouse
    // keeps its place on the background.
    const QPointF delta = event->position() - FPopupDragStart;
    // Pressed at x = 10 and moved to x = 15, the window goes 5 to the right, which puts the mouse
    // back at 10.
    window()->move(window()->pos() + delta.toPoint());
}

void TPopupBackground::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FPopupDragging = false;
}

TPopup1::TPopup1(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Popup1"));
    // Frameless, but still a window to the desktop: its lists name it.
    setWindowTitle(QStringLiteral("Kelvra"));
    setModal(true);
    setFixedSize(288, 235);

    Rectangle1 = new TPopupBackground(this);
    // The layout stretches the background over the whole dialog, so a press beside the controls
    // lands on it and can drag the window.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Rectangle1);

    const TImageLists &images = TImageLists::instance();
    QWidget *r = Rectangle1;
    btnCancelPopup = IconButton(r, "btnCancelPopup", {3, 1, 36, 32}, QStringLiteral("Cancel"),
                                images.imglstPopup.value(3));
    btnDelete = IconButton(r, "btnDelete", {43, 1, 36, 32}, QStringLiteral("delete task"),
                           images.imglstPopup.value(4));
    btnDuplicate = IconButton(r, "btnDuplicate", {83, 1, 36, 32}, QStringLiteral("duplicate task"),
                              images.imglstPopup.value(5));
    btnPostpone = IconButton(r, "btnPostpone", {123, 1, 36, 32}, QStringLiteral("postpone"),
                             images.imglstPopup.value(0));
    btnSimulateClick = IconButton(
        r, "btnSimulateClick", {163, 1, 36, 32},
        QStringLiteral("simula click (cambia fase-colore/prossimo evento se ricorrente)"),
        images.imglstPopup.value(2));
    btnOKpopup = Place(new QPushButton(r), "btnOKpopup", {225, 1, 63, 36});
    SetDesignCaption(btnOKpopup, QStringLiteral("salva"));
    btnOKpopup->setToolTip(QStringLiteral("OK"));
    // Return in a field must not press "salva" behind the window's back:
    // saving on Return is the title field's own decision.
    btnOKpopup->setAutoDefault(false);

    Label9 = CentredLabel(r, "Label9", {0, 44, 70, 23}, QStringLiteral("Evento"));
    edtItem = TextField(r, "edtItem", {86, 37, 194, 32}, QStringLiteral("title"),
                        QStringLiteral("title"));

    Label8 = CentredLabel(r, "Label8", {2, 82, 70, 23}, QStringLiteral("Stato"));
    // The status number is the index into these arrays, the icon list and m_statusButtons alike,
    // so their order must agree: status 5 is btnGreen at x = 253.
    static const char *const names[StatusCount] = {"btnGray",   "btnBlue", "btnYellow",
                                                   "btnOrange", "btnRed",  "btnGreen"};
    static const int xs[StatusCount] = {88, 120, 152, 184, 216, 253};
    // Not static like the two above, because it holds the addresses of this dialog's own members.
    QToolButton **buttons[StatusCount] = {&btnGray,   &btnBlue, &btnYellow,
                                          &btnOrange, &btnRed,  &btnGreen};
    for (int status = 0; status < StatusCount; ++status) {
        auto *button = Place(new QToolButton(r), names[status], {xs[status], 77, 32, 32});
        button->setCheckable(true);
        button->setIcon(images.imglistSquares.value(status));
        button->setIconSize(QSize(22, 22));
        button->setProperty("statusButton", true);
        // A click toggles the button before this runs, so a second click on the pressed one would
        // release it; the handler presses it again. status is captured by value because the loop
        // goes on changing it.
        connect(button, &QToolButton::clicked, this,
                [this, status] { SelectPopupColourButton(status); });
        *buttons[status] = button;
        m_statusButtons[status] = button;
    }

    Label10 = CentredLabel(r, "Label10", {0, 121, 78, 23}, QStringLiteral("Scadenza"));
    edtDueDate = TextField(r, "edtDueDate", {86, 117, 194, 32}, QStringLiteral("01/01/2001"),
                           QStringLiteral("due date"));
    Label11 = CentredLabel(r, "Label11", {0, 161, 78, 23}, QStringLiteral("Inizio"));
    edtStartDate = TextField(r, "edtStartDate", {86, 157, 194, 32}, QStringLiteral("01/01/2001"),
                             QStringLiteral("start date"));

    Label12 = CentredLabel(r, "Label12", {0, 201, 78, 23}, QStringLiteral("Ricorre"));
    cmbRecurNumber = Place(new QSpinBox(r), "cmbRecurNumber", {86, 197, 59, 32});
    cmbRecurNumber->setRange(1, 365);
    cmbRecurNumber->setValue(1);
    cmbRecurNumber->setEnabled(false);
    cmbRecurType = Place(new QComboBox(r), "cmbRecurType", {153, 197, 127, 32});
    cmbRecurType->setEditable(true);
    // What the user types is a one-off unit, never a new entry of the list.
    cmbRecurType->setInsertPolicy(QComboBox::NoInsert);
    // RecurrenceUnitToIndex and RecurrenceIndexToUnit use the same order: days 0, weeks 1, months
    // 2, years 3.
    cmbRecurType->addItems({QStringLiteral("days/giorni"), QStringLiteral("weeks/settimane"),
                            QStringLiteral("months/mesi"), QStringLiteral("years/anni")});
    cmbRecurType->setCurrentIndex(0);
    cmbRecurType->setEnabled(false);
    LeaveFieldOnReturn(cmbRecurType);
}

QToolButton *TPopup1::StatusButton(int status) const
{
    return status >= 0 && status < StatusCount ? m_statusButtons[status] : nullptr;
}

void TPopup1::SelectPopupColourButton(int status)
{
    // setChecked does not emit clicked, so this does not call itself again. With -1 no index
    // matches and all six are released.
    for (int s = 0; s < StatusCount; ++s)
        StatusButton(s)->setChecked(s == status);
    const bool recurring = btnGreen->isChecked();
    cmbRecurNumber->setEnabled(recurring);
    cmbRecurType->setEnabled(recurring);
}

int TPopup1::GetPopupColourSelected() const
{
    // With one button pressed the direction makes no difference; were two pressed, the higher
    // status would be returned.
    for (int s = StatusCount - 1; s >= 0; --s)
        if (StatusButton(s)->isChecked())
            return s;
    return -1;
}

void TPopup1::SetRecurrenceUnitItems(const QStringList &items)
{
    // Read before clear(), which resets it to -1. Index 3 stays 3 with four new items; with only
    // two it becomes -1 and nothing is selected.
    const int index = cmbRecurType->currentIndex();
    cmbRecurType->clear();
    cmbRecurType->addItems(items);
    cmbRecurType->setCurrentIndex(index < items.size() ? index : -1);
}

int TPopup1::Popup(QWidget *form)
{
    CentrePopupInForm(form, this);
    // exec shows the dialog, so directly connected slots have filled the fields before the user
    // sees them.
    emit aboutToPopup();
    return exec();
}

} // namespace kelvra
