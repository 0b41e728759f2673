#pragma once

#include "core/model/taskmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace kelvra {

struct TLanguage;

// What the export commands need from the window.
struct TExportSource
{
    // The tasks the list shows, with every filter in force, in row order.
    std::function<QList<TTaskItem>()> visibleTasks;
    // Those filters in words, in the window's language; empty: none.
    std::function<QString()> filters;
    // The window's language.
    std::function<const TLanguage &()> language;
    // Adds imported tasks to the list as one change the user can undo.
    std::function<void(const QList<TTaskItem> &)> addTasks;
};

// The print, export and import commands of the drawer's menu. Each command
// first asks for a file (or a printer), then acts through the ...To/From
// function of the same name, which tests call directly. Files are written
// whole or not at all; every outcome, good or bad, is told to the user.
class TExportActions : public QObject
{
    Q_OBJECT
public:
    TExportActions(QWidget *window, TExportSource source);

    // The menu with the five commands, its texts in the window's language.
    QMenu *menu() const { return m_menu; }
    void retranslate();

    void printSchedule();
    void exportPdf();
    void exportCsv();
    void importCsv();
    void exportIcs();

    bool exportPdfTo(const QString &path);
    bool exportCsvTo(const QString &path);
    bool exportIcsTo(const QString &path);
    // The number of tasks added; bad rows are reported and skipped.
    int importCsvFrom(const QString &path);

private:
    QString text(const char *design) const;
    QString askSavePath(const QString &title, const QString &name, const QString &filter);
    bool write(const QString &path, const QByteArray &bytes, int count);

    QWidget *m_window;
    TExportSource m_source;
    QMenu *m_menu;
};

} // namespace kelvra
