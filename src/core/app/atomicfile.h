#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace kelvra {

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
// one whole. On failure the old file is untouched and `error` (when given)
// says why, as "path: reason". `beforeReplace`, when given, runs once the new
// content is on disk and just before it takes the path (to back up the old
// file, say); when it throws, nothing is replaced and the exception goes on.
bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                           const std::function<void()> &beforeReplace = {});

} // namespace kelvra
