#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <functional>
#include <utility>

namespace kelvra {

// The modifiers a command's key is read with.
inline constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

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

} // namespace kelvra
