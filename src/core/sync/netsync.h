#pragma once

#include "model/taskmodel.h"
#include "model/undoredohelper.h"

#include <QString>
#include <functional>

namespace kelvra {

class TFtpClient;

// The remote copy of the task file, in the configured directory.
inline constexpr char RemoteTaskFileName[] = "tasks.tsv";
// Holds the downloaded file while a load checks and reads it.
inline constexpr char NetLoadTempFileName[] = "tasks_netload.tmp";

// The connection fields as the options page holds them at the moment of the
// call, saved or not.
struct TFtpFields
{
    QString server;
    QString dir;
    QString user;
    QString password;
};

// The window's parts that a load or save drives. Any of them may be empty.
struct TNetSyncHooks
{
    std::function<void()> showWait;
    std::function<void()> hideWait;
    std::function<void()> resetColorFilter;
    std::function<void()> updateSortNotify;
};

// Replaces the task list with the server's copy of the task file. The
// download is checked by reading it into a list of its own before anything is
// touched; only then is the local task file backed up and replaced and the
// list (after an undo snapshot) swapped. A failure is logged and shown and
// changes nothing; a list left empty by a failed load gets the local task
// file. Ends with updateSortNotify. Returns whether the server's list was
// taken.
bool NetLoadFromFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                    TTaskList &list = TaskList(), TTaskListHistory &history = UndoHistory());

// Writes the task list to the local task file (always, also when the login
// data is missing) and sends that file's bytes, as they are on disk, to the
// server. A failure is logged; it is also shown unless it says another
// transfer is still running. Returns whether the upload succeeded.
bool NetSaveToFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                  const TTaskList &list = TaskList());

} // namespace kelvra
