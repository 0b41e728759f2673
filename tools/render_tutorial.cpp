// Renders the four tutorial pictures from Kelvra's own window, filled with
// sample tasks and settings. See CMakeLists.txt for how to run it.
#include "core/app/clock.h"
#include "core/model/taskmodel.h"
#include "tutorialscenes.h"
#include "ui/drawer/drawer.h"
#include "ui/editor/popupeditor.h"
#include "ui/style/appstyle.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kelvra;

namespace {

// Each row is copied into a TTaskItem once the window has started, the title read as UTF-8 and the
// other texts as Latin-1. main puts the window into a known state, lets it paint, grabs it as an
// image, and passes that image with mark positions and notes to the scene renderers. The same
// window serves all the pictures in turn, so each step starts from the tab, settings and popup
// state the previous one left.
struct SampleTask
{
    // Goes into ImageIndex unchanged. The two rows with 5 are the ones that carry a recurrence,
    // and the editor picture selects colour button 5 for one of them.
    int status;
    const char *title;
    // Dates are day/month/year text; a row without a start date holds an empty string, not null.
    const char *due;
    const char *start;
    // A count followed by a unit letter, or empty for a task that does not repeat. "2w" is what
    // the editor picture shows as number 2 with entry 1 of the type box.
    const char *recurring;
};

// Today is Monday 10 March 2025 in every picture.
const SampleTask Samples[] = {
    {4, "Deposito memoria ex art. 171-ter", "07/03/2025", "", ""},
    {3, "Udienza Rossi c/ Bianchi", "10/03/2025", "", ""},
    {4, "Termine appello sent. 123/2025", "12/03/2025", "", ""},
    {2, "Notifica atto di citazione", "14/03/2025", "10/03/2025", ""},
    {5, "Versamento F24", "17/03/2025", "", "1m"},
    {5, "Backup fascicoli", "24/03/2025", "", "2w"},
    {1, "Comparsa conclusionale", "02/04/2025", "20/03/2025", ""},
    {1, "Ricorso CTP Milano", "28/04/2025", "", ""},
    {0, "Precisazione conclusioni", "05/03/2025", "", ""},
    {1, "Memoria integrativa", "15/05/2025", "01/05/2025", ""},
};

// Runs a nested event loop until a timer ends it, so queued layout, paint and animation events are
// handled; a plain sleep would leave them waiting and a grab could catch a half-updated window.
// The time is fixed and does not depend on anything having finished.
void Settle(int ms = 50)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Marks sit beside what they point at, where they hide nothing: on the
// window's left border, or inside the empty end of a field.
QPoint LeftBorder(QWidget *form, QWidget *control)
{
    // The x of -6 lies just outside the picture, and y is the control's centre. mapTo needs form
    // to be an ancestor of control, and its result fits the shot because form.grab() starts at the
    // form's top left corner.
    return {-6, control->mapTo(form, control->rect().center()).y()};
}

// For a field 200 wide and 30 high the mark sits at (182, 15) within it, then is moved into form
// coordinates.
QPoint InsideRightEnd(QWidget *form, QWidget *control)
{
    return control->mapTo(form, QPoint(control->width() - 18, control->height() / 2));
}

// Mirrors InsideRightEnd: the offset is 18 from the left edge, whatever the width.
QPoint InsideLeftEnd(QWidget *form, QWidget *control)
{
    return control->mapTo(form, QPoint(18, control->height() / 2));
}

// Measures with sizeHint, not width, because a layout can stretch a check box far past its label.
// A hint of 140 puts the mark at x = 156, just after the text.
QPoint AfterText(QWidget *form, QWidget *control)
{
    return control->mapTo(form, QPoint(control->sizeHint().width() + 16, control->height() / 2));
}

// Returns false instead of stopping, and callers fold the result in with &=, which does not
// short-circuit, so one failed picture does not keep the others from being tried.
bool Save(const QImage &image, const QString &path)
{
    // The image format follows from the file suffix.
    if (image.save(path))
        return true;
    qCritical("cannot write %s", qPrintable(path));
    return false;
}

} // namespace

// Returns 0 when every picture was saved, 1 when the window did not start or a save failed, and 2
// for wrong usage.
int main(int argc, char *argv[])
{
    // The window logs as it starts; keep that away from the real home.
    QTemporaryDir home;
    // The variables are set before QApplication and the window exist, since paths looked up
    // earlier would still point at the real home.
    qputenv("HOME", home.path().toLocal8Bit());
    // Set as well as HOME because inherited XDG variables take precedence over the folders derived
    // from it.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("LANG", "en_GB.UTF-8");

    QApplication app(argc, argv);
    // Checked after QApplication is built, which takes Qt's own options out of argc and argv. With
    // "-platform offscreen out" only "out" is left, as argv[1].
    if (argc < 2) {
        qCritical("usage: render_tutorial <folder> [--shots]");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The option counts only as the second argument; the argc test comes first so that argv[2] is
    // not read when absent.
    const bool shots = argc > 2 && qstrcmp(argv[2], "--shots") == 0;
    QDir().mkpath(folder);

    // Affects only QLocale objects made afterwards, so it has to come before the window is built.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Fixed before the window is created, to agree with the sample dates: 10/03/2025 is due today
    // and 07/03/2025 is three days overdue.
    SetClockForTests([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 0)); });
    ApplyKelvraStyle(app);

    // A quiet start: no version check, no wizard download, no tutorial.
    SetTutorialStore({[] { return true; }, [](bool) {}});
    // Declared after home and app, so it is destroyed before them: whatever it writes while
    // closing still finds the temporary folder.
    TForm1 form(nullptr, {false, QStringLiteral("http://127.0.0.1:9/wizard.csv")});
    // findChild returns null when no child has this type and object name, and the results here are
    // used directly. Renaming a control in the window, or changing its class, means changing this
    // program too.
    form.findChild<QComboBox *>(QStringLiteral("cmbLang"))->setCurrentIndex(1);
    // The 10 is typed by hand and matches the ten rows of Samples; change both together.
    form.setWindowTitle(QStringLiteral("Kelvra... 10 tasks"));
    // KELVRA_VERSION must be a string literal, as it is joined to "v. " at compile time.
    form.findChild<QLabel *>(QStringLiteral("lblVersionInfo"))
        ->setText(QStringLiteral("v. " KELVRA_VERSION));
    form.show();
    Settle();

    // The real rows, with every task shown.
    if (!QTest::qWaitFor([&form] { return form.IsStarted(); }, 20000)) {
        // qWaitFor handles events while it polls, so startup can go on; this is reached only after
        // 20 seconds without IsStarted turning true.
        qCritical("the window did not start");
        return 1;
    }
    // Done after startup, so that nothing already in the list mixes with the samples. The tasks
    // are appended to the shared list directly, and RebuildListViewFromData below turns them into
    // rows.
    TaskList().clear();
    for (const SampleTask &sample : Samples) {
        TTaskItem task;
        task.InternalID = NextTaskID();
        task.ImageIndex = sample.status;
        task.Title = QString::fromUtf8(sample.title);
        task.DueDate = QString::fromLatin1(sample.due);
        task.StartDate = QString::fromLatin1(sample.start);
        task.Recurring = QString::fromLatin1(sample.recurring);
        TaskList().append(task);
    }
    form.findChild<QCheckBox *>(QStringLiteral("chkShowCompleted"))->setChecked(true);
    form.findChild<QCheckBox *>(QStringLiteral("chkShowNotStarted"))->setChecked(true);
    // The window keeps its controls to itself; they are found by name.
    auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("TabControl1"));
    auto *list = form.findChild<QListView *>(QStringLiteral("ListView1"));
    auto *btnDue = form.findChild<QPushButton *>(QStringLiteral("btnDue"));
    tabs->setCurrentIndex(0);
    // Rebuilding comes before selecting, so the selection applies to the new rows, and Settle
    // follows so that both the grab and the row position see the finished layout.
    form.RebuildListViewFromData();
    form.SelectTaskRow(3);
    Settle();
    QAbstractItemModel &model = *list->model();

    bool ok = true;
    // Kept unmarked, as it is also the backdrop of the editor picture.
    const QImage taskPage = form.grab().toImage();
    const QRect firstRow = list->visualRect(model.index(0, 0));
    // visualRect answers in viewport coordinates, so the mapping starts from the viewport, not
    // from the list. This does for a row, which is not a widget, what LeftBorder does for a
    // control.
    const QPoint square(-6, list->viewport()->mapTo(&form, firstRow.center()).y());
    ok &=
        Save(RenderScene(
                 {taskPage,
                  {square, btnDue->mapTo(&form, QPoint(0, btnDue->height() / 2)),
                   InsideRightEnd(&form, form.findChild<QLineEdit *>(QStringLiteral("edtSearch"))),
                   LeftBorder(&form, form.findChild<QToolButton *>(QStringLiteral("btnAdd")))},
                  QStringLiteral("Your deadlines at a glance"),
                  {QStringLiteral("The coloured square is the status. Click it or "
                                  "press Return to move the task on; green tasks "
                                  "repeat."),
                   QStringLiteral("Sort by title, due date or start date. Overdue "
                                  "tasks stand out, today's are bold."),
                   QStringLiteral("Type in the search box to find a task at once."),
                   QStringLiteral("Add a task for the date above, or pick a "
                                  "procedure and let the wizard add its deadlines.")},
                  0}),
             folder + QStringLiteral("/1.png"));

    // The editor, as it opens over the list for the green task.
    TPopup1 *popup = form.findChild<TPopup1 *>(QStringLiteral("Popup1"));
    // Filled in by hand with the values of the sixth sample instead of being loaded from it, so an
    // edit to that row has to be repeated here.
    popup->edtItem->setText(QStringLiteral("Backup fascicoli"));
    popup->edtDueDate->setText(QStringLiteral("24/03/2025"));
    popup->edtStartDate->setText(QString());
    popup->SelectPopupColourButton(5);
    popup->cmbRecurNumber->setValue(2);
    popup->cmbRecurType->setCurrentIndex(1);
    popup->show();
    Settle();
    const QImage popupShot = popup->grab().toImage();
    // Hidden again once grabbed, to keep it out of the later shots of the window.
    popup->hide();
    QImage editor = taskPage;
    // Centres the popup: a form 800 wide and a popup 500 wide give x = 150.
    const QPoint popupAt((form.width() - popup->width()) / 2,
                         (form.height() - popup->height()) / 2);
    {
        // Painting on editor detaches it from taskPage, which stays unchanged. The block ends the
        // painter before the image is passed on.
        QPainter p(&editor);
        // Dims the whole page first, with alpha 70 of 255, so that the popup drawn next keeps its
        // full colours.
        p.fillRect(editor.rect(), QColor(0x10, 0x1c, 0x28, 70));
        p.drawImage(popupAt, popupShot);
    }
    // A column of marks right of the popup, one on each row it explains.
    const auto besidePopup = [&](QWidget *w) {
        // x is the same for each mark, 150 + 500 + 18 = 668 in the example above, while y follows
        // the centre of the given row. The popup's offset is added because w is mapped only as far
        // as the popup.
        return QPoint(popupAt.x() + popup->width() + 18,
                      popupAt.y() + w->mapTo(popup, w->rect().center()).y());
    };
    ok &= Save(RenderScene({editor,
                            {besidePopup(popup->edtItem), besidePopup(popup->edtDueDate),
                             besidePopup(popup->btnGray), besidePopup(popup->cmbRecurNumber)},
                            QStringLiteral("Edit a task"),
                            {QStringLiteral("Click a title or press F2 to edit the task."),
                             QStringLiteral("Set the due date and, when work starts later, "
                                            "the start date."),
                             QStringLiteral("Pick the status colour. Green makes the task "
                                            "recurring."),
                             QStringLiteral("Say how often it repeats: every so many days, "
                                            "weeks, months or years.")},
                            1}),
               folder + QStringLiteral("/2.png"));

    // The FTP settings.
    tabs->setCurrentIndex(1);
    form.findChild<QLineEdit *>(QStringLiteral("edtFTPServr"))
        ->setText(QStringLiteral("ftp.studio-legale.example"));
    form.findChild<QLineEdit *>(QStringLiteral("edtFTPDir"))->setText(QStringLiteral("/kelvra"));
    form.findChild<QLineEdit *>(QStringLiteral("edtFTPUser"))->setText(QStringLiteral("avv.rossi"));
    form.findChild<QLineEdit *>(QStringLiteral("edtFTPPass"))->setText(QStringLiteral("password"));
    // Stays on for the remaining shots and is switched off just before main returns.
    form.findChild<QCheckBox *>(QStringLiteral("chkAutoNetLoadSave"))->setChecked(true);
    form.findChild<QCheckBox *>(QStringLiteral("chkShowCompleted"))->setChecked(true);
    form.findChild<QSpinBox *>(QStringLiteral("edtTimeout"))->setValue(3000);
    Settle();
    const QImage options = form.grab().toImage();
    ok &= Save(
        RenderScene(
            {options,
             {InsideRightEnd(&form, form.findChild<QLineEdit *>(QStringLiteral("edtFTPServr"))),
              InsideRightEnd(&form, form.findChild<QLineEdit *>(QStringLiteral("edtFTPPass"))),
              AfterText(&form, form.findChild<QCheckBox *>(QStringLiteral("chkAutoNetLoadSave"))),
              InsideLeftEnd(&form, form.findChild<QSpinBox *>(QStringLiteral("edtTimeout")))},
             QStringLiteral("Sync through your FTP server"),
             {QStringLiteral("Enter the server and the folder that holds your "
                             "task list."),
              QStringLiteral("Your user name and password; the eye shows what "
                             "you typed."),
              QStringLiteral("FTP auto-load/save loads the list at start and "
                             "saves it at exit."),
              QStringLiteral("How long to wait for the server, in "
                             "milliseconds.")},
             2}),
        folder + QStringLiteral("/3.png"));

    // Page 4 shows the task list again, and the first extra shot below also relies on this tab
    // being current.
    tabs->setCurrentIndex(0);
    Settle();
    ok &= Save(
        RenderSharingScene(form.grab().toImage(), QStringLiteral("One list on every device"),
                           {QStringLiteral("Net save (Ctrl+S) sends your list to the server."),
                            QStringLiteral("Net load (Ctrl+L) brings the latest list to any other "
                                           "computer."),
                            QStringLiteral("With FTP auto-load/save on each device it happens by "
                                           "itself, at every start and exit.")},
                           3),
        folder + QStringLiteral("/4.png"));

    if (shots) {
        const auto shot = [&](const char *name) {
            // Waits longer than the drawer's slide, so the grab shows it at rest. Each state
            // change is therefore made just before its shot, with no Settle of its own.
            Settle(TDrawer::SlideMs + 100);
            ok &= Save(form.grab().toImage(), folder + QStringLiteral("/shot-%1.png").arg(name));
        };
        shot("tasks");
        tabs->setCurrentIndex(1);
        shot("options");
        tabs->setCurrentIndex(2);
        shot("info");
        form.findChild<QCheckBox *>(QStringLiteral("chkShowLog"))->setChecked(true);
        shot("info-log");
        form.findChild<QCheckBox *>(QStringLiteral("chkShowLog"))->setChecked(false);
        tabs->setCurrentIndex(0);
        form.OpenDrawer();
        shot("drawer");
        // The drawer has time to slide out during the wait inside the next shot.
        form.CloseDrawer();
        form.ShowWaitAnimation();
        shot("wait");
        form.HideWaitAnimation();
        // These two reuse images made earlier, since the popup is hidden by now; the editor one is
        // the dimmed page without marks or notes.
        ok &= Save(popupShot, folder + QStringLiteral("/shot-popup.png"));
        ok &= Save(editor, folder + QStringLiteral("/shot-editor.png"));
    }
    // The sample server is not real: no upload when the window closes.
    form.findChild<QCheckBox *>(QStringLiteral("chkAutoNetLoadSave"))->setChecked(false);
    return ok ? 0 : 1;
}
