#pragma once

#include "app/prompt.h"
#include "localserver.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>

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
    // Records the query and gives the next scripted answer: OK with its
    // values, or a cancel for std::nullopt and once the script has run out.
    bool inputQuery(const QString &caption, const QStringList &prompts,
                    QStringList &values) override;

    // One input dialog as it was opened.
    struct Query
    {
        QString caption;
        QStringList prompts;
        QStringList defaults;
    };

    QStringList messages;
    QStringList questions;
    QList<kelvra::TPromptAnswer> questionDefaults;
    bool questionsOnMainThread = true;
    kelvra::TPromptAnswer answer = kelvra::TPromptAnswer::No;
    QList<Query> queries;
    QList<std::optional<QStringList>> inputAnswers;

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

// An http address of `path` on this machine where nothing listens, so a
// request to it fails at once without reaching any network.
QString RefusedLocalUrl(const QString &path);

// The path of a file under tests/fixtures.
QString FixturePath(const QString &name);

// Limits the size of files this process writes while it lives: a write that
// passes the limit is cut short or fails with EFBIG, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int);
};

} // namespace kelvra::test
