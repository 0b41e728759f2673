#include "core/integration/reminderservice.h"

#include "core/app/atomicfile.h"
#include "core/app/loghelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kelvra {

namespace {

QString WantsLink()
{
    return TReminderService::unitFolder() + QStringLiteral("/timers.target.wants/") +
           TReminderService::timerName();
}

// A path as one word of an ExecStart line: quoted, with the characters that
// systemd would otherwise expand (specifiers, variables, escapes) doubled
// or escaped, so the line runs exactly this file whatever its name.
QString ExecWord(const QString &path)
{
    QString word = path;
    word.replace(u'\\', QStringLiteral("\\\\"));
    word.replace(u'"', QStringLiteral("\\\""));
    word.replace(u'%', QStringLiteral("%%"));
    word.replace(u'$', QStringLiteral("$$"));
    return u'"' + word + u'"';
}

} // namespace

TReminderService::TReminderService(QString program, QString systemctl)
    : m_program(std::move(program)), m_systemctl(std::move(systemctl))
{}

QString TReminderService::unitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/systemd/user");
}

bool TReminderService::isInstalled()
{
    return QFileInfo::exists(unitFolder() + u'/' + timerName()) &&
           QFileInfo(WantsLink()).isSymLink();
}

QString TReminderService::serviceText() const
{
    return QStringLiteral("[Unit]\n"
                          "Description=Kelvra: the day's deadline reminders\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%1 --remind\n")
        .arg(ExecWord(m_program));
}

QString TReminderService::timerText()
{
    // Persistent: a morning missed with the computer off is caught up at the
    // next start.
    return QStringLiteral("[Unit]\n"
                          "Description=Kelvra: the day's deadline reminders each morning\n"
                          "\n"
                          "[Timer]\n"
                          "OnCalendar=*-*-* 08:00:00\n"
                          "Persistent=true\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n");
}

bool TReminderService::install(QString *error)
{
    const QString folder = unitFolder();
    const QString wants = QFileInfo(WantsLink()).absolutePath();
    if (!QDir().mkpath(wants)) {
        *error = wants + QStringLiteral(": cannot create the folder");
        return false;
    }
    const QString timer = folder + u'/' + timerName();
    if (!ReplaceFileAtomically(folder + u'/' + serviceName(), serviceText().toUtf8(), error) ||
        !ReplaceFileAtomically(timer, timerText().toUtf8(), error)) {
        return false;
    }
    QFile::remove(WantsLink());
    if (!QFile::link(timer, WantsLink())) {
        *error = WantsLink() + QStringLiteral(": cannot create the link");
        return false;
    }
    WriteLog(QStringLiteral("Morning reminders installed in ") + folder, TLogLevel::INFO);
    tellManager({QStringLiteral("daemon-reload")});
    tellManager({QStringLiteral("start"), timerName()});
    return true;
}

bool TReminderService::remove(QString *error)
{
    tellManager({QStringLiteral("stop"), timerName()});
    const QString folder = unitFolder();
    for (const QString &path :
         {WantsLink(), folder + u'/' + timerName(), folder + u'/' + serviceName()}) {
        // A dangling link does not "exist", so ask for the link itself too.
        if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
            *error = path + QStringLiteral(": cannot remove it");
            return false;
        }
    }
    WriteLog(QStringLiteral("Morning reminders removed from ") + folder, TLogLevel::INFO);
    tellManager({QStringLiteral("daemon-reload")});
    return true;
}

void TReminderService::tellManager(const QStringList &arguments) const
{
    if (m_systemctl.isEmpty())
        return;
    QProcess systemctl;
    systemctl.start(m_systemctl, QStringList{QStringLiteral("--user")} + arguments);
    // Not fatal: without a user manager the units apply at the next login.
    if (!systemctl.waitForFinished(10000) || systemctl.exitStatus() != QProcess::NormalExit ||
        systemctl.exitCode() != 0) {
        WriteLog(QStringLiteral("systemctl --user ") + arguments.join(u' ') + QStringLiteral(": ") +
                     (systemctl.error() == QProcess::FailedToStart
                          ? systemctl.errorString()
                          : QString::fromLocal8Bit(systemctl.readAllStandardError()).trimmed()),
                 TLogLevel::INFO);
    }
}

} // namespace kelvra
