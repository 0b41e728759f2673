#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

// Core never shows anything itself. Where a routine has to tell the user
// something, it goes through the prompt the window installs; tests install a
// recorder instead.
enum class TPromptAnswer { Yes, No, Cancel };

class Prompt
{
public:
    virtual ~Prompt() = default;
    // A modal message box with the given text and an OK button.
    virtual void showMessage(const QString &text) = 0;
    // A modal confirmation with Yes, No and Cancel buttons, `defaultAnswer`
    // being the default button. A prompt that cannot ask gives the default.
    virtual TPromptAnswer askYesNoCancel(const QString &text, TPromptAnswer defaultAnswer)
    {
        Q_UNUSED(text);
        return defaultAnswer;
    }
    // A modal dialog titled `caption` with one text field per prompt, each
    // filled with its entry of `values`. True when it was closed with OK;
    // `values` then holds what the fields hold (a prompt may give back fewer
    // values than it was asked for). A prompt that cannot ask gives false.
    virtual bool inputQuery(const QString &caption, const QStringList &prompts, QStringList &values)
    {
        Q_UNUSED(caption);
        Q_UNUSED(prompts);
        Q_UNUSED(values);
        return false;
    }
};

// Installs the current session's prompt (not owned); nullptr removes it.
void SetPrompt(Prompt *prompt);
Prompt *CurrentPrompt();

// Shows a message through the installed prompt. Without one (very early or
// very late in a run) the text goes to standard error so it is not lost.
void ShowMessage(const QString &text);

// Asks through the installed prompt. Without one the text goes to standard
// error and the answer is the default: nobody was there to choose.
TPromptAnswer AskYesNoCancel(const QString &text, TPromptAnswer defaultAnswer);

// Asks for texts through the installed prompt. Without one the caption goes
// to standard error and the answer is a cancel.
bool InputQuery(const QString &caption, const QStringList &prompts, QStringList &values);

} // namespace kelvra
