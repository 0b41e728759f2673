#pragma once

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class QWidget;

namespace kelvra {

class TColorFilterRect;

// The task page's controls, named as on the form (and so by objectName):
// the wizard and date toolbar, the list toolbar with the sort buttons, the
// search box, the list and the colour-filter square.
struct TTaskPageControls
{
    QWidget *Panel1 = nullptr;
    QComboBox *cmbWizard = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    QToolButton *btnToday = nullptr;
    QWidget *Panel2 = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnHideShowCompleted = nullptr;
    QPushButton *btnTasks = nullptr;
    QPushButton *btnDue = nullptr;
    QPushButton *btnStart = nullptr;
    QToolButton *btnUndo = nullptr;
    QLineEdit *edtSearch = nullptr;
    QListView *ListView1 = nullptr;
    TColorFilterRect *FColorFilterRect = nullptr;
};

// Builds the task page's controls on `tasks`, the page, top to bottom.
TTaskPageControls BuildTaskPage(QWidget *tasks);

} // namespace kelvra
