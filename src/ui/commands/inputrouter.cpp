// Keys, mouse and gestures on the window and its task list: which action
// reaches which command, and the guards that keep one physical action from
// counting twice.
#include "ui/commands/inputrouter.h"

#include "core/app/clock.h"
#include "core/model/taskmodel.h"
#include "ui/commands/keyreleasewatcher.h"
#include "ui/commands/taskcommands.h"
#include "ui/editor/taskeditor.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/tasklist/taskrowdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace kelvra {

namespace {

// How far the list must be pulled down past its top to reload it.
constexpr qreal PullDistance = 80;

// Milliseconds during which the Return that saved the popup is not taken as
// a Return on the list when it is released there.
constexpr int ReturnGuardMs = 500;

// Ctrl and no other of Shift, Alt and Meta.
bool CtrlOnly(const QKeyEvent *event)
{
    return (event->modifiers() & HeldModifiers) == Qt::ControlModifier;
}

bool OnKeypad(const QKeyEvent *event)
{
    return event->modifiers().testFlag(Qt::KeypadModifier);
}

bool IsReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A key that types a character: printable text, neither Ctrl nor Alt held.
bool IsTyping(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().unicode() >= 32 && text.front().unicode() != 127;
}

bool TakesTypedText(const QWidget *widget)
{
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

bool FromTouchScreen(const QMouseEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

TInputRouter::TInputRouter(QWidget *window, QListView *list, QLineEdit *search, TTaskListView *rows,
                           TTaskCommands *commands, TTaskEditor *editor, TInputHost host)
    : QObject(window), m_window(window), m_list(list), m_search(search), m_rows(rows),
      m_viewport(list->viewport()), m_commands(commands), m_editor(editor), m_host(std::move(host))
{
    new TKeyReleaseWatcher(this, [this](QObject *receiver, QKeyEvent *event, bool pressedHere) {
        return DeliverKeyRelease(receiver, event, pressedHere);
    });
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    m_viewport->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &item) {
        const TRowHit hit = m_rows->hitTestRow(m_listReleasePoint);
        ListView1ItemClickEx(item.row(), hit.row == item.row() ? hit.part : TRowPart::None);
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TInputRouter::ListView1Change);
    connect(m_editor, &TTaskEditor::closedByButton, this, &TInputRouter::ListClickAgain);
    connect(m_editor, &TTaskEditor::savingByReturn, this,
            [this] { m_ignoreListReturnUntil = Now().addMSecs(ReturnGuardMs); });
}

bool TInputRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Typed characters go to the search box as they are pressed, so
            // none is lost when keys overlap; the list's own type-ahead
            // would only move the current row.
            auto *key = static_cast<QKeyEvent *>(event);
            if (m_editor->IsOpen() || !IsTyping(key))
                return false;
            TypeIntoListSearch(key->text());
            return true;
        }
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            m_keyReleaseSwallowed = !key->isAutoRepeat() && ListView1KeyUp(key);
            return m_keyReleaseSwallowed;
        }
        default:
            return false;
        }
    }
    if (watched == m_search)
        return event->type() == QEvent::KeyPress &&
               SearchBoxKeyPress(static_cast<QKeyEvent *>(event));
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            ListView1DoubleClick(mouse->position().toPoint());
        if (mouse->button() != Qt::RightButton)
            return TrackPull(event);
        // The right button only opens the popup; the list does nothing else
        // with it.
        if (event->type() == QEvent::MouseButtonPress)
            ListView1MouseDown(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            return true;
        m_listReleasePoint = mouse->position().toPoint();
        return TrackPull(event);
    }
    case QEvent::Wheel:
        return TrackPull(event);
    default:
        return false;
    }
}

bool TInputRouter::ListView1KeyUp(QKeyEvent *event)
{
    if (m_editor->IsOpen())
        return true;
    if (IsReturn(event) && m_ignoreListReturnUntil.isValid() && Now() <= m_ignoreListReturnUntil)
        return true;
    m_rows->SelectFirstRowIfNone();
    // Typed at the press already.
    if (IsTyping(event))
        return true;
    m_list->setFocus();
    RunListKey(event);
    m_rows->SelectFirstRowIfNone();
    return false;
}

void TInputRouter::RunListKey(QKeyEvent *event)
{
    if (const TCommandId *command = m_commands->ForKey(event))
        m_commands->RunCommand(*command);
}

bool TInputRouter::SearchBoxKeyPress(QKeyEvent *event)
{
    // Up and Down move through the rows the search shows, as on the list.
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || (event->modifiers() & HeldModifiers) != Qt::KeyboardModifiers())
        return false;
    const int rows = m_rows->ShownRowCount();
    if (rows > 0)
        m_rows->MakeRowCurrent(std::clamp(m_list->currentIndex().row() + step, 0, rows - 1));
    return true;
}

bool TInputRouter::SearchBoxKeyUp(QKeyEvent *event)
{
    // The keys that have no use in a line of text act on the list's current
    // row, as they would on the list; Delete does so once there is nothing
    // after the cursor to delete.
    const int key = event->key();
    const bool rowKey = IsReturn(event) || (key >= Qt::Key_F1 && key <= Qt::Key_F11) ||
                        (key == Qt::Key_Delete && !m_search->hasSelectedText() &&
                         m_search->cursorPosition() == m_search->text().length());
    if (!rowKey || event->isAutoRepeat())
        return false;
    event->accept();
    m_rows->SelectFirstRowIfNone();
    RunListKey(event);
    return true;
}

bool TInputRouter::DeliverKeyRelease(QObject *receiver, QKeyEvent *event, bool pressedHere)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (event == m_deliveringKeyRelease || !widget || widget->window() != m_window)
        return false;
    if (!pressedHere) {
        // Its press went elsewhere (a dialog that closed on it): dropped.
        event->accept();
        return true;
    }
    if (widget == m_search && SearchBoxKeyUp(event))
        return true;
    // The control the key belongs to has it first (the list may swallow
    // it), then the window. A command may let events run, and with them
    // another release: each is delivered on its own.
    const QKeyEvent *outer = std::exchange(m_deliveringKeyRelease, event);
    const auto delivered = qScopeGuard([this, outer] { m_deliveringKeyRelease = outer; });
    m_keyReleaseSwallowed = false;
    QCoreApplication::sendEvent(widget, event);
    if (!m_keyReleaseSwallowed && !event->isAutoRepeat())
        FormKeyUp(event);
    // Delivered: it goes no further.
    event->accept();
    return true;
}

void TInputRouter::FormKeyUp(QKeyEvent *event)
{
    m_rows->SelectFirstRowIfNone();
    const bool ctrl = CtrlOnly(event);
    switch (event->key()) {
    case Qt::Key_Q:
        // The list has quit already when it had the key: a second close
        // while closing is ignored.
        if (ctrl)
            m_host.quit();
        break;
    case Qt::Key_Escape:
        if (m_host.isDrawerOpen())
            m_host.closeDrawer();
        m_search->clear();
        m_host.updateTitle();
        FocusList();
        break;
    case Qt::Key_1:
        if (OnKeypad(event))
            break;
        if (ctrl)
            m_host.showPage(0);
        // A "1" typed into a field (a date, the search) stays there: the
        // rest of what is being typed must not land on the list.
        if (ctrl || !TakesTypedText(QApplication::focusWidget()))
            FocusList();
        break;
    case Qt::Key_2:
        if (ctrl && !OnKeypad(event))
            m_host.showPage(1);
        break;
    case Qt::Key_3:
        if (ctrl && !OnKeypad(event))
            m_host.showPage(2);
        break;
    default:
        break;
    }
}

void TInputRouter::FocusList()
{
    // Behind another page the list takes no keys: the focus stays where the
    // user is typing.
    if (m_list->isVisible())
        m_list->setFocus();
}

void TInputRouter::TypeIntoListSearch(const QString &c)
{
    if (!c.isEmpty() && c != QChar(u'\0'))
        m_search->setText(m_search->text() + c);
    m_search->setFocus();
}

void TInputRouter::ListView1ItemClickEx(int row, TRowPart part)
{
    if (row < 0 || row >= m_rows->ShownRowCount())
        return;
    m_rows->SetCurrentRow(row);
    const qint32 task = m_rows->SelectedTaskIndex();
    if (task < 0)
        return;
    if (m_ignoreNextListClick) {
        m_ignoreNextListClick = false;
        return;
    }
    switch (part) {
    case TRowPart::Button:
        m_ignoreNextListClick = true;
        m_commands->RunCommand(QStringLiteral("Edit"), [&] { m_editor->OpenTaskEditor(task); });
        break;
    case TRowPart::Square:
        m_commands->RunCommand(QStringLiteral("Advance"),
                               [&] { m_commands->ClickOnListSquare(task); });
        break;
    case TRowPart::DueDate:
        m_commands->RunCommand(TCommandId::PickDueDate);
        break;
    case TRowPart::StartDate:
        m_commands->RunCommand(TCommandId::PickStartDate);
        break;
    default:
        break;
    }
}

void TInputRouter::ListView1DoubleClick(QPoint point)
{
    const TRowHit hit = m_rows->hitTestRow(point);
    if (hit.task < 0 || hit.part != TRowPart::Title)
        return;
    // Once the double click has been handled: the popup is modal.
    m_ignoreNextListClick = true;
    QMetaObject::invokeMethod(
        this,
        [this, id = TaskList().ref(hit.task).InternalID] {
            m_commands->RunCommand(QStringLiteral("Edit"), [&] {
                m_editor->OpenTaskEditor(qint32(FindTaskIndexByID(TaskList(), id)));
            });
        },
        Qt::QueuedConnection);
}

void TInputRouter::ListView1MouseDown(QPoint point)
{
    const qint32 task = m_rows->hitTestRow(point).task;
    if (task < 0)
        return;
    m_ignoreNextListClick = true;
    m_commands->RunCommand(QStringLiteral("Edit"), [&] { m_editor->OpenTaskEditor(task); });
}

void TInputRouter::ListView1Change()
{
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && !m_list->selectionModel()->isSelected(current))
        m_list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

bool TInputRouter::TrackPull(QEvent *event)
{
    const bool atTop =
        m_list->verticalScrollBar()->value() == m_list->verticalScrollBar()->minimum();
    if (event->type() == QEvent::Wheel) {
        // A touchpad's scroll with phases: content pulled down at the top.
        auto *wheel = static_cast<QWheelEvent *>(event);
        switch (wheel->phase()) {
        case Qt::ScrollBegin:
            m_pullArmed = atTop;
            m_pullDistance = 0;
            break;
        case Qt::ScrollUpdate:
        case Qt::ScrollMomentum:
            if (m_pullArmed && atTop)
                m_pullDistance += wheel->pixelDelta().y();
            break;
        case Qt::ScrollEnd:
            if (m_pullArmed && m_pullDistance >= PullDistance)
                ListView1PullRefresh();
            m_pullArmed = false;
            break;
        default:
            break;
        }
        return false;
    }
    // A finger on a touch screen reaches the list as the mouse.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!FromTouchScreen(mouse) || mouse->button() == Qt::RightButton)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pullArmed = atTop;
        m_pullStart = mouse->position();
        break;
    case QEvent::MouseButtonRelease:
        if (m_pullArmed && mouse->position().y() - m_pullStart.y() >= PullDistance)
            ListView1PullRefresh();
        m_pullArmed = false;
        break;
    default:
        break;
    }
    return false;
}

void TInputRouter::ListView1PullRefresh()
{
    // The load shows the wait indicator while it runs and takes it away
    // when it ends, also when it fails.
    m_pullArmed = false;
    m_host.netLoad();
}

} // namespace kelvra
