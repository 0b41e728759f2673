#pragma once

#include <QByteArray>
#include <QString>

namespace kelvra {

// Creates the file `path` with `bytes` so that the path only ever names a
// complete file: the bytes go to a new temporary file in the same folder, are
// flushed to the disk, and the temporary file is then renamed to `path`. An
// existing file at `path` is never replaced: the call fails instead. On
// failure nothing at `path` has changed, the temporary file is gone and
// `error` (when given) says why.
bool CreateFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace kelvra
