#include "core/dates/titlerankworker.h"

#include "core/dates/sorthelper.h"

namespace kelvra {

namespace {

// Shorter lists sort by title within a frame: their first sort ranks them.
constexpr qsizetype MinTasks = 65536;
// How long the list is to be left alone before it is ranked: more than
// between the keys of a quick succession of commands, less than a user
// takes to look at the list and choose another column.
constexpr int IdleMs = 300;

} // namespace

TTitleRankWorker::TTitleRankWorker(TTaskList &list) : m_list(list)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(IdleMs);
    connect(&m_idle, &QTimer::timeout, this, &TTitleRankWorker::rankNow);
}

TTitleRankWorker::~TTitleRankWorker()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

void TTitleRankWorker::rankWhenIdle()
{
    if (m_list.count() >= MinTasks && m_list.titleRanking() == 0)
        m_idle.start();
}

void TTitleRankWorker::makeWay()
{
    m_idle.stop();
    if (m_running)
        m_stop.store(true, std::memory_order_relaxed);
}

void TTitleRankWorker::rankNow()
{
    if (m_running || m_list.count() < MinTasks || m_list.titleRanking() != 0)
        return;
    m_copy = m_list; // pointers to the same blocks
    m_stop.store(false, std::memory_order_relaxed);
    m_running = true;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        // No thread to be had: the next sort by title ranks the list itself.
        m_running = false;
        m_copy = TTaskList();
    }
}

void TTitleRankWorker::run()
{
    m_ranks = RankTitles(m_copy, m_stop);
    m_print = m_copy.fingerprint();
    // Let go of here: when the list has been sorted meanwhile, the copy
    // holds the last count of every record.
    m_copy = TTaskList();
    QMetaObject::invokeMethod(
        this, [this] { finish(); }, Qt::QueuedConnection);
}

void TTitleRankWorker::finish()
{
    m_thread.join();
    m_running = false;
    std::vector<quint32> ranks = std::move(m_ranks);
    m_ranks = {};
    if (ranks.size() != size_t(m_list.count()) || m_list.titleRanking() != 0 ||
        !m_list.holdsRecordsOf(m_print) || m_list.fingerprint() != m_print) {
        // The list changed meanwhile: it is ranked again once it rests.
        rankWhenIdle();
        return;
    }
    m_list.setTitleRanks(TTaskList::NewTitleRanking(), ranks);
}

} // namespace kelvra
