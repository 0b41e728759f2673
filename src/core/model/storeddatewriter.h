#pragma once

#include "core/dates/datehelper.h"
#include "core/model/textencoding.h"

#include <QString>
#include <QStringView>
#include <array>

namespace kelvra {

// Writes date fields to a task file in the stored form, as ASCII. A list
// holds a few hundred distinct date texts among a million tasks, so the
// bytes of each text are worked out once and then copied: turning a date
// into the stored form means parsing and formatting it, which would cost
// more than all the rest of the line. Use it on the thread that made it,
// for one file.
class TStoredDateWriter
{
public:
    TStoredDateWriter();

    // Appends the stored form of `text` (a date field as a task holds it).
    void append(TAsciiWriter &writer, const QString &text);

private:
    // Dates are ten characters; anything much longer is written each time.
    static constexpr qsizetype MaxBytes = 22;
    static constexpr size_t Slots = 1024;

    struct TSlot
    {
        QString text; // keeps its characters alive, so its address means it
        quint8 length = 0;
        char bytes[MaxBytes];
    };

    static bool isPaddedDate(QStringView text);
    static size_t slotOf(QStringView text);
    void convert(TAsciiWriter &writer, const QString &text) const;

    TStoredDateConverter m_dates;
    // The window writes dates in the stored form already.
    const bool m_localIsStored;
    std::array<TSlot, Slots> m_slots;
};

} // namespace kelvra
