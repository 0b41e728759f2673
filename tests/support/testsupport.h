#pragma once

#include "app/prompt.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kelvra::test {

// Points HOME and the XDG folders at a fresh temporary folder for its
// lifetime, so a test never touches the real user's files. The storage folder
// is then documents()/kelvra.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString storage() const { return documents() + QStringLiteral("/kelvra"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[5];
};

// Records every message core wants to show, installed for its lifetime.
class PromptRecorder : public kelvra::Prompt
{
public:
    PromptRecorder();
    ~PromptRecorder() override;
    void showMessage(const QString &text) override { messages << text; }
    // Records the question, whether it came on the application's thread and
    // its default, and gives `answer`.
    kelvra::TPromptAnswer askYesNoCancel(const QString &text,
                                         kelvra::TPromptAnswer defaultAnswer) override;

    QStringList messages;
    QStringList questions;
    QList<kelvra::TPromptAnswer> questionDefaults;
    bool questionsOnMainThread = true;
    kelvra::TPromptAnswer answer = kelvra::TPromptAnswer::No;

private:
    kelvra::Prompt *m_previous;
};

// The lines of kelvra.log in the current storage folder, without line ends.
QStringList LogLines();

// The messages of the log lines written at `level` ("INFO", "ERROR" …), in
// order, without time stamp and level.
QStringList LogMessages(const QString &level);

// The bytes of a file, or an empty array when it cannot be read.
QByteArray ReadAll(const QString &path);
bool WriteAll(const QString &path, const QByteArray &bytes);

// A server process on 127.0.0.1 for the tests that need one, stopped when the
// object goes.
class LocalServer
{
public:
    // Runs /usr/bin/python3 with `arguments`, in which "{port}" stands for a
    // free port; returns once that port takes connections, null when it never
    // does.
    static std::unique_ptr<LocalServer> start(const QStringList &arguments);
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    quint16 port() const { return m_port; }
    // Everything the server wrote on standard error so far.
    QString errorOutput();
    // The same, after waiting up to five seconds for `text` to show in it: a
    // server may log a request only after it has answered.
    QString errorOutputUntil(const QString &text);

private:
    LocalServer() = default;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_errors;
};

// A port on 127.0.0.1 that nothing listens on, at the moment of the call.
quint16 FreePort();

// The path of a file under tests/fixtures.
QString FixturePath(const QString &name);

} // namespace kelvra::test
