#include "ui/desktop/reminderoptions.h"

#include "core/app/clock.h"
#include "core/app/prompt.h"
#include "core/integration/notificationhelper.h"
#include "core/integration/reminderservice.h"
#include "core/lang/language.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kelvra {

TReminderOptions::TReminderOptions(QWidget *parent, QString systemctl)
    : QWidget(parent), edtRemindDays(new QSpinBox(this)), chkMorningReminders(new QCheckBox(this)),
      m_label(new QLabel(this)), m_systemctl(std::move(systemctl))
{
    setObjectName(QStringLiteral("ReminderOptions"));
    edtRemindDays->setObjectName(QStringLiteral("edtRemindDays"));
    chkMorningReminders->setObjectName(QStringLiteral("chkMorningReminders"));
    edtRemindDays->setRange(0, 30);
    edtRemindDays->setValue(3);
    edtRemindDays->setAlignment(Qt::AlignCenter);
    edtRemindDays->setFixedHeight(32);
    edtRemindDays->setMinimumWidth(72);
    m_label->setBuddy(edtRemindDays);
    m_label->setWordWrap(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(edtRemindDays, 0, 1);
    grid->addWidget(chkMorningReminders, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    chkMorningReminders->setChecked(TReminderService::isInstalled());
    connect(edtRemindDays, &QSpinBox::valueChanged, this, &TReminderOptions::remindDaysChanged);
    connect(chkMorningReminders, &QCheckBox::toggled, this,
            &TReminderOptions::morningRemindersToggled);
    retranslate(*Languages().front());
}

int TReminderOptions::remindDays() const
{
    return edtRemindDays->value();
}

void TReminderOptions::setRemindDays(int days)
{
    edtRemindDays->setValue(days);
}

QDate TReminderOptions::horizon(const TTermRule &rule)
{
    return horizon(rule, Today());
}

QDate TReminderOptions::horizon(const TTermRule &rule, QDate today)
{
    if (today != m_today || remindDays() != m_days || &rule != m_rule) {
        m_today = today;
        m_days = remindDays();
        m_rule = &rule;
        m_horizon = ReminderHorizon(today, m_days, rule);
    }
    return m_horizon;
}

void TReminderOptions::retranslate(const TLanguage &language)
{
    m_language = &language;
    m_label->setText(language.text("avvisa giorni lavorativi prima"));
    edtRemindDays->setToolTip(language.text("Le scadenze entro questi giorni lavorativi "
                                            "compaiono nella notifica con quelle di oggi (0: "
                                            "solo oggi)"));
    edtRemindDays->setAccessibleName(m_label->text());
    chkMorningReminders->setText(language.text("avvisi ogni mattina, anche a app chiusa"));
}

void TReminderOptions::morningRemindersToggled(bool on)
{
    TReminderService service(QCoreApplication::applicationFilePath(), m_systemctl);
    QString error;
    if (on ? service.install(&error) : service.remove(&error))
        return;
    // The box keeps telling the truth about what is installed.
    const QSignalBlocker quiet(chkMorningReminders);
    chkMorningReminders->setChecked(TReminderService::isInstalled());
    ShowMessage(m_language->text("Avvisi del mattino non modificati: ") + error);
}

} // namespace kelvra
