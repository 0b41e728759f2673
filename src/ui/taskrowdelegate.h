#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

namespace kelvra {

// Where a row's parts sit, as x offsets and widths from the row's left edge.
// The design values hold until the list's width is first known.
struct TRowLayout
{
    int imageX = 0, imageW = 32;
    int titleX = 33, titleW = 150;
    int dueX = 184, dueW = 89;
    int startX = 275, startW = 81;
    int buttonX = 358, buttonW = 30;
    int recurringX = 390, recurringW = 10;
    int objectH = 32; // every part is this high, centred in the row

    // Fits the title to a list `listWidth` wide and moves the parts after
    // it. A list too narrow for a title of more than 50 keeps the title's
    // previous width.
    void fitToWidth(int listWidth);
};

// The parts of a row a click can land on.
enum class TRowPart { None, Square, Title, DueDate, StartDate, Button, Recurring };

// What lies under a point of the list: the shown row, its task's index in
// the task list and the part of the row; -1 and None where there is none.
struct TRowHit
{
    int row = -1;
    qint32 task = -1;
    TRowPart part = TRowPart::None;
};

// Paints the task rows of TTaskListModel (through any proxy): the status
// square, the title, the due date, the start date (always italic), the
// "..." button and the recurrence, in the row's colour and font style.
class TTaskRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 36;

    explicit TTaskRowDelegate(QObject *parent = nullptr);

    const TRowLayout &layout() const { return m_layout; }
    void ResizeText2Width(int listWidth) { m_layout.fitToWidth(listWidth); }

    // The parts' rectangles within a row's rectangle.
    QRect squareRect(const QRect &row) const;
    QRect titleRect(const QRect &row) const;
    QRect dueDateRect(const QRect &row) const;
    QRect startDateRect(const QRect &row) const;
    QRect buttonRect(const QRect &row) const;
    // Where the recurrence `text` is drawn in `font`: at its place after the
    // button when the row is wide enough, else at the right end of the title.
    QRect recurringRect(const QRect &row, const QString &text, const QFont &font) const;

    // The part under `point`; the recurrence only counts where it is drawn.
    TRowPart partAt(const QRect &row, QPoint point, const QString &recurring,
                    const QFont &font) const;

    // The fonts of the row texts for the list font `base` and the row's
    // TRowFontStyle bits.
    static QFont titleFont(const QFont &base, int style);
    static QFont dueDateFont(const QFont &base, int style);
    static QFont startDateFont(const QFont &base, int style);
    static QFont recurringFont(const QFont &base);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The list the delegate watches (see watchList) changed its width.
    void listResized();

public:
    // Reports the list's resizes through listResized().
    void watchList(QWidget *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect part(const QRect &row, int x, int width) const;
    // Where the title's text ends: before the due date, which the design
    // lets overlap the title's last units.
    int titleTextRight(const QRect &row) const;

    TRowLayout m_layout;
    QWidget *m_list = nullptr;
};

} // namespace kelvra
