#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

// Removes from `folder` the temporary files that a save of ours killed on
// its way left behind: those of the task file, the settings, the wizard
// file, the manual, the calendar file and the backups. Nothing else is
// touched, however alike its name. Each removal is logged at INFO; the
// names removed are returned. Call it only while no save of ours can be
// running (at start, before anything is written).
QStringList RemoveStaleTemporaries(const QString &folder);

} // namespace kelvra
