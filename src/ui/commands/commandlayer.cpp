#include "ui/commands/commandlayer.h"

#include "core/app/loghelper.h"
#include "core/app/prompt.h"

#include <QKeyEvent>
#include <exception>

namespace kelvra {

namespace {

constexpr Qt::KeyboardModifiers HeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool Matches(const TCommandKey &key, const QKeyEvent *event)
{
    if (key.key != event->key())
        return false;
    if (!key.ctrlOnly)
        return true;
    return (event->modifiers() & HeldModifiers) == Qt::ControlModifier &&
           !event->modifiers().testFlag(Qt::KeypadModifier);
}

} // namespace

TCommandLayer::TCommandLayer(TTaskList &list, TTaskListHistory &history,
                             std::function<void()> afterFailure)
    : m_list(list), m_history(history), m_afterFailure(std::move(afterFailure)), m_ranker(list)
{}

void TCommandLayer::Declare(TCommandId id, const QString &name, QList<TCommandKey> keys,
                            std::function<void()> action)
{
    m_commands.push_back({id, name, std::move(keys), std::move(action)});
}

const TCommandId *TCommandLayer::ForKey(const QKeyEvent *event) const
{
    for (const TCommand &command : m_commands)
        for (const TCommandKey &key : command.keys)
            if (Matches(key, event))
                return &command.id;
    return nullptr;
}

bool TCommandLayer::Run(TCommandId id)
{
    for (const TCommand &command : m_commands)
        if (command.id == id)
            return Run(command.name, command.action);
    return false;
}

bool TCommandLayer::Run(const QString &name, const std::function<void()> &action)
{
    m_ranker.makeWay();
    // The records are shared: keeping the list as it was copies pointers.
    TTaskList before = m_list;
    const qsizetype snapshots = m_history.size();
    QString failure;
    try {
        action();
        // After a sort it holds the only copy of the old blocks.
        m_release.release(std::move(before));
        m_ranker.rankWhenIdle();
        return true;
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    // What the command changed before it failed goes back, and so does the
    // undo step it took for that: undoing it would change nothing.
    m_list = before;
    while (m_history.size() > snapshots)
        m_history.removeLast();
    WriteLog(name + QStringLiteral(": ") + failure, TLogLevel::ERROR);
    if (m_afterFailure)
        m_afterFailure();
    ShowMessage(failure);
    return false;
}

} // namespace kelvra
