#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>

namespace kelvra {

// Whether a text contains the search text, ignoring case, by the very rule
// of QString::contains(text, Qt::CaseInsensitive): some stretch of the text
// equals the search text once both are case folded one UTF-16 unit at a
// time (simple folding: "ß" stays "ß", the Kelvin sign is "k"), a surrogate
// pair folded as its character.
//
// A search text without surrogates, whatever the user types in the Latin,
// Greek or Cyrillic scripts, is folded once; a text is then read unit by
// unit with a table for the Latin-1 ones, with no call and no rolling hash
// per unit as in Qt's general search, and decides alike: a surrogate of the
// text folds to a surrogate, so no stretch holding one can equal such a
// search text. Any other search text is left to Qt.
class TSearchMatcher
{
public:
    explicit TSearchMatcher(const QString &needle);

    bool foundIn(QStringView text) const
    {
        return m_general ? text.contains(m_needle, Qt::CaseInsensitive)
                         : foldedFoundIn(text.utf16(), text.size());
    }
    // The same for a text of Latin-1 characters (a compact title).
    bool foundIn(QLatin1StringView text) const;
    // Whether every text that contains this search text contains `wider`
    // too, so that a search for this one need look only where `wider` was
    // found (the user typed on).
    bool narrows(const TSearchMatcher &wider) const;

private:
    template <typename Unit> bool foldedFoundIn(const Unit *units, qsizetype size) const;
    char16_t fold(char16_t unit) const
    {
        return unit < m_latin1.size() ? m_latin1[unit] : char16_t(QChar::toCaseFolded(unit));
    }

    QString m_needle;
    QString m_folded; // the needle folded unit by unit, when not m_general
    bool m_general = false;
    std::array<char16_t, 256> m_latin1{}; // each Latin-1 unit folded
};

} // namespace kelvra
