#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <span>

namespace kelvra {

// One program-wide message (`msgEnterTitle` …) and its text in a language.
struct TMessageText
{
    QString *message;
    const char *text; // UTF-8
};

// A text as the window is designed (in Italian) and its form in another
// language.
struct TTextPair
{
    const char *design;
    const char *text;
};

// What a screen reader says of the control named `control`: an empty name
// leaves the one the control's caption gives it.
struct TAccessibleText
{
    const char *control;
    const char *name;
    const char *description;
};

// Everything the program says in one language. The window is designed in
// the first language of the table, so that one needs no caption or text
// pairs; every other language translates the design texts it shows.
struct TLanguage
{
    // Its entry in the language list; a platform language identifier that
    // begins with it (case matters) chooses it at start.
    const char *code;
    // Names of days and months where the window spells them.
    QLocale::Language locale;
    // The file of Qt's own texts (message box buttons, text field menus) in
    // Qt's translations folder; empty for English, the language Qt speaks.
    const char *qtTranslation;
    std::span<const TMessageText> messages;
    std::span<const char *const> helpLines;       // the Info page's help
    std::span<const char *const> recurrenceUnits; // days, weeks, months, years
    std::span<const TTextPair> captions;          // the window's design captions
    std::span<const TTextPair> texts;             // every other text the window shows
    std::span<const TAccessibleText> accessibleTexts;

    // `design` in this language; as designed where no pair says otherwise.
    QString text(const char *design) const;
    QString helpText() const; // lines joined by "\n"
    QStringList recurrenceUnitNames() const;
};

// Every language, in the order of the window's language list; the first is
// the one the window is designed in.
std::span<const TLanguage *const> Languages();

// The language with that code; the design language for any other code.
const TLanguage &LanguageByCode(const QString &code);

// The language a platform language identifier ("it_IT") chooses: the first
// whose code it begins with (case matters), else English, the language for
// everyone else.
const TLanguage &LanguageForSystem(const QString &languageId);

// Sets every program-wide message to its text in `language`.
void LoadMessages(const TLanguage &language);

} // namespace kelvra
