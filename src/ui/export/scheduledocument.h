#pragma once

#include "core/model/taskmodel.h"

#include <QDate>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace kelvra {

struct TLanguage;

// What the page header of a "scadenziario" says besides its title.
struct TScheduleHeader
{
    QDate date;                // the day it was made
    QString filters;           // the filters in force, in words; empty: none
    const TLanguage *language; // what the page says
};

// The "scadenziario": the given tasks sorted by due date and grouped by
// calendar week (Monday to Sunday), each with its due date, title, status
// and start date; tasks whose due date cannot be read come last, under a
// heading of their own. Rich text for a QTextDocument.
QString ScheduleHtml(const QList<TTaskItem> &tasks, const TScheduleHeader &header);

// Lays the schedule out on the pages of `device` (a printer the user set up)
// and paints it.
void PaintSchedule(const QString &html, QPagedPaintDevice *device);

// The schedule as PDF bytes, on A4 pages.
QByteArray SchedulePdf(const QString &html);

} // namespace kelvra
