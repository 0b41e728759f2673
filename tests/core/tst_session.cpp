/*
 * Checks that the core's state, from the task list, undo history and clock to the prompt,
 * time-outs, calendar settings and task identities, belongs to the session in force. A
 * TSessionScope puts a new TSession in force and the previous one is back when the scope ends. One
 * helper changes the state and another names the first difference from a fresh session, so a
 * failed comparison tells which part leaked. The last two test functions are a pair that relies on
 * Qt Test running slots in the order of their declaration.
 */
#include "core/app/clock.h"
#include "core/app/prompt.h"
#include "core/app/session.h"
#include "core/integration/calendarhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/net/networktimeouts.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QTest>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QDateTime Pinned(QDate(2026, 3, 10), QTime(9, 30));

// Everything a run can set, set away from how a session begins.
void changeEverything()
{
    TaskList().append(MakeTask(QStringLiteral("udienza")));
    RowMap() << 0;
    TakeUndoSnapshot(TaskList());
    SetClockForTests([] { return Pinned; });
    // Four different numbers, so that a field mixed up with another, or HTTP with FTP, would show
    // when they are read back.
    SetHttpTimeouts({123, 456});
    SetFtpTimeouts({789, 1011});
    SetCalendarSyncEnabled(true);
    SetCalendarAccount({QStringLiteral("https://cal.example/avv/"), QStringLiteral("avv"),
                        QStringLiteral("segreto")});
}

// The first thing that differs from how every session begins; empty when
// nothing does.
QString differenceFromAFreshSession()
{
    if (!TaskList().isEmpty())
        return QStringLiteral("tasks");
    if (!RowMap().isEmpty())
        return QStringLiteral("rows");
    if (!UndoHistory().isEmpty())
        return QStringLiteral("undo");
    if (Now() == Pinned)
        return QStringLiteral("clock");
    if (CurrentPrompt())
        return QStringLiteral("prompt");
    if (HttpTimeouts().idleMs != DefaultNetworkTimeoutMs ||
        HttpTimeouts().smallAnswerMs != THttpTimeouts().smallAnswerMs)
        return QStringLiteral("http time-outs");
    if (FtpTimeouts().idleMs != DefaultNetworkTimeoutMs ||
        FtpTimeouts().loginReplyMs != TFtpTimeouts().loginReplyMs)
        return QStringLiteral("ftp time-outs");
    if (CalendarSyncEnabled())
        return QStringLiteral("calendar sync");
    if (!CalendarAccount().url.isEmpty() || !CalendarAccount().password.isEmpty())
        return QStringLiteral("calendar account");
    return QString();
}

} // namespace

class TestSessionState : public QObject
{
    Q_OBJECT
    TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    // Qt Test calls this before each test function, which is what clears away the state the
    // previous function left.
    void init() { m_session.renew(); }

    void freshSessionSeesNothingOfAnother();
    void endedScopeBringsThePreviousSessionBack();
    void identitiesCountFromOneInEachSession();
    // These two run in this order: what the first leaves, the second must
    // not find.
    void testFunctionLeavesEverythingChanged();
    void nextTestFunctionStartsFresh();

private:
    // Outlives the function that makes it, so the prompt is still there when init() renews the
    // session for the next one. Declared after m_session, it is destroyed before it.
    std::unique_ptr<PromptRecorder> m_leftBehind;
};

void TestSessionState::freshSessionSeesNothingOfAnother()
{
    PromptRecorder prompt;
    changeEverything();
    // The helper stops at the first difference, and the task list is what it looks at first.
    QCOMPARE(differenceFromAFreshSession(), QStringLiteral("tasks"));

    TSession other;
    // Declared after the session, so the scope ends first and the session is still alive while the
    // previous one is put back.
    const TSessionScope scope(other);
    QCOMPARE(differenceFromAFreshSession(), QString());
    ShowMessage(QStringLiteral("nessuno ascolta"));
    QCOMPARE(prompt.messages, QStringList());
}

void TestSessionState::endedScopeBringsThePreviousSessionBack()
{
    PromptRecorder prompt;
    changeEverything();
    {
        TSession other;
        const TSessionScope scope(other);
        TaskList().append(MakeTask(QStringLiteral("altra")));
        // Gives the inner session an idle time of 999; the outer one must still read 123
        // afterwards.
        SetHttpTimeouts({999});
        SetCalendarSyncEnabled(false);
    }
    QCOMPARE(Titles(TaskList()), QStringList{QStringLiteral("udienza")});
    QCOMPARE(RowMap(), TRowMap{0});
    QCOMPARE(UndoHistory().size(), 1);
    QCOMPARE(Now(), Pinned);
    QCOMPARE(CurrentPrompt(), &prompt);
    QCOMPARE(HttpTimeouts().idleMs, 123);
    QCOMPARE(FtpTimeouts().loginReplyMs, 1011);
    QVERIFY(CalendarSyncEnabled());
    QCOMPARE(CalendarAccount().user, QStringLiteral("avv"));
}

void TestSessionState::identitiesCountFromOneInEachSession()
{
    QCOMPARE(NextTaskID(), 1);
    QCOMPARE(NextTaskID(), 2);
    TSession other;
    const TSessionScope scope(other);
    // The outer session has already reached 2, so a shared counter would give 3 here.
    QCOMPARE(NextTaskID(), 1);
}

void TestSessionState::testFunctionLeavesEverythingChanged()
{
    // A prompt left installed, as a careless test would leave it.
    m_leftBehind = std::make_unique<PromptRecorder>();
    changeEverything();
    QVERIFY(!differenceFromAFreshSession().isEmpty());
}

void TestSessionState::nextTestFunctionStartsFresh()
{
    QCOMPARE(differenceFromAFreshSession(), QString());
}

QTEST_GUILESS_MAIN(TestSessionState)
#include "tst_session.moc"
