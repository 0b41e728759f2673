/*
 * Finds controls under a root widget by object name and sets what a screen reader says of them.
 * The texts come from the given language, but the status buttons' names come from the message
 * strings through StatusName. A language switch must therefore load those messages before it calls
 * ApplyAccessibleTexts.
 */
#include "ui/lang/accessibletexts.h"

#include "core/lang/langhelper.h"
#include "core/lang/language.h"

#include <QWidget>

namespace kelvra {

QString StatusName(int status)
{
    const QString *names[] = {&msgStatusCompleted, &msgStatusBlue, &msgStatusYellow,
                              &msgStatusOrange,    &msgStatusRed,  &msgStatusRecurring};
    // A status outside 0..5, such as -1 or 6, gives a null string instead of reading past the
    // array.
    return status >= 0 && status < 6 ? *names[status] : QString();
}

void ApplyAccessibleTexts(QWidget *root, const TLanguage &language)
{
    for (const TAccessibleText &text : language.accessibleTexts) {
        auto *control = root->findChild<QWidget *>(QString::fromLatin1(text.control));
        if (!control)
            continue;
        // An entry with an empty name sets the description alone and leaves the accessible name as
        // it was.
        if (*text.name)
            control->setAccessibleName(QString::fromUtf8(text.name));
        control->setAccessibleDescription(QString::fromUtf8(text.description));
    }
    // The popup's status buttons are named after their status.
    const char *const statusButtons[] = {"btnGray",   "btnBlue", "btnYellow",
                                         "btnOrange", "btnRed",  "btnGreen"};
    for (int status = 0; status < 6; ++status) {
        if (auto *button = root->findChild<QWidget *>(QString::fromLatin1(statusButtons[status]))) {
            button->setAccessibleName(StatusName(status));
            button->setAccessibleDescription(language.text("Lo stato della scadenza"));
        }
    }
}

} // namespace kelvra
