// The task page: the wizard and date toolbar, the list toolbar, the search
// box, the list and the colour-filter square.
#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "ui/lang/captions.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/widgets/choosercombobox.h"
#include "ui/widgets/formbuild.h"
#include "ui/window/mainwindow.h"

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

void TForm1::BuildTaskPage()
{
    const TImageLists &images = TImageLists::instance();
    auto *page = new QVBoxLayout(TabItem1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    Panel1 = Make<QWidget>(TabItem1, "Panel1");
    Panel1->setFixedHeight(48);
    auto *bar1 = new QHBoxLayout(Panel1);
    // The left 53 units belong to the drawer's button above the page.
    bar1->setContentsMargins(53, 6, 4, 6);
    bar1->setSpacing(4);
    cmbWizard = Make<TChooserComboBox>(Panel1, "cmbWizard");
    cmbWizard->setMinimumWidth(80);
    cmbWizard->setFixedHeight(32);
    AddDesignItem(cmbWizard, QStringLiteral("Seleziona e clicca"));
    DateEdit1 = Make<QDateEdit>(Panel1, "DateEdit1");
    DateEdit1->setDisplayFormat(ShortDatePattern());
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setDate(Today());
    DateEdit1->setFixedHeight(32);
    DateEdit1->setMinimumWidth(98);
    btnToday =
        MakeIconButton(Panel1, "btnToday", QStringLiteral("today"), images.imglstMenu.value(10));
    btnToday->setFocusPolicy(Qt::NoFocus);
    bar1->addWidget(cmbWizard, 1);
    bar1->addWidget(DateEdit1);
    bar1->addWidget(btnToday);
    page->addWidget(Panel1);

    Panel2 = Make<QWidget>(TabItem1, "Panel2");
    Panel2->setFixedHeight(32);
    auto *bar2 = new QHBoxLayout(Panel2);
    bar2->setContentsMargins(0, 0, 2, 0);
    bar2->setSpacing(0);
    btnAdd =
        MakeIconButton(Panel2, "btnAdd", QStringLiteral("F11 - add"), images.imglstMenu.value(0));
    btnHideShowCompleted =
        MakeIconButton(Panel2, "btnHideShowCompleted", QStringLiteral("F7 - Show/hide completed"),
                       images.imglstMenu.value(7));
    // The three sort buttons label the list's columns; the title column
    // takes the width the window gains.
    btnTasks = SortButton(Panel2, "btnTasks", "Attività", -60);
    btnDue = SortButton(Panel2, "btnDue", "Scadenza", 87);
    btnStart = SortButton(Panel2, "btnStart", "Inizio", 88);
    btnUndo = MakeIconButton(Panel2, "btnUndo", QStringLiteral("CTRL+Z undo"),
                             images.imglstMenu.value(9));
    bar2->addWidget(btnAdd);
    bar2->addWidget(btnHideShowCompleted);
    bar2->addWidget(btnTasks, 1);
    bar2->addWidget(btnDue);
    bar2->addWidget(btnStart);
    bar2->addWidget(btnUndo);
    page->addWidget(Panel2);

    edtSearch = Make<QLineEdit>(TabItem1, "edtSearch");
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setFixedHeight(30);
    edtSearch->addAction(ThemedIcon(QStringLiteral("edit-find"), QStringLiteral("search")),
                         QLineEdit::LeadingPosition);
    page->addWidget(edtSearch);

    ListView1 = Make<QListView>(TabItem1, "ListView1");
    ListView1->setAlternatingRowColors(true);
    ListView1->setUniformItemSizes(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setFrameShape(QFrame::NoFrame);
    page->addWidget(ListView1, 1);

    FColorFilterRect = Make<TColorFilterRect>(TabItem1, "FColorFilterRect");
    FColorFilterRect->setToolTip(
        QStringLiteral("Click: filtra per colore / Click again to cycle / Long click to reset"));
    // The square floats at the page's bottom right corner; the list ends
    // above it, on a strip in the list's colour, so the square never hides
    // a row (the last row's "..." button least of all).
    auto *footer = Make<QWidget>(TabItem1, "ListFooter");
    footer->setFixedHeight(FColorFilterRect->height() + 16 + 2);
    footer->setBackgroundRole(QPalette::Base);
    footer->setAutoFillBackground(true);
    page->addWidget(footer);
}

} // namespace kelvra
