#pragma once

#include "core/dates/termrule.h"
#include "core/sync/nettransport.h"

#include <QString>
#include <QStringList>

namespace kelvra {

// The user's options as kelvra.ini holds them, section "Settings".
struct TSettings
{
    bool ShowNotStarted = false;
    bool ShowNotCompleted = false; // true shows completed tasks, despite the name
    QString FTPServer;
    QString FTPDir;
    QString FTPUser;
    QString FTPPassword; // plain in memory, stored protected
    bool FTPAutoLoad = false;
    int Timeout = 0; // milliseconds; 1500 when the file lacks the key
    bool CalendarSync = false;
    bool DontShowTutorial = false;
    // The CalDAV calendar the mirror writes to; an empty address means the
    // calendar file in the storage folder.
    QString CalendarURL;
    QString CalendarUser;
    QString CalendarPassword; // plain in memory, stored protected
    // Open tasks due within this many working days from today are announced
    // with those due today (0: today only).
    int RemindDays = 3;
    // How deadlines are computed; a file without the key (or with a value
    // this version does not know) gets the legal rule.
    TTermRuleKind TermRule = TTermRuleKind::Legal;
    // Which server "net sync" uses; FTP unless the file says otherwise. The
    // WebDAV folder's address (https://…/Kelvra/), user and password.
    TNetTransport NetTransport = TNetTransport::Ftp;
    QString WebDavURL;
    QString WebDavUser;
    QString WebDavPassword; // plain in memory, stored protected
    bool IsValid = false;   // read from an existing file without error; not stored
    // What reading found that the user must be told, in the user's language:
    // a password this device cannot open, a damaged or exposed key file. Not
    // stored; the one who shows the options shows these once.
    QStringList Notices;
};

// Reads kelvra.ini. A missing or unreadable file gives an all-empty record
// (IsValid false) and an ERROR line; keys missing from a readable file take
// their defaults.
TSettings ReadSettingsFile();

// Writes the record's keys into kelvra.ini, keeping every other key and
// section as it was. A password goes in protected for this device beside the
// other devices' ones; an empty password of a device that could not open the
// stored one changes nothing, and a password that cannot be protected (a
// damaged key file) leaves its line as it was, with a WARNING, while the
// other keys are written. The file is replaced whole or not at all; a failure is
// logged and leaves the old file. True when the file was written.
bool WriteSettingsFile(const TSettings &settings);

// DontShowTutorial of the file (false when it is missing or unreadable).
bool ReadDontShowTutorial();
// Reads the file, sets DontShowTutorial and writes the whole record back.
void WriteDontShowTutorial(bool value);

} // namespace kelvra
