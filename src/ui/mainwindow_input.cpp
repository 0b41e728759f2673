// Keys, mouse and gestures on the window and its task list: which action
// reaches which command, and the two guards that keep one physical action
// from counting twice.
#include "core/app/clock.h"
#include "ui/commands/commandlayer.h"
#include "ui/editor/taskeditor.h"
#include "ui/mainwindow.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/tasklist/taskrowdelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace kelvra {

namespace {

// How far the list must be pulled down past its top to reload it.
constexpr qreal PullDistance = 80;
constexpr int SlideMs = 200;

constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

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

// Sees every key press and release of the application before it is
// delivered. Text fields take the releases they get, so they never travel
// up to the window: only here can the window see every release within it.
//
// A release acts only where its press went. A dialog or box that closes on
// the press of Return or Escape hands the focus back to the window, and the
// release then lands on a control that never saw the key go down: it is
// dropped, so that nothing the user confirmed elsewhere reaches the list.
//
// A release carries the modifiers held as the key comes up, and users (and
// xdotool) often let go of Ctrl a moment before the letter: a release is
// handed on with the modifiers that were held when its key went down.
class TKeyReleaseWatcher : public QObject
{
public:
    // Gets the receiver, the release, and whether its press went there too.
    using THandler = std::function<bool(QObject *, QKeyEvent *, bool)>;
    TKeyReleaseWatcher(QObject *parent, THandler handler)
        : QObject(parent), m_handler(std::move(handler))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            NotePress(watched, static_cast<QKeyEvent *>(event));
            return false;
        }
        if (event->type() != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == m_asPressed)
            return m_handler(watched, key, true);
        const auto pressed = m_pressed.constFind(key->key());
        if (pressed == m_pressed.constEnd() || pressed->owner != watched)
            return m_handler(watched, key, false);
        const Qt::KeyboardModifiers held = pressed->held;
        if (!key->isAutoRepeat())
            m_pressed.remove(key->key());
        // A modifier key's own events name it among the modifiers as it
        // goes down and not as it comes up; no command reads them anyway.
        if (IsModifierKey(key->key()) || held == (key->modifiers() & HeldModifiers))
            return m_handler(watched, key, true);
        QKeyEvent asPressed(QEvent::KeyRelease, key->key(),
                            held | (key->modifiers() & ~HeldModifiers), key->text(),
                            key->isAutoRepeat(), key->count());
        const QKeyEvent *outer = std::exchange(m_asPressed, &asPressed);
        const auto restore = qScopeGuard([this, outer] { m_asPressed = outer; });
        const bool taken = m_handler(watched, &asPressed, true);
        key->setAccepted(asPressed.isAccepted());
        return taken;
    }

private:
    struct TPress
    {
        QPointer<QObject> owner; // the control the key went down in
        Qt::KeyboardModifiers held;
        const QEvent *event = nullptr;
    };

    void NotePress(QObject *watched, const QKeyEvent *key)
    {
        // A press that a control leaves travels up to its parents, and is
        // seen here again for each: it still belongs to the first.
        const auto known = m_pressed.constFind(key->key());
        if (known != m_pressed.constEnd() && known->event == key && known->owner &&
            IsAncestorOf(watched, known->owner))
            return;
        m_pressed.insert(key->key(), {watched, key->modifiers() & HeldModifiers, key});
    }

    static bool IsAncestorOf(const QObject *parent, const QObject *child)
    {
        for (const QObject *up = child->parent(); up; up = up->parent())
            if (up == parent)
                return true;
        return false;
    }

    static bool IsModifierKey(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
               key == Qt::Key_Meta || key == Qt::Key_AltGr;
    }

    THandler m_handler;
    QHash<int, TPress> m_pressed;
    // The release being handed on in place of the one that came.
    const QKeyEvent *m_asPressed = nullptr;
};

} // namespace

void TForm1::ConnectInput()
{
    new TKeyReleaseWatcher(this, [this](QObject *receiver, QKeyEvent *event, bool pressedHere) {
        return DeliverKeyRelease(receiver, event, pressedHere);
    });
    edtSearch->installEventFilter(this);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QListView::clicked, this, [this](const QModelIndex &item) {
        const TRowHit hit = hitTestRow(FListReleasePoint);
        ListView1ItemClickEx(item.row(), hit.row == item.row() ? hit.part : TRowPart::None);
    });
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm1::ListView1Change);
}

bool TForm1::FilterListEvent(QObject *watched, QEvent *event)
{
    if (watched == ListView1) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Typed characters go to the search box as they are pressed, so
            // none is lost when keys overlap; the list's own type-ahead
            // would only move the current row.
            auto *key = static_cast<QKeyEvent *>(event);
            if (FEditor->IsOpen() || !IsTyping(key))
                return false;
            TypeIntoListSearch(key->text());
            return true;
        }
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            FKeyReleaseSwallowed = !key->isAutoRepeat() && ListView1KeyUp(key);
            return FKeyReleaseSwallowed;
        }
        default:
            return false;
        }
    }
    if (watched == edtSearch)
        return event->type() == QEvent::KeyPress &&
               SearchBoxKeyPress(static_cast<QKeyEvent *>(event));
    if (watched != ListView1->viewport())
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
        FListReleasePoint = mouse->position().toPoint();
        return TrackPull(event);
    }
    case QEvent::Wheel:
        return TrackPull(event);
    default:
        return false;
    }
}

bool TForm1::ListView1KeyUp(QKeyEvent *event)
{
    if (FEditor->IsOpen())
        return true;
    if (IsReturn(event) && FIgnoreListReturnUntil.isValid() && Now() <= FIgnoreListReturnUntil)
        return true;
    FTaskList->SelectFirstRowIfNone();
    // Typed at the press already.
    if (IsTyping(event))
        return true;
    ListView1->setFocus();
    RunListKey(event);
    FTaskList->SelectFirstRowIfNone();
    return false;
}

void TForm1::RunListKey(QKeyEvent *event)
{
    if (const TCommandId *command = FCommands->ForKey(event))
        RunCommand(*command);
}

bool TForm1::SearchBoxKeyPress(QKeyEvent *event)
{
    // Up and Down move through the rows the search shows, as on the list.
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || (event->modifiers() & HeldModifiers) != Qt::KeyboardModifiers())
        return false;
    const int rows = FTaskList->ShownRowCount();
    if (rows > 0)
        FTaskList->MakeRowCurrent(std::clamp(ListView1->currentIndex().row() + step, 0, rows - 1));
    return true;
}

bool TForm1::SearchBoxKeyUp(QKeyEvent *event)
{
    // The keys that have no use in a line of text act on the list's current
    // row, as they would on the list; Delete does so once there is nothing
    // after the cursor to delete.
    const int key = event->key();
    const bool rowKey = IsReturn(event) || (key >= Qt::Key_F1 && key <= Qt::Key_F11) ||
                        (key == Qt::Key_Delete && !edtSearch->hasSelectedText() &&
                         edtSearch->cursorPosition() == edtSearch->text().length());
    if (!rowKey || event->isAutoRepeat())
        return false;
    event->accept();
    FTaskList->SelectFirstRowIfNone();
    RunListKey(event);
    return true;
}

bool TForm1::DeliverKeyRelease(QObject *receiver, QKeyEvent *event, bool pressedHere)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (event == FDeliveringKeyRelease || !widget || widget->window() != this)
        return false;
    if (!pressedHere) {
        // Its press went elsewhere (a dialog that closed on it): dropped.
        event->accept();
        return true;
    }
    if (widget == edtSearch && SearchBoxKeyUp(event))
        return true;
    // The control the key belongs to has it first (the list may swallow
    // it), then the window. A command may let events run, and with them
    // another release: each is delivered on its own.
    const QKeyEvent *outer = std::exchange(FDeliveringKeyRelease, event);
    const auto delivered = qScopeGuard([this, outer] { FDeliveringKeyRelease = outer; });
    FKeyReleaseSwallowed = false;
    QCoreApplication::sendEvent(widget, event);
    if (!FKeyReleaseSwallowed && !event->isAutoRepeat())
        FormKeyUp(event);
    // Delivered: it goes no further.
    event->accept();
    return true;
}

void TForm1::FormKeyUp(QKeyEvent *event)
{
    FTaskList->SelectFirstRowIfNone();
    const bool ctrl = CtrlOnly(event);
    switch (event->key()) {
    case Qt::Key_Q:
        // The list has quit already when it had the key: a second close
        // while closing is ignored.
        if (ctrl)
            btnQuitClick();
        break;
    case Qt::Key_Escape:
        if (IsDrawerOpen())
            CloseDrawer();
        if (QLineEdit *search = FindListSearchBox())
            search->clear();
        UpdateFormTitle();
        FocusList();
        break;
    case Qt::Key_1:
        if (OnKeypad(event))
            break;
        if (ctrl)
            SlideToPage(TabItem1);
        // A "1" typed into a field (a date, the search) stays there: the
        // rest of what is being typed must not land on the list.
        if (ctrl || !TakesTypedText(QApplication::focusWidget()))
            FocusList();
        break;
    case Qt::Key_2:
        if (ctrl && !OnKeypad(event))
            SlideToPage(TabItem2);
        break;
    case Qt::Key_3:
        if (ctrl && !OnKeypad(event))
            SlideToPage(TabItem3);
        break;
    default:
        break;
    }
}

void TForm1::FocusList()
{
    // Behind another page the list takes no keys: the focus stays where the
    // user is typing.
    if (ListView1->isVisible())
        ListView1->setFocus();
}

void TForm1::ShowHelpPage()
{
    SlideToPage(TabItem3);
    btnHelpClick();
}

void TForm1::SlideToPage(QWidget *page)
{
    const int from = TabControl1->currentIndex();
    const int to = TabControl1->indexOf(page);
    if (to < 0 || to == from)
        return;
    TabControl1->setCurrentIndex(to);
    auto *slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(SlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(to > from ? page->width() : -page->width(), page->y()));
    slide->setEndValue(QPoint(0, page->y()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QLineEdit *TForm1::FindListSearchBox() const
{
    return edtSearch;
}

void TForm1::TypeIntoListSearch(const QString &c)
{
    QLineEdit *search = FindListSearchBox();
    if (!search)
        return;
    if (!c.isEmpty() && c != QChar(u'\0'))
        search->setText(search->text() + c);
    search->setFocus();
}

void TForm1::ListView1ItemClickEx(int row, TRowPart part)
{
    if (row < 0 || row >= FTaskList->ShownRowCount())
        return;
    FTaskList->SetCurrentRow(row);
    const qint32 task = SelectedTaskIndex();
    if (task < 0)
        return;
    if (FIgnoreNextListClick) {
        FIgnoreNextListClick = false;
        return;
    }
    switch (part) {
    case TRowPart::Button:
        FIgnoreNextListClick = true;
        RunCommand(QStringLiteral("Edit"), [&] { FEditor->OpenTaskEditor(task); });
        break;
    case TRowPart::Square:
        RunCommand(QStringLiteral("Advance"), [&] { ClickOnListSquare(task); });
        break;
    case TRowPart::DueDate:
        RunCommand(TCommandId::PickDueDate);
        break;
    case TRowPart::StartDate:
        RunCommand(TCommandId::PickStartDate);
        break;
    default:
        break;
    }
}

void TForm1::ListView1DoubleClick(QPoint point)
{
    const TRowHit hit = hitTestRow(point);
    if (hit.task < 0 || hit.part != TRowPart::Title)
        return;
    // Once the double click has been handled: the popup is modal.
    FIgnoreNextListClick = true;
    QMetaObject::invokeMethod(
        this,
        [this, id = TaskList().ref(hit.task).InternalID] {
            RunCommand(QStringLiteral("Edit"),
                       [&] { FEditor->OpenTaskEditor(FindTaskIndexByID(id)); });
        },
        Qt::QueuedConnection);
}

void TForm1::ListView1MouseDown(QPoint point)
{
    const qint32 task = TaskIndexAtPoint(ListView1->viewport()->mapTo(this, point));
    if (task < 0)
        return;
    FIgnoreNextListClick = true;
    RunCommand(QStringLiteral("Edit"), [&] { FEditor->OpenTaskEditor(task); });
}

void TForm1::ListView1Change()
{
    const QModelIndex current = ListView1->currentIndex();
    if (current.isValid() && !ListView1->selectionModel()->isSelected(current))
        ListView1->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

bool TForm1::TrackPull(QEvent *event)
{
    const bool atTop =
        ListView1->verticalScrollBar()->value() == ListView1->verticalScrollBar()->minimum();
    if (event->type() == QEvent::Wheel) {
        // A touchpad's scroll with phases: content pulled down at the top.
        auto *wheel = static_cast<QWheelEvent *>(event);
        switch (wheel->phase()) {
        case Qt::ScrollBegin:
            FPullArmed = atTop;
            FPullDistance = 0;
            break;
        case Qt::ScrollUpdate:
        case Qt::ScrollMomentum:
            if (FPullArmed && atTop)
                FPullDistance += wheel->pixelDelta().y();
            break;
        case Qt::ScrollEnd:
            if (FPullArmed && FPullDistance >= PullDistance)
                ListView1PullRefresh();
            FPullArmed = false;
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
        FPullArmed = atTop;
        FPullStart = mouse->position();
        break;
    case QEvent::MouseButtonRelease:
        if (FPullArmed && mouse->position().y() - FPullStart.y() >= PullDistance)
            ListView1PullRefresh();
        FPullArmed = false;
        break;
    default:
        break;
    }
    return false;
}

void TForm1::ListView1PullRefresh()
{
    // The load shows the wait indicator while it runs and takes it away
    // when it ends, also when it fails.
    FPullArmed = false;
    NetLoadFromFTP();
}

} // namespace kelvra
