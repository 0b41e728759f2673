#include "core/model/backgroundrelease.h"

#include <new>
#include <system_error>
#include <utility>

namespace kelvra {

namespace {

// From this many tasks on, a list is let go of on the thread.
constexpr qsizetype LongList = qsizetype(1) << 16;

} // namespace

TBackgroundRelease::~TBackgroundRelease()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TBackgroundRelease::release(TTaskList &&list)
{
    if (list.count() >= LongList)
        handOver(list);
    // Handed over, it was moved from; else it goes here.
    list = TTaskList();
}

void TBackgroundRelease::handOver(TTaskList &list)
{
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            return; // no thread to be had: the list goes here and now
        }
    }
    try {
        m_lists.push_back(std::move(list));
    } catch (const std::bad_alloc &) {
        return;
    }
    m_wake.notify_one();
}

void TBackgroundRelease::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_lists.empty(); });
        if (m_lists.empty())
            return; // stopping, with nothing left to let go of
        std::vector<TTaskList> lists = std::move(m_lists);
        m_lists.clear();
        lock.unlock();
        lists.clear();
        lock.lock();
    }
}

} // namespace kelvra
