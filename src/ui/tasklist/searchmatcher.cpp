#include "ui/tasklist/searchmatcher.h"

#include <algorithm>

namespace kelvra {

TSearchMatcher::TSearchMatcher(const QString &needle) : m_needle(needle)
{
    for (size_t unit = 0; unit < m_latin1.size(); ++unit)
        m_latin1[unit] = char16_t(QChar::toCaseFolded(char32_t(unit)));
    m_general = std::any_of(needle.begin(), needle.end(), [](QChar c) { return c.isSurrogate(); });
    if (m_general)
        return;
    m_folded.resize(needle.size());
    std::transform(needle.begin(), needle.end(), m_folded.begin(),
                   [this](QChar c) { return QChar(fold(c.unicode())); });
}

bool TSearchMatcher::foundIn(QLatin1StringView text) const
{
    // A search text with a surrogate is found in no Latin-1 text but the
    // way Qt says; such a search is rare enough to go the long way.
    if (m_general)
        return QString(text).contains(m_needle, Qt::CaseInsensitive);
    return foldedFoundIn(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

template <typename Unit> bool TSearchMatcher::foldedFoundIn(const Unit *units, qsizetype size) const
{
    const qsizetype length = m_folded.size();
    if (length == 0)
        return true;
    if (size < length)
        return false;
    const char16_t *folded = reinterpret_cast<const char16_t *>(m_folded.constData());
    const Unit *at = units;
    const Unit *const last = at + (size - length); // the last start that fits
    const char16_t first = folded[0];
    for (; at <= last; ++at) {
        if (fold(*at) != first)
            continue;
        qsizetype k = 1;
        while (k < length && fold(at[k]) == folded[k])
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

template bool TSearchMatcher::foldedFoundIn(const char16_t *, qsizetype) const;

bool TSearchMatcher::narrows(const TSearchMatcher &wider) const
{
    // Under the unit by unit rule, a stretch equal to this search text holds
    // one equal to any piece of it, once folded.
    return !m_general && !wider.m_general && m_folded.contains(wider.m_folded);
}

} // namespace kelvra
