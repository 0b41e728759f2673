#pragma once

#include "core/app/prompt.h"

namespace kelvra {

// The prompt of the desktop program: modal message boxes and input dialogs
// over the active window. Texts are shown as plain text, since some come from a server or a
// file.
class TMessageBoxPrompt : public Prompt
{
public:
    void showMessage(const QString &text) override;
    TPromptAnswer askYesNoCancel(const QString &text, TPromptAnswer defaultAnswer) override;
    bool inputQuery(const QString &caption, const QStringList &prompts,
                    QStringList &values) override;
};

} // namespace kelvra
