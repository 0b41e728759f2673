#pragma once

#include <QString>

namespace kelvra {

// The small user service that presents the day's reminders each morning,
// also when the window is closed: a systemd user timer and the one-shot
// service it starts ("kelvra --remind"), written under
// $XDG_CONFIG_HOME/systemd/user and enabled by the link that
// "systemctl --user enable" would make. After a change the user's service
// manager is asked to reload and to start or stop the timer, so it takes
// effect at once; without a running manager it takes effect at the next
// login.
class TReminderService
{
public:
    // `program`: the path of the kelvra binary the service runs.
    // `systemctl`: the program that tells the user's service manager; empty
    // to only write the files.
    explicit TReminderService(QString program, QString systemctl = QStringLiteral("systemctl"));

    static QString unitFolder();
    static QString serviceName() { return QStringLiteral("kelvra-reminders.service"); }
    static QString timerName() { return QStringLiteral("kelvra-reminders.timer"); }

    // The timer is there and enabled.
    static bool isInstalled();

    // Writes and enables both units; false with `error` set when a file
    // cannot be written (nothing is left half enabled then).
    bool install(QString *error);
    // Disables and removes both units; false with `error` when one stays.
    bool remove(QString *error);

    // The units' texts, as written.
    QString serviceText() const;
    static QString timerText();

private:
    void tellManager(const QStringList &arguments) const;

    QString m_program;
    QString m_systemctl;
};

} // namespace kelvra
