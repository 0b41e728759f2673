#pragma once

#include "core/model/taskmodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvra {

struct TLanguage;

// Tasks as a spreadsheet reads them: UTF-8 CSV with a header row
// "Title,Due date,Start date,Status,Recurrence", dates as yyyy-MM-dd, the
// status as its number 0..5. A field holding a comma, a semicolon, a quote or
// a line break is quoted, so both comma and semicolon spreadsheets keep it
// whole.
QByteArray TasksToCsv(const QList<TTaskItem> &tasks);

// What an import found: the tasks to add, each with a fresh identity, and one
// message per row that was skipped, naming its line in the file.
struct TCsvImport
{
    QList<TTaskItem> tasks;
    QStringList skipped;
    QString error; // set when the file as a whole is unusable; no tasks then
};

// Reads CSV written by TasksToCsv or by a spreadsheet: comma or semicolon
// separated (taken from the header row), columns found by their header
// (English or Italian names, any order; title and due date are required),
// dates as yyyy-MM-dd, dd/MM/yyyy or the window's short date, an empty
// status meaning a new task. A row without a title, with an unreadable date
// or status, or with an unclosed quote is skipped and reported.
// The messages are in `language`.
TCsvImport TasksFromCsv(const QByteArray &bytes, const TLanguage &language);

} // namespace kelvra
