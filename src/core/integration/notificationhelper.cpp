#include "core/integration/notificationhelper.h"

#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/session.h"
#include "core/lang/langhelper.h"
#include "core/net/networktimeouts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <utility>

namespace kelvra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kTestConnection = QStringLiteral("kelvra-notifications-test");

// The icon of the program when it is installed in the icon theme, else a
// standard one that every theme has.
QString AppIconName()
{
    const QString name = QStringLiteral("kelvra");
    const QStringList themes =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("icons/hicolor"), QStandardPaths::LocateDirectory);
    for (const QString &theme : themes) {
        const QStringList sizes = QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &size : sizes) {
            for (const char *ext : {".png", ".svg"}) {
                if (QFile::exists(theme + u'/' + size + QStringLiteral("/apps/") + name +
                                  QLatin1String(ext)))
                    return name;
            }
        }
    }
    for (const char *ext : {".png", ".svg", ".xpm"}) {
        if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                    QStringLiteral("pixmaps/") + name + QLatin1String(ext))
                 .isEmpty())
            return name;
    }
    return QStringLiteral("appointment-soon");
}

// The service shows the body as markup when it announces "body-markup"; the
// three characters that markup gives a meaning are then written as entities
// so the titles show as typed.
QString EscapeMarkup(QString text)
{
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return text;
}

void LogFailure(const QString &message)
{
    WriteLog(msgNotificationError + QStringLiteral("\r\n") + message, TLogLevel::INFO);
}

} // namespace

// The run's conversation with the notification service. It remembers the
// identities of the notifications it presented, so a withdrawal closes
// exactly those, and the calls still waiting for an answer.
//
// Ordering: a withdrawal starts a new epoch. A presentation sent in an earlier
// epoch whose identity arrives later is closed as soon as it arrives, while one
// sent after the withdrawal is kept; so a withdrawal immediately followed by a
// new presentation never closes the new one.
class TNotificationCenter : public QObject
{
    Q_OBJECT
public:
    TNotificationCenter(const QDBusConnection &bus, QObject *parent);

    void present(const QString &title, const QString &body);
    void cancelAll();
    void finish(int timeoutMs);

Q_SIGNALS:
    void idle();

private Q_SLOTS:
    void notificationClosed(uint id, uint reason);

private:
    struct Request
    {
        QString title;
        QString body;
        quint64 epoch = 0;
    };
    enum class Capabilities { Unknown, Querying, Known };

    QDBusMessage method(const QString &name) const;
    void watch(const QDBusMessage &message,
               std::function<void(const QDBusPendingCallWatcher &)> answered);
    void queryCapabilities();
    void send(const Request &request);
    void close(uint id);
    void serviceOwnerChanged(const QString &oldOwner);

    QDBusConnection m_bus;
    Capabilities m_capabilities = Capabilities::Unknown;
    bool m_markup = false;
    QList<Request> m_waiting; // presentations waiting for the capabilities
    QList<uint> m_shown;
    quint64 m_epoch = 0;
    int m_calls = 0; // calls sent and not answered yet
};

TNotificationCenter::TNotificationCenter(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // No sender name in the match: resolving the service's owner here would be
    // a blocking call.
    m_bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    auto *owner =
        new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &) {
                serviceOwnerChanged(oldOwner);
            });
}

QDBusMessage TNotificationCenter::method(const QString &name) const
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, name);
}

void TNotificationCenter::watch(const QDBusMessage &message,
                                std::function<void(const QDBusPendingCallWatcher &)> answered)
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    ++m_calls;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, answered = std::move(answered)](QDBusPendingCallWatcher *w) {
                answered(*w);
                w->deleteLater();
                // Counted down only after the answer is handled, which may
                // have sent a further call.
                if (--m_calls == 0)
                    Q_EMIT idle();
            });
}

void TNotificationCenter::present(const QString &title, const QString &body)
{
    if (!m_bus.isConnected()) {
        const QString reason = m_bus.lastError().message();
        LogFailure(reason.isEmpty() ? QStringLiteral("Not connected to D-Bus server") : reason);
        return;
    }
    const Request request{title, body, m_epoch};
    if (m_capabilities == Capabilities::Known) {
        send(request);
        return;
    }
    m_waiting << request;
    if (m_capabilities == Capabilities::Unknown)
        queryCapabilities();
}

void TNotificationCenter::queryCapabilities()
{
    m_capabilities = Capabilities::Querying;
    watch(method(QStringLiteral("GetCapabilities")), [this](const QDBusPendingCallWatcher &w) {
        const QDBusPendingReply<QStringList> reply = w;
        const QList<Request> waiting = std::exchange(m_waiting, {});
        if (reply.isError()) {
            // Asked again next time: the service may have started meanwhile.
            m_capabilities = Capabilities::Unknown;
            LogFailure(reply.error().message());
            return;
        }
        m_capabilities = Capabilities::Known;
        m_markup = reply.value().contains(QStringLiteral("body-markup"));
        for (const Request &request : waiting) {
            // One withdrawn before it could be sent is simply dropped.
            if (request.epoch == m_epoch)
                send(request);
        }
    });
}

void TNotificationCenter::send(const Request &request)
{
    QString body = request.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(u'\n'))
        body.chop(1);
    if (m_markup)
        body = EscapeMarkup(body);
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}, // normal
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
    };
    QDBusMessage message = method(QStringLiteral("Notify"));
    message << QStringLiteral("Kelvra") << uint(0) << AppIconName() << request.title << body
            << QStringList() << hints << qint32(-1);
    watch(message, [this, epoch = request.epoch](const QDBusPendingCallWatcher &w) {
        const QDBusPendingReply<uint> reply = w;
        if (reply.isError()) {
            LogFailure(reply.error().message());
            return;
        }
        if (epoch == m_epoch)
            m_shown << reply.value();
        else
            close(reply.value());
    });
}

void TNotificationCenter::close(uint id)
{
    QDBusMessage message = method(QStringLiteral("CloseNotification"));
    message << id;
    watch(message, [id](const QDBusPendingCallWatcher &w) {
        // The user may have dismissed it meanwhile; nothing is lost.
        if (w.isError())
            WriteLog(QStringLiteral("Notification %1 not withdrawn: %2")
                         .arg(id)
                         .arg(w.error().message()),
                     TLogLevel::DEBUG);
    });
}

void TNotificationCenter::cancelAll()
{
    ++m_epoch;
    for (const uint id : std::exchange(m_shown, {}))
        close(id);
}

void TNotificationCenter::finish(int timeoutMs)
{
    if (m_calls == 0)
        return;
    QEventLoop loop;
    connect(this, &TNotificationCenter::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TNotificationCenter::notificationClosed(uint id, uint /*reason*/)
{
    m_shown.removeAll(id);
}

void TNotificationCenter::serviceOwnerChanged(const QString &oldOwner)
{
    // Identities belong to the service that gave them: a new one may give the
    // same numbers to other programs' notifications. Its capabilities may
    // differ too.
    if (!oldOwner.isEmpty())
        m_shown.clear();
    if (m_capabilities == Capabilities::Known)
        m_capabilities = Capabilities::Unknown;
}

namespace {

// The session's centre, if one was made and is still there.
TNotificationCenter *existingCenter()
{
    return static_cast<TNotificationCenter *>(TSession::current().notifier().center.data());
}

// The session's notification centre, made on first use and owned by the
// application. Null without an application: there would be no event loop to
// receive the answers.
TNotificationCenter *Center()
{
    TNotifierState &state = TSession::current().notifier();
    if (!state.center) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        const QString &address = state.testBusAddress;
        const QDBusConnection bus = address.isEmpty()
                                        ? QDBusConnection::sessionBus()
                                        : QDBusConnection::connectToBus(address, kTestConnection);
        auto *created = new TNotificationCenter(bus, app);
        state.center = created;
        QObject::connect(app, &QCoreApplication::aboutToQuit, created,
                         [created] { created->finish(DefaultNetworkTimeoutMs); });
    }
    return existingCenter();
}

} // namespace

QString StatusEmoji(qint32 status)
{
    switch (status) {
    case TaskStatus::Blue:
        return QStringLiteral("\U0001F7E6 ");
    case TaskStatus::Yellow:
        return QStringLiteral("\U0001F7E8 ");
    case TaskStatus::Orange:
        return QStringLiteral("\U0001F7E7 ");
    case TaskStatus::Red:
        return QStringLiteral("\U0001F7E5 ");
    case TaskStatus::Recurring:
        return QStringLiteral("\U0001F7E9 ");
    default:
        return QString();
    }
}

QDate ReminderHorizon(QDate today, int workingDays, const TTermRule &rule)
{
    QDate day = today;
    for (int counted = 0; counted < workingDays;) {
        day = day.addDays(1);
        if (!rule.isHoliday(day) && !rule.isSuspended(day))
            ++counted;
    }
    return day;
}

QString DueTodayLine(const TTaskItem &task)
{
    return ReminderLine(task, Today());
}

QString ReminderLine(const TTaskItem &task, QDate horizon)
{
    QDate due;
    if (!TryParseDate(task.DueDate.text(), due))
        return QString();
    // Overdue tasks stay out: the list shows them in red already.
    if (task.ImageIndex <= TaskStatus::Completed || due < Today() || due > horizon)
        return QString();
    return StatusEmoji(task.ImageIndex) + DateText(due) + QStringLiteral(" - ") + task.Title +
           QStringLiteral("\r\n");
}

void PresentTasksNotification(const QString &title, const QString &body, int /*number*/)
{
    if (TNotificationCenter *center = Center())
        center->present(title, body);
}

void NotifyDueTasks(const TTaskList &list)
{
    NotifyDueTasksUntil(list, Today());
}

void NotifyDueTasksUntil(const TTaskList &list, QDate horizon)
{
    NotifyDueTasksUntil(list, Today(), horizon);
}

void NotifyDueTasksUntil(const TTaskList &list, QDate todayDate, QDate horizon)
{
    // Runs after every command, so it reads the statuses and due days the
    // list keeps beside its records, parsing no date again and reading the
    // record of an announced task only; the lines are those ReminderLine
    // gives.
    const qint64 today = TDateTime::fromDate(todayDate).day();
    const qint64 last = TDateTime::fromDate(horizon).day();
    const TDateDaysParser parse;
    QString body;
    int count = 0;
    // The tasks announced share a few days, whose texts are made once.
    qint64 textDay = 0;
    QString dayText;
    list.forEachKey(parse, [&](qsizetype, const TTaskList::TKeyView &key) {
        const qint32 status = key.status();
        qint64 due = 0;
        if (status <= TaskStatus::Completed || !key.dueDay(due) || due < today || due > last)
            return;
        const TTaskItem &task = key.task();
        ++count;
        if (dayText.isNull() || due != textDay) {
            textDay = due;
            dayText = DateText(TDateTime::fromDays(due));
        }
        body += StatusEmoji(task.ImageIndex) + dayText + QStringLiteral(" - ") + task.Title +
                QStringLiteral("\r\n");
    });
    if (count == 0)
        return;
    PresentTasksNotification(QString::number(count) + QStringLiteral(" tasks"), body, count);
}

void CancelAllNotifications()
{
    // Without a centre nothing was presented, and there is no bus to open.
    if (TNotificationCenter *center = existingCenter())
        center->cancelAll();
}

void FinishNotificationCalls(int timeoutMs)
{
    if (TNotificationCenter *center = existingCenter())
        center->finish(timeoutMs);
}

TNotifierState::~TNotifierState()
{
    // The application owns the centre and may have removed it already.
    delete center.data();
    // A named connection would be handed to the next session as it is.
    if (!testBusAddress.isEmpty())
        QDBusConnection::disconnectFromBus(kTestConnection);
}

void UseNotificationBusForTests(const QString &address)
{
    TNotifierState &state = TSession::current().notifier();
    delete state.center.data();
    QDBusConnection::disconnectFromBus(kTestConnection);
    state.testBusAddress = address;
}

} // namespace kelvra

#include "notificationhelper.moc"
