#pragma once

#include <QString>

namespace kelvra {

// Core never shows anything itself. Where a routine has to tell the user
// something, it goes through the prompt the window installs; tests install a
// recorder instead.
class Prompt
{
public:
    virtual ~Prompt() = default;
    // A modal message box with the given text and an OK button.
    virtual void showMessage(const QString &text) = 0;
};

// Installs the prompt (not owned); nullptr removes it.
void SetPrompt(Prompt *prompt);
Prompt *CurrentPrompt();

// Shows a message through the installed prompt. Without one (very early or
// very late in a run) the text goes to standard error so it is not lost.
void ShowMessage(const QString &text);

} // namespace kelvra
