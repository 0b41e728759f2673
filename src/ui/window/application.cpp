/*
 * Connects core's hooks to the desktop when the application object is built, takes the prompt and
 * the URL opener back when it is destroyed, and turns exceptions that escape event delivery into
 * error reports.
 */
#include "ui/window/application.h"

#include "core/app/loghelper.h"
#include "core/app/settingshelper.h"
#include "core/integration/urlhelper.h"
#include "ui/dialogs/messageboxprompt.h"
#include "ui/style/appstyle.h"
#include "ui/tutorial/formtutorial.h"

#include <QDesktopServices>
#include <exception>

namespace kelvra {

TKelvraApplication::TKelvraApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_prompt(std::make_unique<TMessageBoxPrompt>())
{
    setApplicationName(QStringLiteral("Kelvra"));
    ApplyKelvraStyle(*this);
    SetPrompt(m_prompt.get());
    SetUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    SetTutorialStore({ReadDontShowTutorial, WriteDontShowTutorial});
}

TKelvraApplication::~TKelvraApplication()
{
    // m_prompt is about to be destroyed, so its raw pointer must not stay installed; a prompt set
    // by someone else is kept.
    if (CurrentPrompt() == m_prompt.get())
        SetPrompt(nullptr);
    SetUrlOpener({});
}

bool TKelvraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportUnhandledError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}

void ReportUnhandledError(const QString &message)
{
    WriteLog(QStringLiteral("Main: ") + message, TLogLevel::ERROR);
    ShowMessage(message);
}

} // namespace kelvra
