#pragma once

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QListView;
class QWidget;

namespace kelvra {

class TTaskCommands;
class TTaskEditor;
class TTaskListView;
enum class TRowPart;

// What the routing of keys and the mouse asks of the window.
struct TInputHost
{
    std::function<void()> quit;
    std::function<bool()> isDrawerOpen;
    std::function<void()> closeDrawer;
    std::function<void()> updateTitle;
    // Slides to page 0 (the tasks), 1 (the options) or 2 (Info).
    std::function<void(int page)> showPage;
    // The list was pulled down past its top: reload it from the server.
    std::function<void()> netLoad;
};

// Keys, mouse and gestures on the window and its task list: which action
// reaches which command, and the guards that keep one physical action from
// counting twice (a click after the popup opened, the Return that saved the
// popup, a key release whose press went elsewhere).
class TInputRouter : public QObject
{
    Q_OBJECT
public:
    TInputRouter(QWidget *window, QListView *list, QLineEdit *search, TTaskListView *rows,
                 TTaskCommands *commands, TTaskEditor *editor, TInputHost host);

    // Appends typed text to the search box and moves the typing there.
    void TypeIntoListSearch(const QString &c);
    // A click on shown row `row`, on its part `part`.
    void ListView1ItemClickEx(int row, TRowPart part);
    void ListView1Change();
    // The list was pulled down past its top.
    void ListView1PullRefresh();
    // A popup command closed the popup: the list's next click is a click.
    void ListClickAgain() { m_ignoreNextListClick = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Delivers a key release to `receiver`, a control of the window, and
    // then runs the window's own key handling; false for other receivers.
    // A release whose press went to another control is dropped.
    bool DeliverKeyRelease(QObject *receiver, QKeyEvent *event, bool pressedHere);
    // Keys in the search box that move or act on the list's current row;
    // true when taken.
    bool SearchBoxKeyPress(QKeyEvent *event);
    bool SearchBoxKeyUp(QKeyEvent *event);
    // A double click at `point` of the list's viewport.
    void ListView1DoubleClick(QPoint point);
    // A key released on the list; true when it is swallowed there.
    bool ListView1KeyUp(QKeyEvent *event);
    // A key released anywhere in the window, after the focused control.
    void FormKeyUp(QKeyEvent *event);
    void RunListKey(QKeyEvent *event);
    // The right button pressed at `point` of the list's viewport.
    void ListView1MouseDown(QPoint point);
    bool TrackPull(QEvent *event);
    void FocusList();

    QWidget *m_window;
    QListView *m_list;
    QLineEdit *m_search;
    TTaskListView *m_rows;
    // Kept as it was at the start: the filter must not call into a list
    // that is being torn down with the window.
    QWidget *m_viewport;
    TTaskCommands *m_commands;
    TTaskEditor *m_editor;
    TInputHost m_host;

    // A mouse action on the list opened the popup: the next row click only
    // selects.
    bool m_ignoreNextListClick = false;
    // Return in the popup's title saved: its release on the list until then
    // is not a click.
    QDateTime m_ignoreListReturnUntil;
    // The key release being delivered, and whether the list swallowed it.
    const QKeyEvent *m_deliveringKeyRelease = nullptr;
    bool m_keyReleaseSwallowed = false;
    // Where the last left button release on the list was, for the click.
    QPoint m_listReleasePoint;
    // A pull on the list under way: where a touch began, how far a
    // touchpad's scroll went.
    bool m_pullArmed = false;
    QPointF m_pullStart;
    qreal m_pullDistance = 0;
};

} // namespace kelvra
