#include "core/lang/language.h"

#include <array>

namespace kelvra {

// Each language is one record in a file of its own.
const TLanguage &ItalianLanguage();
const TLanguage &EnglishLanguage();

namespace {

// The language list, in its order; a new language is one more line here.
const std::array<const TLanguage *, 2> &Table()
{
    static const std::array<const TLanguage *, 2> table = {&ItalianLanguage(), &EnglishLanguage()};
    return table;
}

// The language of a platform whose language has no record.
const TLanguage &ForEveryoneElse()
{
    return EnglishLanguage();
}

} // namespace

QString TLanguage::text(const char *design) const
{
    for (const TTextPair &pair : texts) {
        if (qstrcmp(pair.design, design) == 0)
            return QString::fromUtf8(pair.text);
    }
    return QString::fromUtf8(design);
}

QString TLanguage::helpText() const
{
    QStringList lines;
    for (const char *line : helpLines)
        lines << QString::fromUtf8(line);
    return lines.join(u'\n');
}

QStringList TLanguage::recurrenceUnitNames() const
{
    QStringList names;
    for (const char *name : recurrenceUnits)
        names << QString::fromUtf8(name);
    return names;
}

std::span<const TLanguage *const> Languages()
{
    return Table();
}

const TLanguage &LanguageByCode(const QString &code)
{
    for (const TLanguage *language : Table()) {
        if (code == QLatin1String(language->code))
            return *language;
    }
    return *Table().front();
}

const TLanguage &LanguageForSystem(const QString &languageId)
{
    for (const TLanguage *language : Table()) {
        if (languageId.startsWith(QLatin1String(language->code)))
            return *language;
    }
    return ForEveryoneElse();
}

void LoadMessages(const TLanguage &language)
{
    for (const TMessageText &message : language.messages)
        *message.message = QString::fromUtf8(message.text);
}

} // namespace kelvra
