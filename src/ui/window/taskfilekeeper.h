#pragma once

#include <QString>

class QObject;

namespace kelvra {

class TTaskListSaver;

// The task file as the window keeps it: the load at the start (with the
// offer of a backup when the file is gone), the background saver once the
// list is loaded, and whether the file may be written over at all. What the
// start did not read is never written back over the user's file.
class TTaskFileKeeper
{
public:
    // The saver it starts is a child of `owner`.
    explicit TTaskFileKeeper(QObject *owner) : m_owner(owner) {}

    // The task file into the task list, noting a file that is there but
    // cannot be read.
    void LoadLocalTasks();
    // The list is in (from the file or the server): the background saver
    // starts, and from now on the exit may write the file.
    void ListLoaded();
    // A load from the server ended; `loaded` false left the list as it was.
    void NetLoadEnded(bool loaded);
    bool IsLoaded() const { return m_tasksLoaded; }
    // Whether the task file may be written over by the list as it is: not
    // while an unreadable file would be replaced by an empty list.
    bool MayWriteTaskFile() const;
    // Whether the task file already holds the list's tasks (loaded from it
    // or written since, at most sorted after), so the exit need not write.
    bool IsOnDisk() const;
    // Writes the task file now, after any background save under way has
    // ended; false when the write failed.
    bool SaveTaskFile();
    // The list may have changed: it is saved shortly, in the background.
    void NoteListChanged();
    // Saves the list in the background shortly after each change, once the
    // start has loaded it; null before.
    TTaskListSaver *Saver() const { return m_saver; }

private:
    // No task file: a first start passes quietly; with backups there, the
    // user may take the newest one back. True when the load should go on.
    bool OfferBackupForMissingTaskFile();

    QObject *m_owner;
    TTaskListSaver *m_saver = nullptr;
    // What the start put into the window, and so what the exit may write
    // back: nothing read means nothing to save over the user's files.
    bool m_tasksLoaded = false;
    // The task file was there at start but could not be read.
    bool m_taskFileUnreadable = false;
};

} // namespace kelvra
