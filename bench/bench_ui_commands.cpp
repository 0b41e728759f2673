// A command's refresh through the real window, in process: the window is
// started on a task file of 1,000 to 1,000,000 generated tasks (see
// benchtasks.h) exactly as the program starts it, then each command runs as
// the user's click or key runs it, and the time counted goes from the command
// to the window's repaint (the events it posted processed).
//
// The sort button is clicked again and again, which turns the list's order
// round; "sort_column" sorts by title and by due date in turn, each click a
// whole sort by another column.
//
// Counters: "ms", the median time of a command, and its goal "goal_ms": one frame (16 ms) up to
// 100,000 tasks, 100 ms at 1,000,000. The search also gives the medians of its two keystrokes
// apart, "letter_ms" and "clear_ms", as the letter costs a scan of every row and the clear none.
// Commands that change the list are put back by an undo that is not counted, so each iteration
// starts from the same list; the undo benchmark counts the undo and not the change before it.

#include "benchtasks.h"
#include "core/app/filehelper.h"
#include "core/app/prompt.h"
#include "core/app/session.h"
#include "core/integration/urlhelper.h"
#include "core/model/taskmodel.h"
#include "ui/editor/popupeditor.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace kelvra;
using Clock = std::chrono::steady_clock;

// Answers the postpone question with one day and says nothing else.
class TScriptedPrompt : public Prompt
{
public:
    void showMessage(const QString &) override {}
    bool inputQuery(const QString &, const QStringList &, QStringList &values) override
    {
        values = {QStringLiteral("1"), QStringLiteral("d")};
        return true;
    }
};

// One started window at a time, kept while the benchmarks of its size run.
class TStartedWindow
{
public:
    TForm1 *window(qsizetype tasks)
    {
        if (m_form && m_tasks == tasks)
            return m_form.get();
        m_form.reset();
        m_home = std::make_unique<QTemporaryDir>();
        const QString home = m_home->path();
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home));
        QDir().mkpath(StorageFolder());
        if (!bench::WriteTaskFile(TaskFilePath(), tasks, QDate::currentDate()))
            return nullptr;
        TaskList().clear();
        SetTutorialStore({[] { return true; }, [](bool) {}});
        SetUrlOpener([](const QUrl &) { return true; });
        // A wizard address where nothing listens: the download fails at once.
        m_form = std::make_unique<TForm1>(
            nullptr, TStartOptions{false, QStringLiteral("http://127.0.0.1:9/wizard.csv")});
        m_form->resize(420, 720);
        m_form->show();
        QElapsedTimer waited;
        waited.start();
        while (!m_form->IsStarted() && waited.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!m_form->IsStarted())
            return nullptr;
        SetPrompt(&m_prompt);
        m_tasks = tasks;
        return m_form.get();
    }

    void close()
    {
        // Saving a million generated tasks at each size is not measured here.
        if (m_form)
            m_form->hide();
        TaskList().clear();
        m_form.release(); // the process ends right after; its teardown would save
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TForm1> m_form;
    qsizetype m_tasks = -1;
    TScriptedPrompt m_prompt;
};

TStartedWindow &Started()
{
    static TStartedWindow started;
    return started;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The row of a task that is shown and not recurring, selected.
qint64 SelectSomeTask(TForm1 &form)
{
    auto *list = form.findChild<QListView *>(QStringLiteral("ListView1"));
    for (int row = 0; row < list->model()->rowCount(); row += 7) {
        list->setCurrentIndex(list->model()->index(row, 0));
        const qint32 index = form.SelectedTaskIndex();
        if (index >= 0 && TaskList().ref(index).ImageIndex != 5)
            return TaskList().ref(index).InternalID;
    }
    return 0;
}

void Select(TForm1 &form, qint64 id)
{
    form.SelectTaskRow(form.FindTaskIndexByID(id));
}

enum class TCommand {
    StatusClick,
    Add,
    Delete,
    Postpone,
    Undo,
    SortButton,
    SortColumn,
    Filter,
    Search
};

void BM_Command(benchmark::State &state, TCommand command)
{
    const qsizetype tasks = state.range(0);
    TForm1 *form = Started().window(tasks);
    if (!form) {
        state.SkipWithError("the window did not start");
        return;
    }
    const qint64 id = SelectSomeTask(*form);
    // The controls a user clicks, found by name once, outside the timing.
    auto *btnUndo = form->findChild<QToolButton *>(QStringLiteral("btnUndo"));
    auto *btnAdd = form->findChild<QToolButton *>(QStringLiteral("btnAdd"));
    auto *btnDue = form->findChild<QPushButton *>(QStringLiteral("btnDue"));
    auto *btnTasks = form->findChild<QPushButton *>(QStringLiteral("btnTasks"));
    bool byTitle = false; // the column the last click of SortColumn sorted by
    auto *colorFilter = form->findChild<TColorFilterRect *>(QStringLiteral("FColorFilterRect"));
    auto *edtSearch = form->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    QString search;
    std::vector<double> times;
    std::vector<double> typed, cleared;      // the search's two keystrokes apart
    std::vector<double> byTitles, byDueDate; // the sorts by another column apart
    const auto timed = [](const std::function<void()> &run) {
        const auto start = Clock::now();
        run();
        QCoreApplication::processEvents();
        return seconds(Clock::now() - start);
    };
    const auto undo = [btnUndo] {
        btnUndo->click();
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        double took = 0;
        switch (command) {
        case TCommand::StatusClick:
            took = timed([&] { form->ClickOnListSquare(form->FindTaskIndexByID(id)); });
            break;
        case TCommand::Add:
            // The popup opens for the new task's title; it is closed as soon
            // as it runs.
            if (auto *popup = form->findChild<TPopup1 *>(QStringLiteral("Popup1")))
                QObject::connect(
                    popup, &TPopup1::aboutToPopup, popup,
                    [popup] { QTimer::singleShot(0, popup, [popup] { popup->reject(); }); },
                    Qt::SingleShotConnection);
            took = timed([&] { btnAdd->click(); });
            undo();
            break;
        case TCommand::Delete:
            Select(*form, id);
            took = timed([&] { form->DeleteSelectedRow(); });
            undo();
            break;
        case TCommand::Postpone:
            Select(*form, id);
            took = timed([&] { form->PostPoneSelectedRow(0); });
            undo();
            break;
        case TCommand::Undo:
            Select(*form, id);
            form->DeleteSelectedRow();
            QCoreApplication::processEvents();
            took = timed(undo);
            break;
        case TCommand::SortButton:
            took = timed([&] { btnDue->click(); });
            break;
        case TCommand::SortColumn:
            // By title, then by due date again: each click sorts the whole
            // list by another column than the one it is in.
            byTitle = !byTitle;
            took = timed([&] { (byTitle ? btnTasks : btnDue)->click(); });
            (byTitle ? byTitles : byDueDate).push_back(took);
            break;
        case TCommand::Filter:
            took = timed([&] { emit colorFilter->clicked(); });
            break;
        case TCommand::Search:
            // Typing a letter, then taking it back: two keystrokes.
            search = search.isEmpty() ? QStringLiteral("r") : QString();
            took = timed([&] { edtSearch->setText(search); });
            (search.isEmpty() ? cleared : typed).push_back(took);
            break;
        }
        state.SetIterationTime(took);
        times.push_back(took);
    }
    if (byTitle) {
        btnDue->click(); // the order the other commands start from
        QCoreApplication::processEvents();
    }
    // The commands after this one measure the whole list again: the filter
    // is let go as the user does, with a long click.
    if (command == TCommand::Filter) {
        emit colorFilter->longClicked();
        QCoreApplication::processEvents();
    }
    state.counters["ms"] = bench::Median(times) * 1000;
    if (command == TCommand::Search) {
        state.counters["letter_ms"] = bench::Median(typed) * 1000;
        state.counters["clear_ms"] = bench::Median(cleared) * 1000;
    }
    if (command == TCommand::SortColumn) {
        state.counters["title_ms"] = bench::Median(byTitles) * 1000;
        state.counters["due_ms"] = bench::Median(byDueDate) * 1000;
    }
    state.counters["goal_ms"] = tasks > 100000 ? 100 : 16;
}

} // namespace

int main(int argc, char **argv)
{
    // The run's state, as the program keeps it.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::pair<const char *, TCommand> commands[] = {{"status_click", TCommand::StatusClick},
                                                          {"add", TCommand::Add},
                                                          {"delete", TCommand::Delete},
                                                          {"postpone", TCommand::Postpone},
                                                          {"undo", TCommand::Undo},
                                                          {"sort_button", TCommand::SortButton},
                                                          {"sort_column", TCommand::SortColumn},
                                                          {"filter", TCommand::Filter},
                                                          {"search_key", TCommand::Search}};
    for (const qsizetype tasks : {1000, 10000, 100000, 1000000}) {
        for (const auto &[name, command] : commands)
            benchmark::RegisterBenchmark((std::string("BM_Command/") + name).c_str(), BM_Command,
                                         command)
                ->Arg(tasks)
                ->ArgName("tasks")
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(tasks >= 1000000 ? 2.0 : 0.5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Started().close();
    return 0;
}
