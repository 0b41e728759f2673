#pragma once

#include "core/app/prompt.h"
#include "localserver.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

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

    // Points the variables at this folder again, as when several homes (one
    // per device) take turns; the first one made restores them at its end.
    void activate() const;

    QString path() const { return m_dir.path(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString storage() const { return documents() + QStringLiteral("/kelvra"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[5];
};

// Records every message core wants to show, installed in the current
// session for its lifetime.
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
    // Runs while an input dialog is open, as other events would.
    std::function<void()> whileAsking;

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

// Runs `action` while no file of this process may grow past `bytes`: writes
// beyond fail with EFBIG, as on a full disk.
void WithFileSizeLimit(qint64 bytes, const std::function<void()> &action);

} // namespace kelvra::test
