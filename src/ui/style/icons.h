#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

namespace kelvra {

// The window's five image lists. Code picks pictures by index, so the order
// of every list is fixed. Pictures come from the desktop's icon theme by
// their standard names; where the desktop has no such icon we draw our own,
// so Kelvra looks whole without any theme installed.
class TImageLists
{
public:
    // Built once, on first use (needs a QGuiApplication).
    static const TImageLists &instance();

    QList<QIcon> imglistSquares;  // gray, blue, yellow, orange, red, green
    QList<QIcon> imglstTab;       // task list, options, info
    QList<QIcon> imglstMenu;      // add ... help, 12 entries
    QList<QIcon> imglstPopup;     // clock, fan, check, close, trash, duplicate
    QList<QIcon> imglistNetIcons; // netload ... window-maximize, 7 entries

    // The entry at `index`, or a null icon when the index is outside the list.
    static QIcon at(const QList<QIcon> &list, int index);

private:
    TImageLists();
};

// The colour of a task status 0 to 5; an invalid colour for any other value.
QColor StatusColor(int status);

// A rounded status square drawn in code, crisp at any size.
QIcon StatusSquareIcon(int status);

// An icon from the theme by `themeName`, else our own picture
// ":/icons/<ownName>.svg".
QIcon ThemedIcon(const QString &themeName, const QString &ownName);

// Our own picture, rendered from its SVG at the sizes the window uses.
QIcon OwnIcon(const QString &ownName);

} // namespace kelvra
