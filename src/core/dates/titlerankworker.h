#pragma once

#include "core/model/taskmodel.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

namespace kelvra {

// Gives a long list its title ranks (TTaskList::titleRanking()) on a
// thread of its own, once it has settled after a load: the first sort by
// title, and the date ties of every sort by a date, are then as quick as
// the later ones. Ranking a million titles takes a whole sort by title,
// several frames, while the user is not waiting for it.
//
// The thread works on a copy of the list, reading only its records, which
// never change. The ranks reach the list only when it still is the very
// list ranked, the same records in the same order; otherwise they are let
// go of, and the next sort by title ranks the list itself.
class TTitleRankWorker : public QObject
{
public:
    explicit TTitleRankWorker(TTaskList &list);
    // Stops the ranking under way and waits for its thread.
    ~TTitleRankWorker() override;
    TTitleRankWorker(const TTitleRankWorker &) = delete;
    TTitleRankWorker &operator=(const TTitleRankWorker &) = delete;

    // Ranks the list once it has been left alone for a moment (each call
    // starts the wait again), when it is long and has no ranks: commands in
    // quick succession, each of which would make the ranks of the list
    // before it worthless, are not slowed by a ranking beside them. UI
    // thread only.
    void rankWhenIdle();
    // Starts ranking the list as it stands when it is long, has no ranks
    // yet and no ranking is under way.
    void rankNow();
    // A command is about to run: a ranking under way stops soon, leaving
    // the cores and the memory to the command, whose change would make its
    // ranks worthless anyway. The list is ranked again once it rests.
    void makeWay();
    // Whether a ranking is under way (its ranks not yet back).
    bool busy() const { return m_running; }

private:
    void run();
    // Back on the UI thread: the ranks, if the list is still the one ranked.
    void finish();

    TTaskList &m_list;
    // The list being ranked and what it gives; the thread's alone while it
    // runs.
    TTaskList m_copy;
    TTaskList::TFingerprint m_print;
    std::vector<quint32> m_ranks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_running = false;
    QTimer m_idle;
};

} // namespace kelvra
