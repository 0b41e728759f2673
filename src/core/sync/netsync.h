#pragma once

#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/sync/nettransport.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <functional>

namespace kelvra {

class TFtpClient;
class TRemoteTaskFile;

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

// The WebDAV fields of the options page: the address of the folder that holds
// the task file, the user and the password.
struct TWebDavFields
{
    QString url;
    QString user;
    QString password;
    // Authorities to trust besides the system's (a test's own).
    QList<QSslCertificate> extraAuthorities;
};

// The window's parts that a load or save drives. Any of them may be empty.
struct TNetSyncHooks
{
    std::function<void()> showWait;
    std::function<void()> hideWait;
    std::function<void()> resetColorFilter;
    std::function<void()> updateSortNotify;
};

// What a load or save does when the user chooses to trust a server's
// certificate shown to them: keep its SHA-256 fingerprint and use it from
// then on. Empty: certificates are never offered for trust.
struct TNetSyncTrust
{
    std::function<void(const QByteArray &sha256)> offer;
};

// Brings the server's task list in. The download is checked (complete, read
// into a list of its own) before anything is touched. With a sync base for
// this server, this device's changes since the base are merged onto the
// server's list and the user is told what the merge did; without one the
// server's list is taken as it is. The local task file is backed up and
// replaced, the list (after an undo snapshot) swapped, and the server's file
// becomes the new base. A failure is logged and shown and changes nothing; a
// list left empty by a failed load gets the local task file. Ends with
// updateSortNotify. Returns whether the server's list was taken.
bool NetLoad(TRemoteTaskFile &remote, TNetSyncTrust &trust, const TNetSyncHooks &hooks,
             TTaskList &list, TTaskListHistory &history);

// Writes the task list to the local task file (always, also when the login
// data is missing), then fetches the server's file, merges this device's
// changes onto it (or, without a base, takes the local list as it is) and
// replaces the server's file with the result, which becomes the base and the
// list. When the server's file changed meanwhile the save merges again, a few
// times at most. A failure is logged; it is also shown unless another
// transfer is still running. Returns whether the server's file was replaced.
bool NetSave(TRemoteTaskFile &remote, TNetSyncTrust &trust, const TNetSyncHooks &hooks,
             TTaskList &list, TTaskListHistory &history);

// NetLoad with the FTP fields, the login of `client` and the certificate
// trusted for that server.
bool NetLoadFromFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                    TTaskList &list = TaskList(), TTaskListHistory &history = UndoHistory());

// NetSave with the FTP fields, the login of `client` and the certificate
// trusted for that server.
bool NetSaveToFTP(TFtpClient &client, const TFtpFields &fields, const TNetSyncHooks &hooks,
                  TTaskList &list = TaskList(), TTaskListHistory &history = UndoHistory());

// NetLoad from the WebDAV folder, with the certificate trusted for that
// server.
bool NetLoadFromWebDav(const TWebDavFields &fields, const TNetSyncHooks &hooks,
                       TTaskList &list = TaskList(), TTaskListHistory &history = UndoHistory());

// NetSave to the WebDAV folder, with the certificate trusted for that server.
bool NetSaveToWebDav(const TWebDavFields &fields, const TNetSyncHooks &hooks,
                     TTaskList &list = TaskList(), TTaskListHistory &history = UndoHistory());

} // namespace kelvra
