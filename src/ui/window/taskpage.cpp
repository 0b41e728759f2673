// The task page: the wizard and date toolbar, the list toolbar, the search
// box, the list and the colour-filter square.
#include "ui/window/taskpage.h"

#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "ui/lang/captions.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tasklist/taskrowsview.h"
#include "ui/widgets/choosercombobox.h"
#include "ui/widgets/formbuild.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// `width` < 0: at least -width, and it stretches; else at least `width`.
QPushButton *SortButton(QWidget *parent, const char *name, const char *caption, int width)
{
    auto *button = Make<QPushButton>(parent, name);
    SetDesignCaption(button, QString::fromUtf8(caption));
    button->setFixedHeight(32);
    // At least the design width, wider where the caption needs it (another
    // language, a larger font): a column label is never cut.
    button->setMinimumWidth(width < 0 ? -width : width);
    if (width >= 0)
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("columnHeader", true);
    return button;
}

} // namespace

TTaskPageControls BuildTaskPage(QWidget *tasks)
{
    TTaskPageControls c;
    const TImageLists &images = TImageLists::instance();
    auto *page = new QVBoxLayout(tasks);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    c.Panel1 = Make<QWidget>(tasks, "Panel1");
    c.Panel1->setFixedHeight(48);
    auto *bar1 = new QHBoxLayout(c.Panel1);
    // The left 53 units belong to the drawer's button above the page.
    bar1->setContentsMargins(53, 6, 4, 6);
    bar1->setSpacing(4);
    c.cmbWizard = Make<TChooserComboBox>(c.Panel1, "cmbWizard");
    c.cmbWizard->setMinimumWidth(80);
    c.cmbWizard->setFixedHeight(32);
    AddDesignItem(c.cmbWizard, QStringLiteral("Seleziona e clicca"));
    c.DateEdit1 = Make<QDateEdit>(c.Panel1, "DateEdit1");
    c.DateEdit1->setDisplayFormat(ShortDatePattern());
    c.DateEdit1->setCalendarPopup(true);
    c.DateEdit1->setDate(Today());
    c.DateEdit1->setFixedHeight(32);
    c.DateEdit1->setMinimumWidth(98);
    c.btnToday =
        MakeIconButton(c.Panel1, "btnToday", QStringLiteral("today"), images.imglstMenu.value(10));
    c.btnToday->setFocusPolicy(Qt::NoFocus);
    bar1->addWidget(c.cmbWizard, 1);
    bar1->addWidget(c.DateEdit1);
    bar1->addWidget(c.btnToday);
    page->addWidget(c.Panel1);

    c.Panel2 = Make<QWidget>(tasks, "Panel2");
    c.Panel2->setFixedHeight(32);
    auto *bar2 = new QHBoxLayout(c.Panel2);
    bar2->setContentsMargins(0, 0, 2, 0);
    bar2->setSpacing(0);
    c.btnAdd =
        MakeIconButton(c.Panel2, "btnAdd", QStringLiteral("F11 - add"), images.imglstMenu.value(0));
    c.btnHideShowCompleted =
        MakeIconButton(c.Panel2, "btnHideShowCompleted", QStringLiteral("F7 - Show/hide completed"),
                       images.imglstMenu.value(7));
    // The three sort buttons label the list's columns; the title column
    // takes the width the window gains.
    c.btnTasks = SortButton(c.Panel2, "btnTasks", "Attività", -60);
    c.btnDue = SortButton(c.Panel2, "btnDue", "Scadenza", 87);
    c.btnStart = SortButton(c.Panel2, "btnStart", "Inizio", 88);
    c.btnUndo = MakeIconButton(c.Panel2, "btnUndo", QStringLiteral("CTRL+Z undo"),
                               images.imglstMenu.value(9));
    bar2->addWidget(c.btnAdd);
    bar2->addWidget(c.btnHideShowCompleted);
    bar2->addWidget(c.btnTasks, 1);
    bar2->addWidget(c.btnDue);
    bar2->addWidget(c.btnStart);
    bar2->addWidget(c.btnUndo);
    page->addWidget(c.Panel2);

    c.edtSearch = Make<QLineEdit>(tasks, "edtSearch");
    c.edtSearch->setClearButtonEnabled(true);
    c.edtSearch->setFixedHeight(30);
    c.edtSearch->addAction(ThemedIcon(QStringLiteral("edit-find"), QStringLiteral("search")),
                           QLineEdit::LeadingPosition);
    page->addWidget(c.edtSearch);

    c.ListView1 = Make<TTaskRowsView>(tasks, "ListView1");
    c.ListView1->setAlternatingRowColors(true);
    c.ListView1->setUniformItemSizes(true);
    c.ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    c.ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.ListView1->setFrameShape(QFrame::NoFrame);
    page->addWidget(c.ListView1, 1);

    c.FColorFilterRect = Make<TColorFilterRect>(tasks, "FColorFilterRect");
    c.FColorFilterRect->setToolTip(
        QStringLiteral("Click: filtra per colore / Click again to cycle / Long click to reset"));
    // The square floats at the page's bottom right corner; the list ends
    // above it, on a strip in the list's colour, so the square never hides
    // a row (the last row's "..." button least of all).
    auto *footer = Make<QWidget>(tasks, "ListFooter");
    footer->setFixedHeight(c.FColorFilterRect->height() + 16 + 2);
    footer->setBackgroundRole(QPalette::Base);
    footer->setAutoFillBackground(true);
    page->addWidget(footer);
    return c;
}

} // namespace kelvra
