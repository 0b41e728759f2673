/*
 * Answers the program's prompts with modal boxes and input dialogs. Each method passes its work to
 * OnApplicationThread, which runs it directly or hands it to the application's thread and waits,
 * so callers get their answer as a plain return value.
 */
#include "ui/dialogs/messageboxprompt.h"

#include "ui/dialogs/inputquerydialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace kelvra {

namespace {

QMessageBox::StandardButton ButtonOf(TPromptAnswer answer)
{
    // Cancel leaves the switch for the last return, so a value outside the three also gives a
    // button.
    switch (answer) {
    case TPromptAnswer::Yes:
        return QMessageBox::Yes;
    case TPromptAnswer::No:
        return QMessageBox::No;
    case TPromptAnswer::Cancel:
        break;
    }
    return QMessageBox::Cancel;
}

// Message boxes live on the application's thread only; a call from another
// thread waits there for the answer.
template <typename F> auto OnApplicationThread(F f) -> decltype(f())
{
    QCoreApplication *application = QCoreApplication::instance();
    // A blocking call queued to the caller's own thread would wait for itself forever, so that
    // case runs directly.
    if (!application || QThread::currentThread() == application->thread())
        return f();
    // The result is created first and assigned later, so `f` must return a value that can be
    // default constructed, not void. Capturing by reference holds because this frame waits until
    // `f` is done. The application's thread must be handling events and not be waiting for the
    // caller.
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        application, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

int Run(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, QApplication::applicationName(), text, buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void TMessageBoxPrompt::showMessage(const QString &text)
{
    OnApplicationThread(
        [&] { return Run(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok); });
}

TPromptAnswer TMessageBoxPrompt::askYesNoCancel(const QString &text, TPromptAnswer defaultAnswer)
{
    return OnApplicationThread([&] {
        switch (Run(QMessageBox::Question, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    ButtonOf(defaultAnswer))) {
        case QMessageBox::Yes:
            return TPromptAnswer::Yes;
        case QMessageBox::No:
            return TPromptAnswer::No;
        // Closing the box or pressing Escape counts as Cancel too.
        default:
            return TPromptAnswer::Cancel;
        }
    });
}

bool TMessageBoxPrompt::inputQuery(const QString &caption, const QStringList &prompts,
                                   QStringList &values)
{
    return OnApplicationThread([&] {
        TInputQueryDialog dialog(caption, prompts, values, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // `values` brings the defaults in and takes the answers out. It is written only after OK,
        // so a cancelled dialog leaves the caller's list as it was.
        values = dialog.values();
        return true;
    });
}

} // namespace kelvra
