#include "core/model/compacttext.h"

#include "core/model/slabs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kelvra {

namespace {

bool allLatin1(const char16_t *units, qsizetype n)
{
    return std::all_of(units, units + n, [](char16_t unit) { return unit < 0x100; });
}

// Ordinal comparison of two runs of units of any widths.
template <typename L, typename R>
int compareUnits(const L *left, qsizetype leftSize, const R *right, qsizetype rightSize)
{
    const qsizetype n = std::min(leftSize, rightSize);
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t l = char16_t(left[k]);
        const char16_t r = char16_t(right[k]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return (leftSize > rightSize) - (leftSize < rightSize);
}

} // namespace

template <typename Unit> TCompactText TCompactText::make(const Unit *units, qsizetype n, bool wide)
{
    TCompactText text;
    if (n == 0)
        return text;
    if (n >= qsizetype(1) << 31)
        throw std::length_error("text too long");
    const std::size_t unitBytes = wide ? 2 : 1;
    void *memory = TSlabs::allocate(sizeof(THeader) + std::size_t(n) * unitBytes, alignof(THeader));
    auto *header = new (memory) THeader{quint32(n), wide ? 1u : 0u};
    char *to = reinterpret_cast<char *>(header + 1);
    if (wide) {
        std::memcpy(to, units, std::size_t(n) * 2);
    } else {
        for (qsizetype k = 0; k < n; ++k)
            to[k] = char(units[k]);
    }
    text.m_d = header;
    return text;
}

TCompactText::TCompactText(QStringView text)
{
    const char16_t *units = text.utf16();
    *this = make(units, text.size(), !allLatin1(units, text.size()));
}

TCompactText TCompactText::fromLatin1(QByteArrayView bytes)
{
    return make(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), false);
}

TCompactText::TCompactText(const TCompactText &other) noexcept : m_d(other.m_d)
{
    if (m_d)
        TSlabs::retain(m_d);
}

TCompactText::~TCompactText()
{
    if (m_d)
        TSlabs::release(m_d);
}

QString TCompactText::toString() const
{
    if (isLatin1())
        return QString::fromLatin1(latin1(), size());
    return QString(reinterpret_cast<const QChar *>(utf16()), size());
}

int TCompactText::compare(const TCompactText &other) const
{
    const auto *l8 = reinterpret_cast<const unsigned char *>(latin1());
    const auto *r8 = reinterpret_cast<const unsigned char *>(other.latin1());
    if (isLatin1() && other.isLatin1()) {
        const qsizetype n = std::min(size(), other.size());
        const int byBytes = n ? std::memcmp(l8, r8, std::size_t(n)) : 0;
        if (byBytes != 0)
            return byBytes < 0 ? -1 : 1;
        return (size() > other.size()) - (size() < other.size());
    }
    if (isLatin1())
        return compareUnits(l8, size(), other.utf16(), other.size());
    if (other.isLatin1())
        return compareUnits(utf16(), size(), r8, other.size());
    return compareUnits(utf16(), size(), other.utf16(), other.size());
}

bool operator==(const TCompactText &a, const TCompactText &b)
{
    if (a.m_d == b.m_d)
        return true;
    // Equal texts have the same form, so their bytes are the same.
    if (a.size() != b.size() || a.isLatin1() != b.isLatin1())
        return false;
    return std::memcmp(a.m_d + 1, b.m_d + 1, std::size_t(a.size()) * (a.isLatin1() ? 1 : 2)) == 0;
}

bool operator==(const TCompactText &a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    if (!a.isLatin1())
        return std::memcmp(a.utf16(), b.utf16(), std::size_t(b.size()) * 2) == 0;
    return compareUnits(reinterpret_cast<const unsigned char *>(a.latin1()), a.size(), b.utf16(),
                        b.size()) == 0;
}

} // namespace kelvra
