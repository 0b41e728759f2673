#include "core/model/textarena.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvra {

namespace {

// Eight bytes at a time: a title's few dozen characters would take longer
// than the rest of its line to hash one by one. A text is hashed in the
// compact form it will take, so that its Latin-1 bytes and its UTF-16 units
// find the same text.
quint32 hashOf(const void *data, size_t size)
{
    constexpr quint64 Multiplier = 0xff51afd7ed558ccdULL;
    const char *p = static_cast<const char *>(data);
    quint64 hash = 0x9e3779b97f4a7c15ULL ^ size;
    for (; size >= 8; size -= 8, p += 8) {
        quint64 word = 0;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 32;
    }
    quint64 tail = 0;
    std::memcpy(&tail, p, size);
    hash = (hash ^ tail) * Multiplier;
    return quint32(hash ^ (hash >> 29));
}

quint32 hashOf(const TCompactText &text)
{
    return text.isLatin1() ? hashOf(text.latin1(), size_t(text.size()))
                           : hashOf(text.utf16(), size_t(text.size()) * 2);
}

} // namespace

TCompactText TTextArena::intern(QStringView text)
{
    // Made first and looked up after: a title in UTF-16 is rare (a file in
    // another encoding), and its compact form is what is compared.
    TCompactText made(text);
    if (made.isEmpty() || made.size() > MaxSharedUnits)
        return made;
    const quint32 hash = hashOf(made);
    if (const TCompactText *known = find(hash, [&](const TCompactText &t) { return t == made; }))
        return *known;
    return remembered(hash, std::move(made));
}

TCompactText TTextArena::internLatin1(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    if (text.size() > MaxSharedUnits)
        return TCompactText::fromLatin1(text);
    const quint32 hash = hashOf(text.data(), size_t(text.size()));
    const auto same = [&](const TCompactText &known) {
        return known.isLatin1() && known.size() == text.size() &&
               std::memcmp(known.latin1(), text.data(), size_t(text.size())) == 0;
    };
    if (const TCompactText *known = find(hash, same))
        return *known;
    return remembered(hash, TCompactText::fromLatin1(text));
}

template <typename Same> const TCompactText *TTextArena::find(quint32 hash, Same same) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask; !m_slots[slot].text.isEmpty(); slot = (slot + 1) & mask) {
        const TSlot &known = m_slots[slot];
        if (known.hash == hash && same(known.text))
            return &known.text;
    }
    return nullptr;
}

TCompactText TTextArena::remembered(quint32 hash, TCompactText text)
{
    if (m_filled * 2 >= m_slots.size() && !grow() && m_filled * 4 >= m_slots.size() * 3)
        return text;
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (!m_slots[slot].text.isEmpty())
        slot = (slot + 1) & mask;
    m_slots[slot] = {hash, text};
    ++m_filled;
    return text;
}

bool TTextArena::grow()
{
    if (m_slots.size() >= MaxSlots)
        return false;
    std::vector<TSlot> old = std::exchange(m_slots, std::vector<TSlot>(m_slots.size() * 2));
    const size_t mask = m_slots.size() - 1;
    for (TSlot &entry : old) {
        if (entry.text.isEmpty())
            continue;
        size_t slot = entry.hash & mask;
        while (!m_slots[slot].text.isEmpty())
            slot = (slot + 1) & mask;
        m_slots[slot] = std::move(entry);
    }
    return true;
}

} // namespace kelvra
