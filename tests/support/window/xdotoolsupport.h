#pragma once

// For the end-to-end tests: xdotool plays the user on the X display of the
// test (xvfb-run), and screenshots go next to the test program.
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace kelvra::test {

inline constexpr int XdotoolTimeoutMs = 60000;

// Runs xdotool with `arguments`; its output, trimmed, or a failed test.
inline QString Xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(XdotoolTimeoutMs)) {
        xdotool.kill();
        xdotool.waitForFinished();
        QTest::qFail(
            qPrintable(
                QStringLiteral("xdotool %1 did not finish").arg(arguments.join(QLatin1Char(' ')))),
            __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches `pattern`, once it shows.
inline QString WaitForWindow(const QString &pattern)
{
    return Xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .section(QLatin1Char('\n'), 0, 0);
}

// Focuses the window and sends it `keys`, in xdotool's key names.
inline void Type(const QString &window, const QString &keys)
{
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Focuses the window and types `text` into it, a character at a time.
inline void TypeText(const QString &window, const QString &text)
{
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// A user who has been here before: settings with the tutorial switched off,
// the task file holding `tasks` and the templates in place.
inline bool PrepareReturningUser(const QString &storage, const QByteArray &tasks)
{
    return QDir().mkpath(storage) &&
           WriteAll(storage + QStringLiteral("/kelvra.ini"),
                    "[Settings]\r\nDontShowTutorial=1\r\n") &&
           WriteAll(storage + QStringLiteral("/tasks.tsv"), tasks) &&
           WriteAll(storage + QStringLiteral("/wizard.csv"),
                    ReadAll(FixturePath(QStringLiteral("wizard/builtin.csv"))));
}

// Starts the program under test, its output mixed into the test's.
inline bool StartProgram(QProcess &program, const QString &binary)
{
    program.setProgram(binary);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    return program.waitForStarted();
}

#ifdef KELVRA_BINARY
// Starts the program under test and waits for its main window, whose title
// matches `title` once the start has run; its id, or empty when it never
// showed. A moment more lets the window take the keyboard before keys come.
inline QString StartProgramWindow(QProcess &program, const QString &title)
{
    if (!StartProgram(program, QStringLiteral(KELVRA_BINARY)))
        return {};
    const QString window = WaitForWindow(title);
    if (!window.isEmpty())
        QTest::qWait(300);
    return window;
}

// Quits the program with Ctrl+Q in `window`; true when it ended normally,
// with exit code 0.
inline bool QuitProgram(QProcess &program, const QString &window)
{
    Type(window, QStringLiteral("ctrl+q"));
    return program.waitForFinished(XdotoolTimeoutMs) &&
           program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}
#endif

// The whole screen into `folder`/`name`.
inline void Screenshot(const QString &folder, const QString &name)
{
    const QString path = folder + u'/' + name;
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

} // namespace kelvra::test
