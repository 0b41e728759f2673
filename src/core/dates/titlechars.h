#pragma once

#include "core/model/compacttext.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kelvra::sorting {

// The characters of a title as a sort entry keeps them: their address, the
// lowest bit set when they are UTF-16 units and clear when Latin-1 bytes.
class TTitleChars
{
public:
    TTitleChars() = default;
    explicit TTitleChars(const TCompactText &title)
        : m_bits(title.isLatin1() ? reinterpret_cast<std::uintptr_t>(title.latin1())
                                  : reinterpret_cast<std::uintptr_t>(title.utf16()) | 1)
    {}

    bool wide() const { return (m_bits & 1) != 0; }
    const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(m_bits); }
    const char16_t *units() const
    {
        return reinterpret_cast<const char16_t *>(m_bits & ~std::uintptr_t(1));
    }
    char16_t at(qsizetype k) const { return wide() ? units()[k] : char16_t(bytes()[k]); }

    // The four units from `depth` on, the first in the highest bits, padded
    // with zeros past `size`.
    quint64 fourAt(qsizetype depth, qsizetype size) const
    {
        if (depth >= size)
            return 0;
        if (size < 4)
            return padded(depth, size, 4, 16, [this](qsizetype k) { return at(k); });
        // Near the end, the last four units, those before `depth` shifted out.
        const qsizetype from = std::min(depth, size - 4);
        const int dropped = int(depth - from);
        quint64 key = 0;
        if (wide()) {
            const char16_t *u = units() + from;
            key = (quint64(u[0]) << 48) | (quint64(u[1]) << 32) | (quint64(u[2]) << 16) |
                  quint64(u[3]);
        } else {
            // The four bytes spread to a unit each.
            quint32 word = 0;
            std::memcpy(&word, bytes() + from, 4);
            key = qFromBigEndian(word);
            key = (key | (key << 16)) & 0x0000FFFF0000FFFFULL;
            key = (key | (key << 8)) & 0x00FF00FF00FF00FFULL;
        }
        return dropped == 0 ? key : key << (16 * dropped);
    }

    // Eight Latin-1 characters from `depth` on, the first in the highest
    // bits, padded with zeros past `size`: for titles of one byte per
    // character, twice the characters of fourAt() in one integer.
    quint64 eightAt(qsizetype depth, qsizetype size) const
    {
        if (depth >= size)
            return 0;
        if (size < 8)
            return padded(depth, size, 8, 8, [this](qsizetype k) { return bytes()[k]; });
        // Near the end, the last eight bytes, those before `depth` shifted out.
        const qsizetype from = std::min(depth, size - 8);
        const int dropped = int(depth - from);
        quint64 word = 0;
        std::memcpy(&word, bytes() + from, 8);
        word = qFromBigEndian(word);
        return dropped == 0 ? word : word << (8 * dropped);
    }
    // Where the character at `depth` lies, to ask the memory for it ahead.
    const void *addressOf(qsizetype depth) const
    {
        return wide() ? static_cast<const void *>(units() + depth)
                      : static_cast<const void *>(bytes() + depth);
    }

    // Ordinal by UTF-16 code unit from unit `from` on, as
    // QStringView::compare is; a proper beginning first.
    static int compare(TTitleChars left, qsizetype leftSize, TTitleChars right, qsizetype rightSize,
                       qsizetype from)
    {
        const qsizetype n = std::min(leftSize, rightSize);
        qsizetype k = std::min(from, n);
        if (!left.wide() && !right.wide()) {
            // Latin-1 bytes order as their units do; eight at a time as
            // big-endian words, which is how most such titles differ soon.
            const auto byWords = [&](qsizetype at) {
                quint64 l = 0;
                quint64 r = 0;
                std::memcpy(&l, left.bytes() + at, 8);
                std::memcpy(&r, right.bytes() + at, 8);
                return l == r ? 0 : qFromBigEndian(l) < qFromBigEndian(r) ? -1 : 1;
            };
            for (; k + 8 <= n; k += 8) {
                if (const int order = byWords(k))
                    return order;
            }
            // The rest as the last eight bytes, those before it equal already.
            if (k < n && n >= 8) {
                if (const int order = byWords(n - 8))
                    return order;
                k = n;
            }
            for (; k < n; ++k) {
                const unsigned char l = left.bytes()[k];
                const unsigned char r = right.bytes()[k];
                if (l != r)
                    return l < r ? -1 : 1;
            }
        } else {
            for (; k < n; ++k) {
                const char16_t l = left.at(k);
                const char16_t r = right.at(k);
                if (l != r)
                    return l < r ? -1 : 1;
            }
        }
        return (leftSize > rightSize) - (leftSize < rightSize);
    }

private:
    // The `count` units from `depth` on of a title too short to read them as
    // one word, `bits` each, padded with zeros past `size`.
    template <typename UnitAt>
    static quint64 padded(qsizetype depth, qsizetype size, int count, int bits, UnitAt unitAt)
    {
        quint64 key = 0;
        for (qsizetype k = depth; k < depth + count; ++k)
            key = (key << bits) | (k < size ? quint64(unitAt(k)) : 0);
        return key;
    }

    std::uintptr_t m_bits = 0;
};

// The first four UTF-16 code units of a title, the first in the highest
// bits, a shorter title padded with zeros: titles whose keys differ compare
// as their keys do, so most ties on the date are broken without reading the
// titles themselves. Equal keys say nothing; the titles then decide.
inline quint64 titleKey(const TCompactText &title)
{
    return TTitleChars(title).fourAt(0, title.size());
}

} // namespace kelvra::sorting
