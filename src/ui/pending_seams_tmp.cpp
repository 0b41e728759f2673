// temporary, removed when the real code is merged: stand-ins for the list
// rows, the list sort and the due-today notifications, so the window links
// before those arrive.
#include "dates/sorthelper.h"
#include "integration/notificationhelper.h"
#include "mainwindow.h"

namespace kelvra {

void TForm1::ResetColorFilter() {}

void TForm1::RebuildListViewFromData() {}

void SortTaskList(TTaskList &, qint32, bool) {}

void CancelAllNotifications() {}

void NotifyDueTasks(const TTaskList &) {}

} // namespace kelvra
