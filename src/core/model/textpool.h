#pragma once

#include "core/dates/datehelper.h"
#include "core/model/sharedtext.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace kelvra {

// Short texts that come up again and again while a task file is read (due
// and start dates, recurrences: a few hundred distinct ones among a million
// tasks) are decoded once and then shared by every task that has them, so
// the tasks hold no copy of their own; a date's day is parsed once too.
//
// Texts are looked up by their bytes, so one pool serves one file and one
// encoding. Long texts and a pool that is full are decoded every time.
class TTextPool
{
public:
    struct TText
    {
        TSharedText text;
        // The day of the text as TDateDaysParser reads it; set on first ask.
        mutable std::optional<qint64> day;
        mutable bool dayKnown = false;
    };

    // The shared text of `bytes`, decoded by `decode` (a callable taking a
    // QByteArrayView and giving a QString) when they are new.
    // Valid until the next call: take what is needed from it at once.
    template <typename Decode> const TText &intern(QByteArrayView bytes, Decode &&decode)
    {
        if (bytes.size() > MaxKeyBytes)
            return uncached(decode(bytes));
        const quint32 hash = hashOf(bytes);
        size_t slot = hash & m_mask;
        for (; m_slots[slot].used; slot = (slot + 1) & m_mask) {
            const TEntry &entry = m_slots[slot];
            if (entry.hash == hash && entry.length == bytes.size() &&
                std::equal(bytes.begin(), bytes.end(), entry.key))
                return entry.value;
        }
        if (m_used * 2 >= m_slots.size()) {
            if (grow()) {
                slot = hash & m_mask;
                while (m_slots[slot].used)
                    slot = (slot + 1) & m_mask;
            } else if (m_used * 4 >= m_slots.size() * 3) {
                return uncached(decode(bytes));
            }
        }
        TEntry &entry = m_slots[slot];
        entry.used = true;
        entry.hash = hash;
        entry.length = quint8(bytes.size());
        std::copy(bytes.begin(), bytes.end(), entry.key);
        entry.value.text = decode(bytes);
        ++m_used;
        return entry.value;
    }

    // The day of a pooled text, parsed on the first ask.
    static std::optional<qint64> dayOf(const TText &text, const TDateDaysParser &parse);

private:
    static constexpr qsizetype MaxKeyBytes = 32;
    static constexpr size_t MaxSlots = size_t(1) << 17;

    struct TEntry
    {
        bool used = false;
        quint8 length = 0;
        quint32 hash = 0;
        char key[MaxKeyBytes];
        TText value;
    };

    static quint32 hashOf(QByteArrayView bytes);
    bool grow();
    const TText &uncached(QString text);

    std::vector<TEntry> m_slots = std::vector<TEntry>(256);
    size_t m_mask = 255;
    size_t m_used = 0;
    TText m_scratch;
};

} // namespace kelvra
