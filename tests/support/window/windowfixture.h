#pragma once

#include "controls.h"
#include "testsupport.h"
#include "ui/window/mainwindow.h"

#include <QDateTime>
#include <memory>

class QAbstractItemModelTester;

namespace kelvra::test {

// What every test of a started window stands on: a clock the test sets, a
// temporary home, a recorder of the messages and questions, and the window.
// A member of the test object, after its TestSession: init() renews the
// session, sets `now` and calls start(), cleanup() calls stop(), so every
// test function gets a fresh session and window. While the window is
// open, Qt's model tester checks every change of its two list models (the
// rows and the search filter over them).
class WindowFixture
{
public:
    // How the window starts.
    enum class Start {
        // On an empty task file, calendar sync off, the window active.
        EmptyTaskFile,
        // As the program starts for a returning user with no files at all.
        Quiet,
    };

    // From start() on, the session's clock reads `now`.
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // False when the window did not start.
    [[nodiscard]] bool start(Start how = Start::EmptyTaskFile);
    // Closes the window, as the user would; home and recorder stay.
    void closeWindow();
    // Closes the window and starts a new one on the files the home holds
    // now, as the program starts (to see what a run left for the next).
    [[nodiscard]] bool restartWindow();
    void stop();

    TForm1 &form() { return *m_form; }
    const TForm1 &form() const { return *m_form; }
    PromptRecorder &prompt() { return *m_prompt; }
    const TempHome &home() const { return *m_home; }

    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 30));

private:
    bool watch(std::unique_ptr<TForm1> form);

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptRecorder> m_prompt;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<QAbstractItemModelTester> m_rowsTester;
    std::unique_ptr<QAbstractItemModelTester> m_searchTester;
};

} // namespace kelvra::test
