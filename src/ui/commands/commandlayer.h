#pragma once

#include "core/dates/titlerankworker.h"
#include "core/model/backgroundrelease.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;

namespace kelvra {

// The window's commands. Each is declared once, with the keys that reach it
// on the task list; buttons, popup buttons and the mouse run the same ones.
enum class TCommandId {
    Add,
    Delete,
    Edit,
    EditRecurrence,
    Advance,
    Postpone,
    PickDueDate,
    PickStartDate,
    ShowRows,
    Help,
    Refresh,
    ToggleNotStarted,
    ToggleCompleted,
    Undo,
    NetLoad,
    NetSave,
    Quit,
};

// A key that reaches a command.
struct TCommandKey
{
    int key = 0;
    // Ctrl and no other modifier, on the main keyboard; otherwise the key
    // acts whatever modifiers are held.
    bool ctrlOnly = false;
};

// The commands of one window and the one boundary they all run through: a
// command that fails is reported (an ERROR log line and a box through the
// prompt) and leaves the task list as it found it, so no failure ever
// travels through the toolkit's event delivery.
class TCommandLayer
{
public:
    // `afterFailure` brings the window back in step with the restored list.
    TCommandLayer(TTaskList &list, TTaskListHistory &history, std::function<void()> afterFailure);

    void Declare(TCommandId id, const QString &name, QList<TCommandKey> keys,
                 std::function<void()> action);

    // The command a key reaches, or null.
    const TCommandId *ForKey(const QKeyEvent *event) const;

    // Runs a declared command; false when it failed.
    bool Run(TCommandId id);
    // Runs `action` as the command `name` (for actions with arguments, such
    // as a click on a given row); false when it failed.
    bool Run(const QString &name, const std::function<void()> &action);

    // The list has settled, as after its load and first sort: a long list
    // gets its title ranks in the background (as after every command).
    void ListSettled() { m_ranker.rankWhenIdle(); }

private:
    struct TCommand
    {
        TCommandId id;
        QString name;
        QList<TCommandKey> keys;
        std::function<void()> action;
    };
    TTaskList &m_list;
    TTaskListHistory &m_history;
    std::function<void()> m_afterFailure;
    std::vector<TCommand> m_commands;
    // Lets go of the list as it was before a command that went well.
    TBackgroundRelease m_release;
    TTitleRankWorker m_ranker;
};

} // namespace kelvra
