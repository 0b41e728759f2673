#include "core/model/textpool.h"

namespace kelvra {

std::optional<qint64> TTextPool::dayOf(const TText &text, const TDateDaysParser &parse)
{
    if (!text.dayKnown) {
        qint64 day = 0;
        text.day = !text.text.isEmpty() && parse(text.text.text(), day) ? std::optional(day)
                                                                        : std::nullopt;
        text.dayKnown = true;
    }
    return text.day;
}

quint32 TTextPool::hashOf(QByteArrayView bytes)
{
    // FNV-1a: the keys are a dozen bytes, where it is as good as any.
    quint32 hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

bool TTextPool::grow()
{
    if (m_slots.size() >= MaxSlots)
        return false;
    std::vector<TEntry> old = std::exchange(m_slots, std::vector<TEntry>(m_slots.size() * 2));
    m_mask = m_slots.size() - 1;
    for (TEntry &entry : old) {
        if (!entry.used)
            continue;
        size_t slot = entry.hash & m_mask;
        while (m_slots[slot].used)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = std::move(entry);
    }
    return true;
}

const TTextPool::TText &TTextPool::uncached(QString text)
{
    m_scratch.text = std::move(text);
    m_scratch.day.reset();
    m_scratch.dayKnown = false;
    return m_scratch;
}

} // namespace kelvra
