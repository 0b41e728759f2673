#pragma once

#include <QFrame>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace kelvra {

// A panel that slides in from the left edge over its parent window, with a
// dimmed backdrop behind it; a click on the backdrop closes it. It follows
// the parent's height. While it is open the keyboard stays in it: Tab and
// Shift+Tab go round its own controls, never to the dimmed window behind.
class TDrawer : public QFrame
{
    Q_OBJECT
public:
    // `host` is the window it slides over; the drawer becomes its child.
    explicit TDrawer(QWidget *host, int width = 190);

    bool IsOpen() const { return m_open; }
    // Both return at once; the slide runs on. Opening an open drawer or
    // closing a closed one does nothing.
    void OpenDrawer();
    void CloseDrawer();

    static constexpr int SlideMs = 180;

signals:
    void opened();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Its controls that Tab stops on now, in the window's focus order.
    QList<QWidget *> TabStops() const;
    void Slide(bool open);
    void FollowHost();

    QWidget *m_host;
    QWidget *m_backdrop;
    QPropertyAnimation m_slide;
    QVariantAnimation m_dim;
    bool m_open = false;
};

} // namespace kelvra
