#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;

namespace kelvra {

// Forces the folder holding `path` to the disk, so that a file renamed into
// it survives a power cut under its new name. False (with `error`, when
// given) when the folder cannot be opened or synced.
bool SyncFolderOf(const QString &path, QString *error = nullptr);

// Whether `name`, a file name without folder, is a temporary file that one of
// our atomic writes makes on its way to becoming a file whose name `isTarget`
// accepts, and so ours to remove once no write is running. A user's own names
// (say "tasks.tsv.old") never count.
bool IsOwnTemporaryName(const QString &name, const std::function<bool(const QString &)> &isTarget);

// Creates the file `path` with `bytes` so that the path only ever names a
// complete file: the bytes go to a new temporary file in the same folder, are
// flushed to the disk, and the temporary file is then renamed to `path`. An
// existing file at `path` is never replaced: the call fails instead. On
// failure nothing at `path` has changed, the temporary file is gone and
// `error` (when given) says why.
bool CreateFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Replaces (or creates) the file `path` with `bytes` in the same way: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over `path`, so the path names either the old file whole or the new
// one whole; the folder is then synced too, so the rename survives a power
// cut. The new file keeps the old one's permissions. On failure the old file is untouched and
// `error` (when given) says why, as "path: reason". `beforeReplace`, when given, runs once the new
// content is on disk and just before it takes the path (to back up the old
// file, say); when it throws, nothing is replaced and the exception goes on.
bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                           const std::function<void()> &beforeReplace = {});

// ReplaceFileAtomically for content that is not in memory: `write` fills the
// open temporary file (a copy from another file, say) and returns true, or
// sets `reason` and returns false, which replaces nothing.
bool ReplaceFileWith(const QString &path, const std::function<bool(QFile &, QString &)> &write,
                     QString *error = nullptr, const std::function<void()> &beforeReplace = {});

} // namespace kelvra
