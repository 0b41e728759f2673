#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvra {

// Decodes the bytes of a text file as DecodeForeignText does: a byte-order
// mark chooses UTF-8, UTF-16 LE or UTF-16 BE (the mark itself is not part of
// the text); without one each line is UTF-8 when it is valid UTF-8, else
// Windows-1252, the code page older Western files were written in.
QString DecodeTextBytes(const QByteArray &bytes);

// Splits a text into lines, each ending at CR LF, LF or a lone CR. A line
// break at the very end does not start another line; an empty text has none.
QStringList SplitTextLines(const QString &text);

// The lines of the text file at `path`, decoded and split as above; nothing
// (and the reason in `error`) when the file cannot be read.
std::optional<QStringList> ReadTextFileLines(const QString &path, QString *error = nullptr);

} // namespace kelvra
