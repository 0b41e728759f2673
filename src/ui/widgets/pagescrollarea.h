#pragma once

#include <QScrollArea>

namespace kelvra {

// A page whose controls scroll up and down when the window is too short for
// them (a small screen at a large scale), but never sideways: the page is
// at least as wide as its controls need, so none is ever cut at the side.
class TPageScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // `content` becomes the scrolled widget.
    explicit TPageScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The least height the page asks of the window; below its content's
    // height it scrolls.
    static constexpr int MinHeight = 120;

private:
    int ScrollBarRoom() const;
};

} // namespace kelvra
