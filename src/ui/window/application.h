#pragma once

#include <QApplication>
#include <memory>

namespace kelvra {

class TMessageBoxPrompt;

// The program's application object. It names the program, gives it its look,
// and installs the desktop's side of what core asks for: message boxes, the
// opening of files and addresses, and the settings behind the tutorial's
// "Don't show again".
//
// It is also the program's last line of error handling: whatever escapes an
// event handler is logged at ERROR and shown in a message box, and the program
// goes on with the next event.
class TKelvraApplication : public QApplication
{
    Q_OBJECT
public:
    TKelvraApplication(int &argc, char **argv);
    ~TKelvraApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::unique_ptr<TMessageBoxPrompt> m_prompt;
};

// The error report for a failure nobody handled: one ERROR log line and a
// message box with the failure's text.
void ReportUnhandledError(const QString &message);

} // namespace kelvra
