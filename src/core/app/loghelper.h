#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace kelvra {

enum class TLogLevel : std::uint8_t {
    TRACE = 0,
    DEBUG = 1,
    INFO = 2,
    WARNING = 3,
    ERROR = 4,
    FATAL = 5
};

// The name a level shows in a log line; any value outside the table is INFO.
QString LogLevelName(TLogLevel level);

// The one log call: appends a line to kelvra.log (rotating it first when it
// was last written on another day or has reached 1 MiB) and hands the bare
// message to the log pane. Safe from any thread. Never throws: a file that
// cannot be written is reported once on standard error and the call goes on.
void WriteLog(const QString &message, TLogLevel level);

// Makes sure the log folder exists and writes the first line of the run.
void StartLogging();

// Appends a line to the log pane on the thread that owns the pane. From the
// pane's thread it appends at once; from another thread it queues and returns.
// Does nothing while no pane is attached.
void QueueMemoAppend(const QString &text);

// The window attaches its pane: `append` runs on `context`'s thread. Passing a
// null context detaches it.
void AttachLogPane(QObject *context, std::function<void(const QString &)> append);

// The line exactly as written to the file, without its line end.
QString FormatLogLine(const QDateTime &when, TLogLevel level, const QString &message);

// Path of kelvra.log (computed and cached on first use; empty while the
// storage folder cannot be created).
QString LogFilePath();

// Forgets the cached path, so a test that moves HOME gets a fresh one.
void ResetLogPathForTests();

} // namespace kelvra
