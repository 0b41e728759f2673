// Keys, mouse and gestures on the window and its task list: which action
// reaches which command, and the two guards that keep one physical action
// from counting twice.
#include "app/clock.h"
#include "mainwindow.h"
#include "popupeditor.h"
#include "tasklistmodel.h"
#include "taskrowdelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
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

// Sees every key release of the application before it is delivered. Text
// fields take the releases they get, so they never travel up to the window:
// only here can the window see every release within it.
//
// A release carries the modifiers held as the key comes up, and users (and
// xdotool) often let go of Ctrl a moment before the letter: a release is
// handed on with the modifiers that were held when its key went down.
class TKeyReleaseWatcher : public QObject
{
public:
    using THandler = std::function<bool(QObject *, QKeyEvent *)>;
    TKeyReleaseWatcher(QObject *parent, THandler handler)
        : QObject(parent), m_handler(std::move(handler))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_heldAtPress.insert(key->key(), key->modifiers() & HeldModifiers);
            return false;
        }
        if (event->type() != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const auto pressed = m_heldAtPress.constFind(key->key());
        // A modifier key's own events name it among the modifiers as it
        // goes down and not as it comes up; no command reads them anyway.
        if (key == m_asPressed || IsModifierKey(key->key()) ||
            pressed == m_heldAtPress.constEnd() || *pressed == (key->modifiers() & HeldModifiers))
            return m_handler(watched, key);
        QKeyEvent asPressed(QEvent::KeyRelease, key->key(),
                            *pressed | (key->modifiers() & ~HeldModifiers), key->text(),
                            key->isAutoRepeat(), key->count());
        const QKeyEvent *outer = std::exchange(m_asPressed, &asPressed);
        const auto restore = qScopeGuard([this, outer] { m_asPressed = outer; });
        const bool taken = m_handler(watched, &asPressed);
        key->setAccepted(asPressed.isAccepted());
        return taken;
    }

private:
    static bool IsModifierKey(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
               key == Qt::Key_Meta || key == Qt::Key_AltGr;
    }

    THandler m_handler;
    QHash<int, Qt::KeyboardModifiers> m_heldAtPress;
    // The release being handed on in place of the one that came.
    const QKeyEvent *m_asPressed = nullptr;
};

} // namespace

void TForm1::ConnectInput()
{
    new TKeyReleaseWatcher(this, [this](QObject *receiver, QKeyEvent *event) {
        return DeliverKeyRelease(receiver, event);
    });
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
            if (Popup1->isVisible() || !IsTyping(key))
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
    if (watched != ListView1->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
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
    if (Popup1->isVisible())
        return true;
    if (IsReturn(event) && FIgnoreListReturnUntil.isValid() && Now() <= FIgnoreListReturnUntil)
        return true;
    SelectFirstRowIfNone();
    // Typed at the press already.
    if (IsTyping(event))
        return true;
    ListView1->setFocus();
    RunListKey(event);
    SelectFirstRowIfNone();
    return false;
}

void TForm1::RunListKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ClickOnSquareColour();
        return;
    case Qt::Key_Escape:
        RebuildListViewFromData();
        return;
    case Qt::Key_Delete:
        DeleteSelectedRow();
        return;
    case Qt::Key_F1:
        ShowHelpPage();
        return;
    case Qt::Key_F2:
        FIsNewTask = false;
        Popup1->Popup(this);
        return;
    case Qt::Key_F3:
        btnAddClick();
        return;
    case Qt::Key_F5:
        UpdateSortNotify();
        return;
    case Qt::Key_F6:
        chkShowNotStarted->toggle();
        return;
    case Qt::Key_F7:
        chkShowCompleted->toggle();
        return;
    case Qt::Key_F8:
        PostPoneSelectedRow(ListView1->currentIndex().row());
        return;
    case Qt::Key_F9:
        OpenDueDatePicker();
        return;
    case Qt::Key_F10:
        OpenStartDatePicker();
        return;
    default:
        break;
    }
    // The rest take Ctrl alone, and the plus and minus of the main keyboard
    // only.
    if (!CtrlOnly(event) || OnKeypad(event))
        return;
    switch (event->key()) {
    case Qt::Key_L:
        NetLoadFromFTP();
        break;
    case Qt::Key_S:
        NetSaveToFTP();
        break;
    case Qt::Key_Z:
        btnUndoClick();
        break;
    case Qt::Key_Q:
        btnQuitClick();
        break;
    // The plus key: "+" on Italian keyboards, "=" on US ones.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        btnAddClick();
        break;
    case Qt::Key_Minus:
        DeleteSelectedRow();
        break;
    default:
        break;
    }
}

bool TForm1::DeliverKeyRelease(QObject *receiver, QKeyEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (event == FDeliveringKeyRelease || !widget || widget->window() != this)
        return false;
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
    SelectFirstRowIfNone();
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

void TForm1::SelectFirstRowIfNone()
{
    if (!ListView1->currentIndex().isValid() && ListSearch->rowCount() > 0)
        ListView1->setCurrentIndex(ListSearch->index(0, 0));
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
    if (row < 0 || row >= ListSearch->rowCount())
        return;
    ListView1->selectionModel()->setCurrentIndex(ListSearch->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    const qint32 task = SelectedTaskIndex();
    if (task < 0)
        return;
    if (FIgnoreNextListClick) {
        FIgnoreNextListClick = false;
        return;
    }
    if (part == TRowPart::Button) {
        FIgnoreNextListClick = true;
        OpenTaskEditor(task);
    } else if (part == TRowPart::Square) {
        ClickOnListSquare(task);
    }
}

void TForm1::ListView1MouseDown(QPoint point)
{
    const qint32 task = TaskIndexAtPoint(ListView1->viewport()->mapTo(this, point));
    if (task < 0)
        return;
    FIgnoreNextListClick = true;
    OpenTaskEditor(task);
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
