#pragma once

#include <QDialog>
#include <QPointF>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kelvra {

// The popup's background: a diagonal blue gradient and the handle by which
// the popup is dragged.
class TPopupBackground : public QWidget
{
    Q_OBJECT
public:
    explicit TPopupBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FPopupDragging = false;
    QPointF FPopupDragStart;
};

// The editor of one task: a small frameless modal dialog over the main
// window. It holds the controls and the status buttons' exclusivity; filling
// it from a task and saving it back belong to the window.
class TPopup1 : public QDialog
{
    Q_OBJECT
public:
    explicit TPopup1(QWidget *parent = nullptr);

    static constexpr int StatusCount = 6;

    // Releases all status buttons and presses the one of `status` (none for
    // a value outside 0..5); the recurrence fields are enabled exactly when
    // the green (recurring) button is pressed.
    void SelectPopupColourButton(int status);
    // The status of the pressed button, or -1 when none is pressed.
    int GetPopupColourSelected() const;

    // Replaces the recurrence unit items and keeps the selected index.
    void SetRecurrenceUnitItems(const QStringList &items);

    // Centres the popup over `form`, tells listeners it is about to show
    // (so they can fill it) and runs it modally. Returns the dialog result.
    int Popup(QWidget *form);

    TPopupBackground *Rectangle1;
    QToolButton *btnCancelPopup;
    QToolButton *btnDelete;
    QToolButton *btnDuplicate;
    QToolButton *btnPostpone;
    QToolButton *btnSimulateClick;
    QPushButton *btnOKpopup;
    QLabel *Label9;
    QLineEdit *edtItem;
    QLabel *Label8;
    QToolButton *btnGray;
    QToolButton *btnBlue;
    QToolButton *btnYellow;
    QToolButton *btnOrange;
    QToolButton *btnRed;
    QToolButton *btnGreen;
    QLabel *Label10;
    QLineEdit *edtDueDate;
    QLabel *Label11;
    QLineEdit *edtStartDate;
    QLabel *Label12;
    QSpinBox *cmbRecurNumber;
    QComboBox *cmbRecurType;

signals:
    // Emitted each time the popup opens, after it has been centred.
    void aboutToPopup();

private:
    QToolButton *StatusButton(int status) const;

    QToolButton *m_statusButtons[StatusCount] = {};
};

} // namespace kelvra
