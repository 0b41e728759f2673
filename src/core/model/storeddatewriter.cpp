#include "core/model/storeddatewriter.h"

#include <algorithm>

namespace kelvra {

TStoredDateWriter::TStoredDateWriter()
    : m_localIsStored(ShortDatePattern() == QLatin1String(StoredDatePattern))
{}

// Two digits, a slash, two digits, a slash, four digits: when the window's
// form is the stored one, such a text goes out as it is, a date or not.
bool TStoredDateWriter::isPaddedDate(QStringView text)
{
    if (text.size() != 10)
        return false;
    for (qsizetype i = 0; i < 10; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 2 || i == 5 ? c != u'/' : (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

size_t TStoredDateWriter::slotOf(QStringView text)
{
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash & (Slots - 1);
}

void TStoredDateWriter::append(TAsciiWriter &writer, const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_localIsStored && isPaddedDate(text)) {
        writer.append(text);
        return;
    }
    if (text.size() > MaxBytes) {
        convert(writer, text);
        return;
    }
    TSlot &slot = m_slots[slotOf(text)];
    // The same characters (a text shared by many tasks) or the same text.
    if (!slot.text.isNull() &&
        (slot.text.constData() == text.constData() ? slot.text.size() == text.size()
                                                   : slot.text == text)) {
        for (quint8 k = 0; k < slot.length; ++k)
            writer.put(slot.bytes[k]);
        return;
    }
    char *const start = writer.end();
    convert(writer, text);
    const qsizetype length = writer.end() - start;
    if (length > MaxBytes)
        return;
    slot.text = text;
    slot.length = quint8(length);
    std::copy(start, writer.end(), slot.bytes);
}

// A text that is no date keeps every character outside ASCII as one "?"
// instead of its ASCII spelling, which could make it read back as a date the
// user never gave ("¹/10/2026" as 1 October 2026).
void TStoredDateWriter::convert(TAsciiWriter &writer, const QString &text) const
{
    QString stored = m_dates.toStored(text);
    if (stored == text) {
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (stored[i].unicode() < 0x80)
                continue;
            // A character outside the Basic Multilingual Plane is one "?" too.
            if (stored[i].isHighSurrogate() && i + 1 < stored.size() &&
                stored[i + 1].isLowSurrogate())
                stored.remove(i + 1, 1);
            stored[i] = u'?';
        }
    }
    writer.append(stored, TAsciiWriter::TLineBreaks::AsSpaces);
}

} // namespace kelvra
