#include "core/app/prompt.h"

#include <cstdio>

namespace kelvra {

namespace {
Prompt *g_prompt = nullptr;
}

void SetPrompt(Prompt *prompt)
{
    g_prompt = prompt;
}

Prompt *CurrentPrompt()
{
    return g_prompt;
}

void ShowMessage(const QString &text)
{
    if (g_prompt) {
        g_prompt->showMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

TPromptAnswer AskYesNoCancel(const QString &text, TPromptAnswer defaultAnswer)
{
    if (g_prompt)
        return g_prompt->askYesNoCancel(text, defaultAnswer);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return defaultAnswer;
}

bool InputQuery(const QString &caption, const QStringList &prompts, QStringList &values)
{
    if (g_prompt)
        return g_prompt->inputQuery(caption, prompts, values);
    std::fprintf(stderr, "%s\n", caption.toLocal8Bit().constData());
    return false;
}

} // namespace kelvra
