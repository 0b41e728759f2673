#include "ui/tasklist/taskrowdelegate.h"

#include "core/dates/datehelper.h"
#include "ui/style/icons.h"
#include "ui/style/themepalette.h"
#include "ui/tasklist/tasklistmodel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace kelvra {

namespace {

// The design sizes of the dates' fonts, against a list font of 12 units.
constexpr qreal DueDateFontScale = 11.0 / 12.0;
constexpr qreal StartDateFontScale = 10.0 / 12.0;
constexpr int TitleGap = 4;    // between the title's text and what follows it
constexpr int DatePadding = 6; // free room after a date's text
// How strongly the Highlight tints the current row (of 255).
constexpr int SelectionTintAlpha = 56;

QFont Styled(QFont font, int style)
{
    font.setBold(style & RowBold);
    font.setItalic(style & RowItalic);
    font.setStrikeOut(style & RowStrikeOut);
    return font;
}

QFont Scaled(QFont font, qreal scale)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    return font;
}

void DrawText(QPainter *painter, const QRect &box, const QFont &font, const QString &text)
{
    painter->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace

void TRowLayout::fitToWidth(int listWidth, int dueTextW, int startTextW)
{
    dueW = qMax(DesignDueW, dueTextW);
    startW = qMax(DesignStartW, startTextW);
    const int rest = titleX + TitleGap + dueW + startW + buttonW + RightMargin;
    titleW = qMax(MinTitleW, listWidth - rest);
    dueX = titleX + titleW + TitleGap;
    startX = dueX + dueW;
    buttonX = startX + startW;
    recurringX = buttonX + buttonW + 30;
}

TTaskRowDelegate::TTaskRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

namespace {

// The widest text a date can take in `font`: the locale's short pattern
// and the task file's own form, with every day and month spelt with two
// digits and the year with four, all of them the font's widest digit.
int WidestDateWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    QChar widest = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    int width = 0;
    for (const QString &pattern : {ShortDatePattern(), QStringLiteral("dd/MM/yyyy")}) {
        QString sample;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c != u'd' && c != u'M' && c != u'y') {
                sample += c;
                continue;
            }
            while (i + 1 < pattern.size() && pattern.at(i + 1) == c)
                ++i;
            sample += QString(c == u'y' ? 4 : 2, widest);
        }
        width = qMax(width, metrics.horizontalAdvance(sample));
    }
    return width + DatePadding;
}

} // namespace

int TTaskRowDelegate::dueDateTextWidth(const QFont &base)
{
    return WidestDateWidth(dueDateFont(base, RowBold | RowItalic));
}

int TTaskRowDelegate::startDateTextWidth(const QFont &base)
{
    return WidestDateWidth(startDateFont(base, RowBold | RowItalic));
}

void TTaskRowDelegate::ResizeText2Width(int listWidth, const QFont &font)
{
    m_layout.fitToWidth(listWidth, dueDateTextWidth(font), startDateTextWidth(font));
}

QRect TTaskRowDelegate::part(const QRect &row, int x, int width) const
{
    return {row.left() + x, row.top() + (row.height() - m_layout.objectH) / 2, width,
            m_layout.objectH};
}

QRect TTaskRowDelegate::squareRect(const QRect &row) const
{
    return part(row, m_layout.imageX, m_layout.imageW);
}

QRect TTaskRowDelegate::titleRect(const QRect &row) const
{
    return part(row, m_layout.titleX, m_layout.titleW);
}

QRect TTaskRowDelegate::dueDateRect(const QRect &row) const
{
    return part(row, m_layout.dueX, m_layout.dueW);
}

QRect TTaskRowDelegate::startDateRect(const QRect &row) const
{
    return part(row, m_layout.startX, m_layout.startW);
}

QRect TTaskRowDelegate::buttonRect(const QRect &row) const
{
    return part(row, m_layout.buttonX, m_layout.buttonW);
}

int TTaskRowDelegate::titleTextRight(const QRect &row) const
{
    return row.left() + m_layout.titleX + m_layout.titleW;
}

QRect TTaskRowDelegate::recurringRect(const QRect &row, const QString &text,
                                      const QFont &font) const
{
    if (text.isEmpty())
        return {};
    const int textWidth = QFontMetrics(font).horizontalAdvance(text) + 2;
    const QRect placed = part(row, m_layout.recurringX, qMax(m_layout.recurringW, textWidth));
    if (placed.right() <= row.right())
        return placed;
    // Its place lies past the row's right edge at any list width (30 after
    // the button, which ends 20 before the list's edge): show it at the end
    // of the title instead, where the title gives way to it.
    const QRect title = titleRect(row);
    const int right = titleTextRight(row);
    const int left = qMax(title.left(), right - textWidth);
    return {left, title.top(), right - left, title.height()};
}

TRowPart TTaskRowDelegate::partAt(const QRect &row, QPoint point, const QString &recurring,
                                  const QFont &font) const
{
    if (!row.contains(point))
        return TRowPart::None;
    // Later parts are drawn over earlier ones, so they win where they overlap.
    if (buttonRect(row).contains(point))
        return TRowPart::Button;
    if (recurringRect(row, recurring, recurringFont(font)).contains(point))
        return TRowPart::Recurring;
    if (startDateRect(row).contains(point))
        return TRowPart::StartDate;
    if (dueDateRect(row).contains(point))
        return TRowPart::DueDate;
    if (titleRect(row).contains(point))
        return TRowPart::Title;
    if (squareRect(row).contains(point))
        return TRowPart::Square;
    return TRowPart::None;
}

QFont TTaskRowDelegate::titleFont(const QFont &base, int style)
{
    return Styled(base, style);
}

QFont TTaskRowDelegate::dueDateFont(const QFont &base, int style)
{
    return Styled(Scaled(base, DueDateFontScale), style);
}

QFont TTaskRowDelegate::startDateFont(const QFont &base, int style)
{
    // The start date is italic in every row.
    return Styled(Scaled(base, StartDateFontScale), style | RowItalic);
}

QFont TTaskRowDelegate::recurringFont(const QFont &base)
{
    return Scaled(base, StartDateFontScale);
}

void TTaskRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QRect row = option.rect;
    const QWidget *widget = option.widget;
    painter->save();
    painter->setClipRect(row);

    // The row's (alternating) background, then a light tint for the current
    // selection, so the rows' own text colours stay readable on it.
    QStyleOptionViewItem background = option;
    background.state &= ~QStyle::State_Selected;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelItemViewRow, &background, painter, widget);
    else if (option.features & QStyleOptionViewItem::Alternate)
        painter->fillRect(row, option.palette.alternateBase());
    // The row's colour says overdue, not started or completed; on the
    // background it is drawn on (the current row's tint included) it is
    // shifted just enough to stay readable.
    QColor rowBackground = option.palette.color((option.features & QStyleOptionViewItem::Alternate)
                                                    ? QPalette::AlternateBase
                                                    : QPalette::Base);
    if (option.state & QStyle::State_Selected) {
        const QColor highlight = option.palette.color(QPalette::Highlight);
        rowBackground = Mix(rowBackground, highlight, SelectionTintAlpha / 255.0);
        QColor tint = highlight;
        tint.setAlpha(SelectionTintAlpha);
        painter->fillRect(row, tint);
        painter->fillRect(QRect(row.left(), row.top(), row.width(), 1), tint.darker(110));
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), tint.darker(110));
    }

    const int status = index.data(TTaskListModel::StatusRole).toInt();
    TImageLists::at(TImageLists::instance().imglistSquares, status)
        .paint(painter, squareRect(row).adjusted(4, 4, -4, -4));

    const int rowStyle = index.data(TTaskListModel::StyleRole).toInt();
    const QColor ink =
        ReadableOn(index.data(Qt::ForegroundRole).value<QColor>(), rowBackground, MinRowContrast);
    const QColor listInk = option.palette.color(QPalette::Text);
    const QString recurring = index.data(TTaskListModel::RecurringRole).toString();
    const QFont recurFont = recurringFont(option.font);
    const QRect recurBox = recurringRect(row, recurring, recurFont);

    QRect titleBox = titleRect(row);
    titleBox.setRight(qMin(titleBox.right(), titleTextRight(row)));
    if (recurBox.isValid() && recurBox.left() < titleBox.right())
        titleBox.setRight(recurBox.left() - TitleGap);

    painter->setPen(ink);
    DrawText(painter, titleBox, titleFont(option.font, rowStyle),
             index.data(TTaskListModel::TitleRole).toString());
    DrawText(painter, dueDateRect(row), dueDateFont(option.font, rowStyle),
             index.data(TTaskListModel::DueDateRole).toString());
    DrawText(painter, startDateRect(row), startDateFont(option.font, rowStyle),
             index.data(TTaskListModel::StartDateRole).toString());

    // The button and the recurrence keep the list's own colours and fonts.
    const QRect button = buttonRect(row).adjusted(1, 5, -1, -5);
    painter->setRenderHint(QPainter::Antialiasing);
    QColor frame = listInk;
    frame.setAlpha(70);
    painter->setPen(QPen(frame, 1));
    painter->setBrush(option.palette.color(QPalette::Button));
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setPen(listInk);
    painter->setFont(option.font);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("..."));
    if (recurBox.isValid()) {
        painter->setFont(recurFont);
        painter->drawText(recurBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          recurring);
    }
    painter->restore();
}

QSize TTaskRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: a row is as wide as the list.
    return {0, RowHeight};
}

void TTaskRowDelegate::watchList(QWidget *list)
{
    if (m_list)
        m_list->removeEventFilter(this);
    m_list = list;
    if (m_list)
        m_list->installEventFilter(this);
}

bool TTaskRowDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The list is no editor: its events go on untouched.
    if (watched == m_list) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            emit listResized();
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace kelvra
