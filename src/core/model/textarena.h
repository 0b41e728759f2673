#pragma once

#include "core/model/compacttext.h"

#include <QByteArrayView>
#include <QStringView>
#include <vector>

namespace kelvra {

// Texts read by the thousand (the titles of a task file) made compact
// (TCompactText), the same text made only once: tasks with the same title
// share its characters.
//
// Use it on one thread; the texts it gives may go anywhere.
class TTextArena
{
public:
    // A text with the characters of `text`.
    TCompactText intern(QStringView text);
    // The same for Latin-1 bytes (ASCII, as most titles are).
    TCompactText internLatin1(QByteArrayView text);

private:
    // The texts remembered for sharing; past that, only the ones already
    // remembered are shared. A text longer than this is never shared.
    static constexpr size_t MaxSlots = size_t(1) << 17;
    static constexpr qsizetype MaxSharedUnits = 256;

    struct TSlot
    {
        quint32 hash = 0;
        TCompactText text; // empty: free
    };

    // The remembered text of this hash that same(text) accepts, or null.
    template <typename Same> const TCompactText *find(quint32 hash, Same same) const;
    // Keeps a text not known yet for sharing.
    TCompactText remembered(quint32 hash, TCompactText text);
    bool grow();

    std::vector<TSlot> m_slots = std::vector<TSlot>(64);
    size_t m_filled = 0;
};

} // namespace kelvra
