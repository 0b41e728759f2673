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

    // The design widths of the two date columns: a wider date text (a
    // larger font, a longer locale pattern) widens its column instead.
    static constexpr int DesignDueW = 89, DesignStartW = 81;
    // Between the title and the due date, and what stays free at the row's
    // right end for the list's scroll bar.
    static constexpr int TitleGap = 6, RightMargin = 20;
    // The title never gets narrower than this; below it the row runs past
    // the list's right edge rather than let two parts share the same place.
    static constexpr int MinTitleW = 40;

    // Lays the parts side by side, none over another, for a list
    // `listWidth` wide whose dates need `dueTextW` and `startTextW` units:
    // the date columns widen to their text, the title takes what is left.
    void fitToWidth(int listWidth, int dueTextW = 0, int startTextW = 0);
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
    // The least contrast of a row's text with its background: the faded
    // grays and the overdue orange-red stay what they are where they read.
    static constexpr qreal MinRowContrast = 3.0;

    explicit TTaskRowDelegate(QObject *parent = nullptr);

    const TRowLayout &layout() const { return m_layout; }
    // Fits the parts to a list `listWidth` wide showing dates in `font`.
    void ResizeText2Width(int listWidth, const QFont &font);
    // The room a date text takes in the due or start date font of `base`:
    // the widest the short date pattern can spell, plus a small gap.
    static int dueDateTextWidth(const QFont &base);
    static int startDateTextWidth(const QFont &base);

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
    // The list the delegate watches (see watchList) changed its width or
    // its font.
    void listResized();

public:
    // Reports the list's resizes through listResized().
    void watchList(QWidget *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect part(const QRect &row, int x, int width) const;
    // Where the title's text ends: a little before the due date.
    int titleTextRight(const QRect &row) const;

    TRowLayout m_layout;
    QWidget *m_list = nullptr;
};

} // namespace kelvra
