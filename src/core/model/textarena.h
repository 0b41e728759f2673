#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace kelvra {

// Texts read by the thousand (the titles of a task file) kept side by side in
// large blocks of characters instead of one allocation each, and the same
// text given only once: a text costs its characters and a terminating zero,
// not a header and the allocator's rounding on top.
//
// Each text is an ordinary QString that shares its block by reference count,
// so it can be copied, kept and changed like any other (a change copies it
// out first); a block lives as long as one of its texts does. Use it on one
// thread; the texts it gives may go anywhere.
class TTextArena
{
public:
    // A text with the characters of `text`.
    QString intern(QStringView text);
    // The same for Latin-1 bytes (ASCII, as most titles are).
    QString internLatin1(QByteArrayView text);

private:
    // 32 KiB blocks: large enough that the header and the unused tail count
    // for little, small enough that a few texts kept alive hold little.
    static constexpr qsizetype BlockUnits = 16 * 1024;
    // The texts remembered for sharing; past that, only the ones already
    // remembered are shared. A text longer than this is never shared.
    static constexpr size_t MaxSlots = size_t(1) << 17;
    static constexpr qsizetype MaxSharedUnits = 256;

    struct TSlot
    {
        quint32 hash = 0;
        QString text; // null: free
    };

    template <typename Unit> QString internUnits(const Unit *units, qsizetype n);
    template <typename Unit> QString store(const Unit *units, qsizetype n);
    bool grow();

    QString m_block;
    qsizetype m_used = 0;
    std::vector<TSlot> m_slots = std::vector<TSlot>(64);
    size_t m_filled = 0;
};

} // namespace kelvra
