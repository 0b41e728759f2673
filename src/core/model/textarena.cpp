#include "core/model/textarena.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvra {

namespace {

// Eight bytes at a time: a title's few dozen characters would take longer
// than the rest of its line to hash one by one. Latin-1 and UTF-16 texts
// hash differently; the reader gives only ASCII as Latin-1 and only texts
// with other characters as UTF-16, so the two never hold the same text.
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

template <typename Unit> bool sameUnits(const QString &text, const Unit *units, qsizetype n)
{
    if (text.size() != n)
        return false;
    const QChar *own = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (own[i].unicode() != char16_t(units[i]))
            return false;
    }
    return true;
}

} // namespace

QString TTextArena::intern(QStringView text)
{
    return internUnits(text.utf16(), text.size());
}

QString TTextArena::internLatin1(QByteArrayView text)
{
    return internUnits(reinterpret_cast<const quint8 *>(text.data()), text.size());
}

template <typename Unit> QString TTextArena::internUnits(const Unit *units, qsizetype n)
{
    if (n == 0)
        return QString();
    if (n > MaxSharedUnits)
        return store(units, n);
    const quint32 hash = hashOf(units, size_t(n) * sizeof(Unit));
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    for (; !m_slots[slot].text.isNull(); slot = (slot + 1) & mask) {
        const TSlot &known = m_slots[slot];
        if (known.hash == hash && sameUnits(known.text, units, n))
            return known.text;
    }
    QString text = store(units, n);
    if (m_filled * 2 >= m_slots.size()) {
        if (!grow() && m_filled * 4 >= m_slots.size() * 3)
            return text;
        slot = hash & (m_slots.size() - 1);
        while (!m_slots[slot].text.isNull())
            slot = (slot + 1) & (m_slots.size() - 1);
    }
    m_slots[slot] = {hash, text};
    ++m_filled;
    return text;
}

template <typename Unit> QString TTextArena::store(const Unit *units, qsizetype n)
{
    const auto copy = [units, n](char16_t *to) {
        for (qsizetype i = 0; i < n; ++i)
            to[i] = char16_t(units[i]);
        to[n] = u'\0';
    };
    if (n + 1 > BlockUnits / 4) {
        QString own(n, Qt::Uninitialized);
        copy(reinterpret_cast<char16_t *>(own.data()));
        return own;
    }
    if (m_block.isNull() || m_used + n + 1 > BlockUnits) {
        m_block = QString(BlockUnits, Qt::Uninitialized);
        m_used = 0;
    }
    QString::DataPointer &block = m_block.data_ptr();
    char16_t *const start = block.data() + m_used;
    copy(start);
    m_used += n + 1;
    // One more owner of the block: the text shares it as any copy would.
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), start, n));
}

bool TTextArena::grow()
{
    if (m_slots.size() >= MaxSlots)
        return false;
    std::vector<TSlot> old = std::exchange(m_slots, std::vector<TSlot>(m_slots.size() * 2));
    const size_t mask = m_slots.size() - 1;
    for (TSlot &entry : old) {
        if (entry.text.isNull())
            continue;
        size_t slot = entry.hash & mask;
        while (!m_slots[slot].text.isNull())
            slot = (slot + 1) & mask;
        m_slots[slot] = std::move(entry);
    }
    return true;
}

} // namespace kelvra
