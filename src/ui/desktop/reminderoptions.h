#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kelvra {

struct TLanguage;
class TTermRule;

// The reminder options of the options page: how many working days ahead the
// due-task notification looks, and whether a user service presents it each
// morning while the window is closed. The box shows whether that service is
// installed; ticking it installs it, clearing it removes it.
class TReminderOptions : public QWidget
{
    Q_OBJECT
public:
    // `systemctl` as for TReminderService: empty only writes the files.
    explicit TReminderOptions(QWidget *parent, QString systemctl = QStringLiteral("systemctl"));

    int remindDays() const;
    void setRemindDays(int days);
    // The last day the reminders reach from `today` under `rule`; worked out
    // once a day for each number of days and rule. The first form reads the
    // clock itself.
    QDate horizon(const TTermRule &rule);
    QDate horizon(const TTermRule &rule, QDate today);
    void retranslate(const TLanguage &language);

    QSpinBox *edtRemindDays;
    QCheckBox *chkMorningReminders;

Q_SIGNALS:
    void remindDaysChanged(int days);

private:
    void morningRemindersToggled(bool on);

    QLabel *m_label;
    QDate m_today;
    int m_days = -1;
    const TTermRule *m_rule = nullptr;
    QDate m_horizon;
    QString m_systemctl;
    const TLanguage *m_language = nullptr;
};

} // namespace kelvra
