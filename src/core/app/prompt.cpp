#include "core/app/prompt.h"

#include "core/app/session.h"

#include <cstdio>

namespace kelvra {

void SetPrompt(Prompt *prompt)
{
    TSession::current().prompt() = prompt;
}

Prompt *CurrentPrompt()
{
    return TSession::current().prompt();
}

void ShowMessage(const QString &text)
{
    if (Prompt *prompt = CurrentPrompt()) {
        prompt->showMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

TPromptAnswer AskYesNoCancel(const QString &text, TPromptAnswer defaultAnswer)
{
    if (Prompt *prompt = CurrentPrompt())
        return prompt->askYesNoCancel(text, defaultAnswer);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return defaultAnswer;
}

bool InputQuery(const QString &caption, const QStringList &prompts, QStringList &values)
{
    if (Prompt *prompt = CurrentPrompt())
        return prompt->inputQuery(caption, prompts, values);
    std::fprintf(stderr, "%s\n", caption.toLocal8Bit().constData());
    return false;
}

} // namespace kelvra
