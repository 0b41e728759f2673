// The task file's side of the window's life: load, background save, and
// the guard that keeps an unreadable file from being written over.
#include "ui/window/taskfilekeeper.h"

#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/taskfile.h"
#include "core/model/tasklistsaver.h"
#include "core/model/taskmodel.h"

#include <QFileInfo>
#include <exception>

namespace kelvra {

void TTaskFileKeeper::LoadLocalTasks()
{
    const bool existed = QFileInfo::exists(TaskFilePath());
    if (!existed && !OfferBackupForMissingTaskFile())
        return;
    m_taskFileUnreadable = !LoadTasks(TaskList()) && existed;
}

bool TTaskFileKeeper::OfferBackupForMissingTaskFile()
{
    const QString path = TaskFilePath();
    QString newest;
    try {
        newest = NewestBackup(StorageFolder());
    } catch (const std::exception &) {
        // No folder to list: the load that follows reports it.
        return true;
    }
    if (newest.isEmpty()) {
        WriteLog(QStringLiteral("No task file yet: a new list starts at ") + path, TLogLevel::INFO);
        return false;
    }
    // Backups without the file: the file was lost, which the user must know.
    WriteLog(QStringLiteral("Error loading from ") + path + QStringLiteral(": the file is missing"),
             TLogLevel::ERROR);
    const QString question = QStringLiteral("Error loading from ") + path + QStringLiteral("\n\n") +
                             msgRestoreNewestBackup.arg(QFileInfo(newest).fileName());
    if (AskYesNoCancel(question, TPromptAnswer::Yes) != TPromptAnswer::Yes) {
        WriteLog(QStringLiteral("Backup not restored: the list starts empty"), TLogLevel::INFO);
        return false;
    }
    QString error;
    if (!RestoreBackup(newest, path, error)) {
        WriteLog(msgUnableToOpenFile + error, TLogLevel::ERROR);
        ShowMessage(msgUnableToOpenFile + newest);
        return false;
    }
    WriteLog(QStringLiteral("Restored ") + newest + QStringLiteral(" as ") + path, TLogLevel::INFO);
    return true;
}

void TTaskFileKeeper::ListLoaded()
{
    m_tasksLoaded = true;
    if (!m_saver)
        m_saver = new TTaskListSaver(TaskList(), TaskFilePath(), StorageFolder(), m_owner);
    m_saver->start(TaskList());
}

void TTaskFileKeeper::NetLoadEnded(bool loaded)
{
    // A task file that was there but gave no task is not written over at
    // exit by an empty list.
    if (!loaded && TaskList().isEmpty())
        m_taskFileUnreadable = QFileInfo(TaskFilePath()).size() > 0;
    if (loaded && m_saver)
        m_saver->savedElsewhere(TaskList());
}

bool TTaskFileKeeper::MayWriteTaskFile() const
{
    return m_tasksLoaded && !(m_taskFileUnreadable && TaskList().isEmpty());
}

bool TTaskFileKeeper::IsOnDisk() const
{
    return m_saver && m_saver->isOnDisk(TaskList());
}

bool TTaskFileKeeper::SaveTaskFile()
{
    const TTaskListSaver::THold hold(m_saver);
    if (!SaveTasks(TaskList()))
        return false;
    if (m_saver)
        m_saver->savedElsewhere(TaskList());
    return true;
}

void TTaskFileKeeper::NoteListChanged()
{
    if (m_saver && MayWriteTaskFile())
        m_saver->listChanged();
}

} // namespace kelvra
